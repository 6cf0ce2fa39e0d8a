/*
 * Drives three sprites through one badge's life: parked off screen, swollen at the centre, then at
 * rest on the target plate. build() must run first, since the other methods use its sprites and
 * stored points unchecked. park() restores the position and the 0.3 scale from which celebrate()
 * starts growing.
 */
#include "board/TargetBadge.h"

#include "board/FrameSprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

// Where the badge waits between levels: well off screen.
const engine::Point kParked(1000, 1000);

}  // namespace

void TargetBadge::build(engine::Node* screen, const engine::Point& centre, const engine::Point& home) {
    centre_ = centre;
    home_ = home;
    popo_ = FrameSprite::create("clear_popo.png");
    lighter_ = FrameSprite::create("clear_lighter.png");
    text_ = FrameSprite::create("clear_text.png");
    for (engine::Sprite* badge : {popo_, lighter_, text_}) {
        badge->setPosition(kParked);
        badge->setScale(0.3f);
        screen->addChild(badge, 4);
    }
}

void TargetBadge::park() {
    for (engine::Sprite* badge : {text_, lighter_, popo_}) {
        badge->stopAllActions();
        badge->setPosition(kParked);
        badge->setScale(0.3f);
    }
}

// All three sequences run side by side for 0.3 + 2.0 + 0.3 = 2.6 s. The ring's sequence alone
// carries the callback, which fires at about 2.3 s, so a park() before then also cancels it.
void TargetBadge::celebrate(std::function<void()> shrinkNow) {
    for (engine::Sprite* sprite : {popo_, lighter_, text_}) {
        sprite->setPosition(centre_);
    }
    popo_->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.3f, 1.0f),
        engine::DelayTime::create(2.0f),
        engine::CallFunc::create(std::move(shrinkNow)),
        engine::MoveTo::create(0.3f, home_),
    }));
    lighter_->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.3f, 1.0f),
        engine::RotateBy::create(2.0f, 180),
        engine::MoveTo::create(0.3f, home_),
    }));
    text_->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.3f, 1.0f),
        engine::DelayTime::create(2.0f),
        engine::MoveTo::create(0.3f, home_),
    }));
}

void TargetBadge::shrink() {
    text_->runAction(engine::ScaleTo::create(0.3f, 0.3f));
    // Runs beside the move home started by celebrate(), so both end together after 0.3 s.
    lighter_->runAction(engine::ScaleTo::create(0.3f, 0.0f));
    popo_->runAction(engine::ScaleTo::create(0.3f, 0.3f));
}

void TargetBadge::showAtHome() {
    // The light is left out because a finished celebration has shrunk it to nothing.
    for (engine::Sprite* badge : {popo_, text_}) {
        badge->setPosition(home_);
        badge->setScale(0.3f);
    }
}
