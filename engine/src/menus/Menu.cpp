/*
 * Builds a layer of menu items, lays them out in a centred column or row, and turns one touch at a
 * time into selection and activation. ccTouchBegan picks the topmost item under the finger and
 * sets tracking_, moves shift the highlight, and the end activates the item still highlighted.
 * Cancelling or leaving the scene clears the same state without activating anything.
 */
#include "engine/menus/Menu.h"

#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menus/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    setTouchPriority(TouchDispatcher::kMenuPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    int order = 0;
    for (MenuItem* item : items) {
        // Null entries use up no order number: {a, null, b} gives a order 0 and b order 1.
        if (item) {
            addChild(item, order++);
        }
    }
    return true;
}

void Menu::alignItemsVertically(float padding) {
    // Starting one padding short leaves a gap only between children: heights 20 and 30 with
    // padding 10 give -10 + 30 + 40 = 60.
    float height = -padding;
    for (const RefPtr<Node>& child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    // In that example y starts at 30. The first child is placed at 20, y drops to 0, and the
    // second is placed at -15.
    float y = height / 2;
    for (const RefPtr<Node>& child : getChildren()) {
        const float childHeight = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - childHeight / 2);
        y -= childHeight + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (const RefPtr<Node>& child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // Runs from the left edge: widths 40 and 20 with padding 10 total 70, so x starts at -35 and
    // the children are placed at -15 and 25.
    float x = -width / 2;
    for (const RefPtr<Node>& child : getChildren()) {
        const float childWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + childWidth / 2, 0);
        x += childWidth + padding;
    }
}

bool Menu::isShown() const {
    // Visibility is checked up to the root, because a hidden ancestor hides the menu while its own
    // flag stays true.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Point location = touch->getLocation();
    const auto& children = getChildren();
    // Items drawn later sit on top: they get the touch first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(location)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // While one touch is tracked, a second finger is refused, so selectedItem_ belongs to a single
    // touch.
    if (tracking_ || !enabled_ || !isShown()) {
        return false;
    }
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) {
        return false;
    }
    tracking_ = true;
    selectedItem_->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    MenuItem* under = itemForTouch(touch);
    // Sliding off all items makes under null and clears the highlight, but tracking_ stays set, so
    // sliding back onto an item selects it again.
    if (under == selectedItem_) {
        return;
    }
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_ = under;
    if (selectedItem_) {
        selectedItem_->selected();
    }
}

void Menu::ccTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    // Cleared before the item's callback runs, so a touch begun from inside that callback is not
    // refused.
    tracking_ = false;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (item) {
        item->unselected();
        // Only an item still in this menu fires (a callback may have rebuilt the menu meanwhile).
        if (item->getParent() == this) {
            item->activate();
        }
    }
}

void Menu::ccTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    tracking_ = false;
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
}

void Menu::onExit() {
    // Leaving in the middle of a touch would otherwise keep tracking_ set, and ccTouchBegan would
    // refuse later touches. Null arguments work because ccTouchCancelled reads neither.
    ccTouchCancelled(nullptr, nullptr);
    Layer::onExit();
}

}  // namespace engine
