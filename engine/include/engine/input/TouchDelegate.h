#pragma once

namespace engine {

class Event;
class Touch;

// Receives targeted touches from the TouchDispatcher. Returning true from ccTouchBegan claims the
// touch: its moves, end or cancellation then come to this delegate.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool ccTouchBegan(Touch* touch, Event* event) = 0;
    virtual void ccTouchMoved(Touch* touch, Event* event) { (void)touch, (void)event; }
    virtual void ccTouchEnded(Touch* touch, Event* event) { (void)touch, (void)event; }
    virtual void ccTouchCancelled(Touch* touch, Event* event) { (void)touch, (void)event; }
};

}  // namespace engine
