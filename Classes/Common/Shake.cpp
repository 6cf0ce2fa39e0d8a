/*
 * Each step draws two random numbers and turns them into an offset from a stored position.
 * startWithTarget must run before update, because it records that position, and stop restores it.
 */
#include "Common/Shake.h"

#include "Common/CommonFunction.h"
#include "engine/scene/Node.h"

Shake* Shake::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

Shake* Shake::createWithStrength(float duration, float strengthX, float strengthY) {
    auto* shake = new Shake();
    if (!shake->initWithDuration(duration, strengthX, strengthY)) {
        shake->release();
        return nullptr;
    }
    shake->autorelease();
    return shake;
}

bool Shake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    strengthX_ = strengthX;
    strengthY_ = strengthY;
    return true;
}

void Shake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than at creation, so the node may still be moved in between.
    initialX_ = target->getPositionX();
    initialY_ = target->getPositionY();
}

void Shake::update(float progress) {
    // Both draws come first, x then y, so a seeded run shakes the same way every time.
    const float u = CommonFunction::randomUnit();
    const float v = CommonFunction::randomUnit();
    // Maps 0 … 1 onto -strength … strength, then scales by progress: u = 0.75, strength 10 and
    // progress 0.5 give 2.5.
    const float offsetX = (u * 2 * strengthX_ - strengthX_) * progress;
    const float offsetY = (v * 2 * strengthY_ - strengthY_) * progress;
    if (target_) {
        // Offsets are added to the start position, not the current one, so they do not accumulate.
        target_->setPosition(initialX_ + offsetX, initialY_ + offsetY);
    }
}

void Shake::stop() {
    if (target_) {
        target_->setPosition(initialX_, initialY_);
    }
    ActionInterval::stop();
}
