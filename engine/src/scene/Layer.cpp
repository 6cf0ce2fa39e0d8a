/*
 * Ties a node's touch and key registration to the time it is running. The flags record what is
 * wanted: onEnter registers by them, onExit takes the registration back, and a setter acts at once
 * only on a running layer, leaving the rest to onEnter. The touch and key handlers are empty
 * defaults to override.
 */
#include "engine/scene/Layer.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        // A failed init gives up the reference that new created, which frees the layer.
        layer->release();
        return nullptr;
    }
    // The pool takes over that reference, so a layer that nobody adds or retains goes at the next
    // drain.
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    // The position then means the lower left corner, while rotation and scale still work about the
    // anchor.
    ignoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    // Register before the children enter, so that menus inside (which register in their own onEnter
    // at a lower number) still come first, as priorities decide.
    if (touchEnabled_) {
        registerWithTouchDispatcher();
    }
    if (keypadEnabled_) {
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) {
        unregisterTouches();
    }
    if (keypadEnabled_) {
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) {
        return;
    }
    touchEnabled_ = enabled;
    if (isRunning()) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            unregisterTouches();
        }
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) {
        return;
    }
    touchPriority_ = priority;
    if (touchEnabled_ && isRunning()) {
        // The dispatcher was given the old priority at registration, so the layer has to be
        // registered anew. The same goes for the swallow flag below.
        unregisterTouches();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) {
        return;
    }
    swallowsTouches_ = swallows;
    if (touchEnabled_ && isRunning()) {
        unregisterTouches();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                       swallowsTouches_);
}

void Layer::unregisterTouches() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) {
        return;
    }
    keypadEnabled_ = enabled;
    // A layer that is not running has no registration to change; onEnter reads the flag later.
    if (isRunning()) {
        KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
        if (enabled) {
            keypad->addDelegate(this);
        } else {
            keypad->removeDelegate(this);
        }
    }
}

bool Layer::ccTouchBegan(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    return false;
}

void Layer::ccTouchMoved(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
}

void Layer::ccTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
}

void Layer::ccTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
}

void Layer::keyBackClicked() {}

void Layer::keyMenuClicked() {}

}  // namespace engine
