#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

// A tappable area inside a Menu that calls back when a tap on it ends. A plain MenuItem has no
// picture: it is a hit area of its content size. Anchor (0.5, 0.5).
class MenuItem : public Node {
public:
    // Called with the item as the sender.
    using Callback = std::function<void(Ref* sender)>;

    // An image-less hit area of `size` points calling `callback` when tapped.
    static MenuItem* create(const Size& size, Callback callback);
    bool initWithCallback(Callback callback);

    // Calls the callback when the item is enabled (the item stays alive during the call).
    virtual void activate();
    // The finger came onto the item, or left it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // A disabled item takes no taps.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // The item's rectangle in its parent's space.
    Rect rect() const;
    // Whether `worldPoint` (design points) falls inside the item.
    bool containsWorldPoint(const Point& worldPoint) const;

protected:
    MenuItem() = default;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
