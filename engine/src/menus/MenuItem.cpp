/*
 * Holds a menu item's enabled and selected flags and its callback, which activate runs only while
 * the item is enabled.
 */
#include "engine/menus/MenuItem.h"

#include <utility>

#include "engine/base/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create(const Size& size, Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->setContentSize(size);
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) {
        return false;
    }
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    // The callback may remove the item (or its whole menu) from the scene.
    RefPtr<MenuItem> keepAlive(this);
    // Runs a copy, so the executing function survives if callback_ is replaced meanwhile.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

Rect MenuItem::rect() const {
    return boundingBox();
}

bool MenuItem::containsWorldPoint(const Point& worldPoint) const {
    // The point is brought into the item's own space, where its box starts at the origin, so the
    // unscaled content size is the right one to test.
    const Point local = convertToNodeSpace(worldPoint);
    return Rect(Point(), getContentSize()).containsPoint(local);
}

}  // namespace engine
