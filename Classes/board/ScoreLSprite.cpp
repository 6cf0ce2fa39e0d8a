/*
 * Works as a chain of phases driven by update: elapsedMs holds back the start, riseOver ends the
 * climb, and a size under 0.8 turns shrinking into fading. setThisScore supplies what these phases
 * read but does not restart elapsedMs, so an instance serves for one number.
 */
#include "board/ScoreLSprite.h"

#include <algorithm>

#include "board/VariableCell.h"
#include "engine/text/LabelAtlas.h"

namespace {

constexpr float kBoardWidth = 320;
constexpr float kShrinkPerFrame = 0.005f;
constexpr float kFadePerFrame = 0.1f;
constexpr float kSlowestRise = 0.1f;
constexpr float kRiseBrake = 0.08f;

}  // namespace

ScoreLSprite* ScoreLSprite::create() {
    auto* sprite = new ScoreLSprite();
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

std::string ScoreLSprite::digitsFile() {
    return VariableCell::sharedBank()->getPngFile("number3");
}

void ScoreLSprite::setThisScore(const std::string& shown, const engine::Point& point, float top, float wait) {
    text = shown;
    label = engine::LabelAtlas::create(text, digitsFile(), 50, 55, '.');
    float x = point.x;
    if (label) {
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setOpacity(0);
        addChild(label);
        // The label is centred on x: one 200 wide at x 300 would reach 400, so it moves to 320 -
        // 100 - 5 = 215.
        float halfWidth = label->getContentSize().width / 2;
        if (x + halfWidth > kBoardWidth) {
            x = kBoardWidth - halfWidth - 5;
        } else if (x < halfWidth) {
            x = halfWidth + 5;
        }
    }
    fadeFactor = 1;
    setPosition(x, point.y);
    riseOver = false;
    topY = top;
    riseSpeed = 0.85f;
    size = 1;
    waitMs = wait;
}

void ScoreLSprite::update(float dt) {
    if (elapsedMs <= waitMs) {
        elapsedMs += dt * 1000;
        return;
    }
    if (riseOver) {
        if (size < 0.8f) {
            fadeFactor -= kFadePerFrame;
        } else {
            size -= kShrinkPerFrame;
        }
    } else if (getPositionY() > topY) {
        riseOver = true;
        size -= kShrinkPerFrame;
    } else {
        setPositionY(getPositionY() + dt * riseSpeed * 1000);
        // The brake works per frame, not per second: ten frames take 0.85 down to 0.05, and the
        // next lifts it to the floor of 0.1.
        riseSpeed = riseSpeed <= kSlowestRise ? kSlowestRise : riseSpeed - kRiseBrake;
        size -= kShrinkPerFrame;
    }
    setScale(size);
    if (label) {
        label->setOpacity(static_cast<std::uint8_t>(std::clamp(fadeFactor * 255, 0.0f, 255.0f)));
    }
    // Kept last, since leaving the parent may destroy this sprite.
    if (fadeFactor < 0) {
        removeFromParent();
    }
}
