#pragma once

#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer holding menu items. It takes touches at TouchDispatcher::kMenuPriority (before the layers
// beneath it) and swallows the touches that land on one of its enabled, visible items; touches that
// miss every item pass on. A tap selects the item under the finger, follows the finger from item to
// item, and activates the item under it when the finger lifts. Placed at (0, 0) like any layer, so
// item positions are layer points.
class Menu : public Layer {
public:
    // A menu of `items` (null entries are skipped).
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool initWithArray(const std::vector<MenuItem*>& items);

    // A disabled menu takes no touches (its items keep their own enabled state).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Stacks the items top to bottom (or left to right), centred on the menu's origin, `padding`
    // points apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

protected:
    Menu() = default;

private:
    // The enabled, visible item under `touch`, last drawn first; null when there is none.
    MenuItem* itemForTouch(const Touch* touch) const;
    // Whether this menu and all its ancestors are visible.
    bool isShown() const;

    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;  // the item under the finger while tracking a touch
    bool tracking_ = false;
};

}  // namespace engine
