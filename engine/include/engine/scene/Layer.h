#pragma once

#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// A full-screen node that can take targeted touches and the back and menu keys. Touches and keys
// are registered only while the layer runs: on entering when enabled, and dropped on exit.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    // A new autoreleased layer the size of the window; null when init fails.
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // Takes targeted touches (at the touch priority, swallowing or not) while running.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Lower numbers receive touches first; changes apply at once when registered.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // A swallowing layer keeps the touches it claims from the delegates after it.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Registers this layer with the director's touch dispatcher; override to register otherwise.
    virtual void registerWithTouchDispatcher();

    // Receives the back and menu keys while running.
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Touch hooks: return true from ccTouchBegan to claim the touch and receive its moves and end.
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    // Key hooks (do nothing unless overridden).
    void keyBackClicked() override;
    void keyMenuClicked() override;

protected:
    Layer() = default;

private:
    void unregisterTouches();

    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
};

}  // namespace engine
