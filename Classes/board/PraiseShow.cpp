/*
 * Plays the praise waiting in the bank as a show of sprites, sound and coins. advance lets the
 * wait run out, holds the praise back while another show runs, then hands its type to begin, which
 * starts the bubble timer, the badge and fish actions, the sound and the coins. The light's turn
 * is the show's clock: its sequence ends in the callback to end, which hides the badge, clears the
 * bank's type and stops the timer. Coins run on their own actions and pay on landing, whether or
 * not the show is still up. build must come first, since the rest works on its sprites.
 */
#include "board/PraiseShow.h"

#include "Common/CommonFunction.h"
#include "Common/SpriteHelper.h"
#include "board/CoinSprite.h"
#include "board/FrameSprite.h"
#include "board/VariableCell.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "platform/BriagePlatform.h"
#include "state/VariableBank.h"

namespace {

// What each praise tier shows.
struct PraiseLook {
    const char* word;
    // The %d takes the frame number of the swim animation.
    const char* fishPattern;
    PraiseShow::Reward reward;
};
// Rows are picked by the EffectType value itself, so their order has to follow the enum's. A
// reward is sound, coin count and coin value: the third tier pays 4 coins of 4, 16 in all, the
// last one 10 of 10, 100 in all.
constexpr PraiseLook kPraiseLooks[] = {
    {"praise_good.png", "fish1_%d.png", {"effect1", 2, 2}},
    {"praise_excellent.png", "fish2_%d.png", {"effect2", 4, 2}},
    {"praise_perfect.png", "fish3_%d.png", {"effect3", 4, 4}},
    {"praise_impossible.png", "fish4_%d.png", {"effect4", 6, 6}},
    {"praise_ohmygod.png", "fish5_%d.png", {"effect5", 10, 10}},
};

// A point straight above or below the light, so the fish passes 65 points off the badge's centre,
// on a side drawn for each show.
engine::Point plusOrMinus65(const engine::Point& light) {
    return light + engine::Point(0, CommonFunction::random(0, 2) == 0 ? 65.0f : -65.0f);
}

}  // namespace

const PraiseShow::Reward& PraiseShow::rewardOf(EffectType type) {
    return kPraiseLooks[type].reward;
}

void PraiseShow::build(engine::Node* screen, const engine::Point& centre) {
    screen_ = screen;
    centre_ = centre;
    popo_ = FrameSprite::create("clear_popo.png");
    lighter_ = FrameSprite::create("clear_lighter.png");
    text_ = FrameSprite::create("clear_text.png");
    for (engine::Sprite* badge : {popo_, lighter_, text_}) {
        badge->setVisible(false);
        badge->setPosition(centre.x, centre.y - 50);
        screen->addChild(badge, 7);
    }
    // Fixed once from the light's resting place. finish finds that place again by adding the same
    // 250 points, so the two numbers have to change together.
    origin_ = engine::Point(lighter_->getPositionX() - 250, lighter_->getPositionY());
    fish_ = engine::Sprite::create();
    fish_->setPosition(origin_);
    screen->addChild(fish_, 7);
    // These references only keep the frames alive. start looks a word up by name, so the order
    // here need not match the tier table.
    const char* const words[] = {"praise_good.png", "praise_perfect.png", "praise_excellent.png",
                                 "praise_impossible.png", "praise_ohmygod.png"};
    for (std::size_t i = 0; i < words_.size(); ++i) {
        words_[i] = engine::SpriteFrameCache::getInstance()->spriteFrameByName(words[i]);
    }
}

// The ring's visibility is the show's only state flag: start sets it and finish clears it.
bool PraiseShow::isShowing() const {
    return popo_->isVisible();
}

void PraiseShow::start(EffectType type, std::function<void()> finished) {
    const PraiseLook& look = kPraiseLooks[type];
    popo_->setVisible(true);
    lighter_->setVisible(true);
    text_->setVisible(true);
    // A fish's path can outlast its show, so the last one may still be swimming when the next show
    // begins; two paths at once would fight over its position.
    fish_->stopAllActions();

    engine::Animation* swim = SpriteHelper::animationWithSingleFrames(look.fishPattern, 2, 0.2f);
    engine::FiniteTimeAction* swimming =
        swim ? engine::Repeat::create(engine::Animate::create(swim), 20) : nullptr;
    // The paths are laid around the light's resting place, so this is read before anything moves,
    // and finish must have brought the light back after a show that carried it away.
    engine::Point light = lighter_->getPosition();
    engine::FiniteTimeAction* path = nullptr;
    // Moves the callback out of the parameter, so it may be called only once in a show; each case
    // below does so exactly once.
    auto rotateThenFinish = [this, &finished](float degrees, float seconds) {
        lighter_->runAction(engine::Sequence::create(
            {engine::RotateBy::create(seconds, degrees), engine::CallFunc::create(std::move(finished))}));
    };
    switch (type) {
        case EffectFish1:
            rotateThenFinish(180, 2);
            // The fish enters 250 points left of the light, passes it after 1 second and is 250
            // points to its right after 2, as the turn ends.
            fish_->setPosition(origin_ + engine::Point(0, CommonFunction::random(-80, 0)));
            path = engine::Sequence::create(
                {engine::MoveTo::create(1, plusOrMinus65(light)),
                 engine::MoveTo::create(1, light + engine::Point(250, CommonFunction::random(-80, 80)))});
            break;
        case EffectFish2:
            rotateThenFinish(180, 2);
            // origin_ lies 250 points left of the light, so 420 more puts the fish 170 points to
            // its right, and it swims leftwards. Its 3.5 seconds outlast the 2-second turn, so it
            // swims on after the badge is hidden.
            fish_->setPosition(origin_ + engine::Point(420, CommonFunction::random(80, 180)));
            path =
                engine::MoveTo::create(3.5f, light + engine::Point(-250, -CommonFunction::random(80, 180)));
            break;
        case EffectFish3:
            rotateThenFinish(180, 2);
            fish_->setPosition(origin_ + engine::Point(420, CommonFunction::random(-80, 80)));
            path = engine::Sequence::create(
                {engine::MoveTo::create(1, plusOrMinus65(light)),
                 engine::MoveTo::create(1, light + engine::Point(-250, CommonFunction::random(-80, 80)))});
            break;
        case EffectFish4:
            rotateThenFinish(180, 2);
            fish_->setPosition(origin_ + engine::Point(420, CommonFunction::random(-80, 80)));
            path = engine::Sequence::create(
                {engine::MoveTo::create(1.5f, plusOrMinus65(light)),
                 engine::MoveTo::create(1.5f, light + engine::Point(-300, CommonFunction::random(-80, 80)))});
            break;
        default: {
            // The biggest praise: the whole badge rides along with the fish.
            engine::Point start = origin_ + engine::Point(0, CommonFunction::random(-180, -80));
            engine::Point middle = light + engine::Point(0, -80);
            engine::Point end = light + engine::Point(250, CommonFunction::random(80, 180));
            fish_->setPosition(start);
            // Builds a separate sequence for the fish and for each badge sprite. Its 1.5 + 0.3 +
            // 1.5 seconds equal the 3.3 seconds of the light's turn below; if they differ, the
            // badge is hidden before or after its ride ends.
            auto ride = [](const engine::Point& via, const engine::Point& to) {
                return engine::Sequence::create({engine::MoveTo::create(1.5f, via),
                                                 engine::DelayTime::create(0.3f),
                                                 engine::MoveTo::create(1.5f, to)});
            };
            path = ride(middle, end);
            // The same offset at start, middle and end, with the same timing, keeps the badge in
            // step with the fish.
            engine::Point badge(30, 160);
            for (engine::Sprite* sprite : {popo_, text_, lighter_}) {
                sprite->setPosition(start + badge);
                sprite->runAction(ride(middle + badge, end + badge));
            }
            rotateThenFinish(300, 3.3f);
            break;
        }
    }
    fish_->runAction(engine::Spawn::create({swimming, path}));
    // If the frame is not found, the badge keeps the word it showed before.
    if (engine::SpriteFrame* word = engine::SpriteFrameCache::getInstance()->spriteFrameByName(look.word)) {
        text_->setDisplayFrame(word);
    }
}

void PraiseShow::finish() {
    // The biggest praise leaves the badge at the far end of its ride, so all three sprites return
    // to the resting place the next start reads.
    lighter_->setPosition(origin_ + engine::Point(250, 0));
    popo_->setPosition(lighter_->getPosition());
    text_->setPosition(lighter_->getPosition());
    for (engine::Sprite* sprite : {popo_, lighter_, text_}) {
        sprite->setVisible(false);
    }
}

void PraiseShow::addBubbles() {
    engine::ParticleSystem* bubbles = engine::ParticleSystem::create("fishpaopao.plist");
    if (!bubbles) {
        return;
    }
    bubbles->setTexture(engine::TextureCache::getInstance()->addImage(
        VariableCell::sharedBank()->getPngFile("paopao_particle")));
    // Bubbles already released stay where they are while the fish swims on.
    bubbles->setPositionType(engine::ParticleSystem::PositionType::Free);
    // The timer adds a new system every 0.2 seconds; without this, spent ones would pile up under
    // the fish.
    bubbles->setAutoRemoveOnFinish(true);
    bubbles->setPosition(fish_->getPositionX() - 70, fish_->getPositionY() - 200);
    fish_->addChild(bubbles, 2);
}

void PraiseShow::advance(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    const EffectType type = bank->getEffectType();
    if (type == EffectNone) {
        return;
    }
    // The cast drops fractions of a millisecond: a frame of 0.0167 s counts as 16.
    bank->addEffectKeepTimeNow(static_cast<int>(dt * 1000));
    if (bank->getEffectKeepTimeNow() <= bank->getEffectKeepTime() || isShowing()) {
        return;
    }
    // Keeps the index into the tier table in range. Any other type is dropped by the reset below
    // instead of coming back here each frame.
    if (type >= EffectFish1 && type <= EffectFish5) {
        begin(type);
    }
    bank->setEffectType(EffectNone);
}

void PraiseShow::begin(EffectType type) {
    // end stops this timer by the same key, so the two strings must match.
    screen_->schedule([this](float) { addBubbles(); }, "PlayFishPaopao", 0.2f);
    start(type, [this] { end(); });
    const Reward& reward = rewardOf(type);
    BriagePlatform::playSoundEffect(reward.sound, false, false);
    flyCoins(reward.coinCount, reward.coinValue);
    // The level's total is booked at once, while the coins to add grow only as each coin lands.
    VariableBank::sharedBank()->addCoinsLevel(reward.coinCount * reward.coinValue);
}

void PraiseShow::end() {
    finish();
    // Also discards a type set while the show ran, so that praise does not follow this one.
    VariableBank::sharedBank()->setEffectType(EffectNone);
    screen_->unschedule("PlayFishPaopao");
}

void PraiseShow::flyCoins(int count, int value) {
    const engine::Point target = VariableCell::sharedBank()->getCoinPosition();
    for (int i = 0; i < count; ++i) {
        CoinSprite* coin = CoinSprite::create();
        if (!coin) {
            continue;
        }
        coin->setCoins(value);
        coin->setPosition(centre_ + engine::Point(static_cast<float>(CommonFunction::random(-100, 100)),
                                                  -50.0f + CommonFunction::random(-100, 100)));
        // Between 1 and 2 seconds: a draw of 5 gives 1.5 - 0.5 = 1, a draw of -5 gives 2. The
        // coins therefore land one after another rather than together.
        const float flight = 1.5f - CommonFunction::random(-5, 5) / 10.0f;
        coin->runAction(engine::Sequence::create({
            engine::MoveBy::create(1, engine::Point(0, -3)),
            engine::MoveTo::create(flight, target),
            engine::CallFuncN::create([](engine::Node* node) { coinArrived(node); }),
        }));
        screen_->addChild(coin, 6);
    }
}

// Needs nothing from the show, so a coin can land after it has ended. A node that is not a coin
// pays nothing but is still removed.
void PraiseShow::coinArrived(engine::Node* coin) {
    if (auto* flying = dynamic_cast<CoinSprite*>(coin)) {
        VariableBank::sharedBank()->addCoinWillAdd(flying->getCoins());
    }
    coin->removeFromParent();
}
