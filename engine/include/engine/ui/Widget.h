#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Touch;

// What a touch did to a widget, as its touch listener hears it.
enum class TouchEventType {
    Began = 0,      // the finger went down on the widget
    Moved = 1,      // the finger moved (on or off the widget)
    Ended = 2,      // the finger was lifted on the widget: a tap
    Cancelled = 3,  // the finger was lifted off the widget, or a scroll view took the touch over
};

// Where a widget's picture comes from.
enum class ImageSource {
    File,   // an image file, through the texture cache and the search paths
    Frame,  // a sprite frame already in the SpriteFrameCache (a sheet's picture name)
};

// The base of every UI layout element: a named node that can take touches through a TouchGroup.
// Positions are those of Node (the anchor sits at the position); the hit area is the content
// rectangle. Widgets cascade their opacity and colour to what they show. Main thread only.
class Widget : public Node {
public:
    using TouchEventListener = std::function<void(Ref* sender, TouchEventType type)>;

    // A new autoreleased plain widget; null when init fails.
    static Widget* create();
    bool init() override;

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // The first direct child widget called `name`; null when there is none.
    virtual Widget* getChildByName(const std::string& name) const;
    // The first widget called `name` in the tree under `root` (root included), depth first in
    // drawing order; null when there is none (or `root` is null).
    static Widget* seekWidgetByName(Widget* root, const std::string& name);

    // The widget's size in points: its content size.
    const Size& getSize() const { return getContentSize(); }
    void setSize(const Size& size) { setContentSize(size); }

    // Whether the widget takes touches (buttons, scroll views and page views do by default).
    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Whether a finger is down on the widget now.
    bool isHighlighted() const { return highlighted_; }
    // Sends this widget's touch events to `listener` (replacing an earlier one; empty removes it).
    void addTouchEventListener(TouchEventListener listener) { touchListener_ = std::move(listener); }

    // Whether `worldPoint` (design points) is inside the content rectangle and inside every clipping
    // ancestor.
    virtual bool hitTest(const Point& worldPoint) const;

    // Touch handling, called by the TouchGroup with the touch the widget claimed.
    // Returning false from onTouchBegan declines the touch.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // Whether this widget takes over a touch that began on a widget inside it (a scroll view does
    // once the finger has moved far enough along its axis).
    virtual bool interceptsTouch(const Touch* touch) const;

protected:
    Widget() = default;

    // The look follows the highlighted or enabled state (buttons swap pictures).
    virtual void onStateChanged() {}
    // Calls the touch listener, keeping this widget alive through it.
    void fireTouchEvent(TouchEventType type);
    // A sprite showing `name` from `source`; a picture that cannot be found gives an empty sprite
    // (the cache has logged it). Null for an empty name.
    static Sprite* createPicture(const std::string& name, ImageSource source);

private:
    void setHighlighted(bool highlighted);

    std::string name_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    TouchEventListener touchListener_;
};

}  // namespace engine
