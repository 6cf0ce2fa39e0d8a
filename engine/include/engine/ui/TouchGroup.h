#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"

namespace engine {

class Widget;

// The layer that hands touches to the widgets in it. It registers with the touch dispatcher at menu
// priority (before ordinary layers) and claims (and swallows) a touch only when it lands on a visible,
// enabled, touch-enabled widget: the topmost one in drawing order. Touches elsewhere pass on to the
// layers beneath. One touch at a time.
class TouchGroup : public Layer {
public:
    static constexpr int kTouchPriority = TouchDispatcher::kMenuPriority;

    // A new autoreleased touch group the size of the window; null when init fails.
    static TouchGroup* create();
    bool init() override;

    // Adds `widget` (a widget tree's root) to the group; null is ignored.
    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    // Removes every widget.
    void clear();
    // The first widget called `name` in any of the group's trees; null when there is none.
    Widget* getWidgetByName(const std::string& name) const;

    void onExit() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

protected:
    TouchGroup() = default;

private:
    RefPtr<Widget> target_;
    int targetTouchId_ = -1;
};

}  // namespace engine
