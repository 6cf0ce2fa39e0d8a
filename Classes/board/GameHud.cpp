/*
 * Draws the level, target, score and coin read-outs from the shared bank and moves them about the
 * screen. Building puts the plates above their places and parks the banners off to the right; the
 * slide and the banner run then bring them in through timed actions that call back to the screen.
 * The texts are refreshed from the bank on request, and the per-frame count-up redraws a read-out
 * when its step reports a change. Coins shown arriving are held back from the coin read-out by a
 * counter until their pictures land.
 */
#include "board/GameHud.h"

#include <algorithm>
#include <cmath>

#include "board/CoinSprite.h"
#include "board/FrameSprite.h"
#include "board/ReadoutCountUp.h"
#include "board/VariableCell.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/data/String.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

// At most this many pictures carry coins seen to arrive.
constexpr int kArrivingCoinPictures = 10;

std::string decimal(int value) {
    return engine::String::createWithFormat("%d", value)->getString();
}

// The strip's first glyph is '.', and the others follow in character code order, so '0' is the
// third cell of 15 by 18.
engine::LabelAtlas* digitLabel(const char* image, const std::string& text) {
    return engine::LabelAtlas::create(text, VariableCell::sharedBank()->getPngFile(image), 15, 18, '.');
}

engine::LabelBMFont* banner(engine::Node* screen, float x, float y, float scale) {
    engine::LabelBMFont* label = engine::LabelBMFont::create("", localized::fontFile("FontNameContent"));
    label->setPosition(x, y);
    label->setScale(scale);
    screen->addChild(label, 0);
    return label;
}

}  // namespace

// The pause and coin buttons must already have their positions, since the plates and the
// registry's targets are worked out from them. Run it before any other method: showLevel, slideIn
// and playBanners use what is made here.
void GameHud::build(engine::Node* screen, engine::Node* pause, engine::MenuItemSprite* coinButton) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Point origin = director->getVisibleOrigin();
    // The coin read-out sits on the coin button and does not slide.
    coinsLabel_ = digitLabel("number1", "0");
    if (coinsLabel_ && coinButton) {
        engine::Size size = coinButton->getContentSize();
        coinsLabel_->setAnchorPoint(engine::Point(0.5f, 0.5f));
        coinsLabel_->setPosition(size.width / 2, size.height / 2 - 3);
        coinButton->addChild(coinsLabel_);
    }
    // This sprite is made only to measure the plate, because the resting place is needed before
    // addPlate makes the real one.
    engine::Size targetSize = FrameSprite::create("screennumbg3.png")->getContentSize();
    targetHome_ = engine::Point(origin.x + visible.width - targetSize.width / 2 - 3,
                                pause->getPositionY() - pause->getContentSize().height - 1);
    targetPlate_ =
        addPlate(screen, "screennumbg3.png", targetHome_, 5, "number1", targetLabel_, "GameTargetScore");
    addPlate(screen, "screennumbg2.png", engine::Point(visible.width * 0.5f + origin.x - 50, targetHome_.y),
             0, "number1", stageLabel_, "GameStage");
    engine::Point scoreHome(visible.width * 0.5f + origin.x, targetHome_.y - 25);
    addPlate(screen, "screennumbg3.png", scoreHome, 6, "number2", scoreLabel_, "GameScore");
    VariableCell* registry = VariableCell::sharedBank();
    // The registry gets the resting place, not the raised one the plate starts from, so scores fly
    // to where the plate will be.
    registry->setScorePosition(scoreHome);
    if (coinButton) {
        registry->setCoinPosition(
            engine::Point(coinButton->getPositionX() - coinButton->getContentSize().width / 2 + 10,
                          coinButton->getPositionY()));
    }
    stageBanner_ = banner(screen, visible.width + origin.x + 160, visible.height * 0.5f, 1.6f);
    targetBanner_ = banner(screen, visible.width + origin.x + 160, stageBanner_->getPositionY() - 60, 1.0f);
}

// Adds a plate and its caption, both kSlide above their places, and puts them on the slide list.
// The digits are a child of the plate and so move with it; `label` refers to the caller's field,
// which is filled here.
engine::Node* GameHud::addPlate(engine::Node* screen, const char* image, const engine::Point& home, int z,
                                const char* digits, engine::LabelAtlas*& label, const char* captionKey) {
    engine::Sprite* plate = FrameSprite::create(image);
    plate->setPosition(home.x, home.y + kSlide);
    screen->addChild(plate, z);
    label = digitLabel(digits, "0");
    if (label) {
        engine::Size size = plate->getContentSize();
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setPosition(size.width / 2, size.height / 2);
        plate->addChild(label);
    }
    slide_.push_back(plate);
    // The caption is a picture: the localized string gives the name of its frame, so each language
    // can have its own.
    engine::Sprite* caption = FrameSprite::create(LocalizedString(captionKey, ""));
    caption->setPosition(
        plate->getPositionX() - plate->getContentSize().width / 2 - caption->getContentSize().width / 2 - 5,
        plate->getPositionY());
    screen->addChild(caption, 1);
    slide_.push_back(caption);
    return plate;
}

void GameHud::showLevel() {
    VariableBank* bank = VariableBank::sharedBank();
    stageLabel_->setString(decimal(bank->getLevel()));
    targetLabel_->setString(decimal(bank->getLevelTargetScore()));
    showScore();
    showCoins();
    stageBanner_->setString(localized::formatInts("Stage", {bank->getLevel()}));
    targetBanner_->setString(localized::formatInts("Target", {bank->getLevelTargetScore()}));
    engine::Director* director = engine::Director::getInstance();
    float offRight = director->getVisibleOrigin().x + director->getVisibleSize().width + 160;
    for (engine::LabelBMFont* each : {stageBanner_, targetBanner_}) {
        // Stopping the actions also drops banner callbacks that have not run yet, so an
        // interrupted banner run cannot start the drop-in later.
        each->stopAllActions();
        each->setPositionX(offRight);
    }
}

void GameHud::showScore() {
    if (scoreLabel_) {
        scoreLabel_->setString(decimal(VariableBank::sharedBank()->getScore()));
    }
}

void GameHud::showCoins() {
    if (coinsLabel_) {
        // With 120 coins in the balance and 20 still flying the read-out shows 100.
        coinsLabel_->setString(decimal(VariableBank::sharedBank()->getCoins() - coinsNotYetShown_));
    }
}

// The coins are in the balance already; the read-out holds them back and takes them in as their pictures
// land on it, a share with each coin, so the player sees them arrive.
void GameHud::showCoinsArriving(engine::Node* screen, const engine::Point& from, int amount) {
    const int pictures = std::min(amount, kArrivingCoinPictures);
    if (pictures <= 0) {
        return;
    }
    // The whole amount is held back first and each picture gives back its share, so the counter
    // returns to its old value once every share is in.
    coinsNotYetShown_ += amount;
    showCoins();
    // The pictures fly in a holder of their own: they carry nothing to pay, so the landing of the coins
    // in flight (before a replay, an undo or a save) leaves them to finish their flight.
    engine::Node* holder = engine::Node::create();
    screen->addChild(holder, 6);
    const engine::Point target = VariableCell::sharedBank()->getCoinPosition();
    for (int i = 0; i < pictures; ++i) {
        // The remainder goes one by one to the first coins: 23 coins on 10 pictures make three
        // shares of 3 and seven of 2, together 23.
        const int share = amount / pictures + (i < amount % pictures ? 1 : 0);
        CoinSprite* coin = CoinSprite::create();
        if (!coin) {
            // A coin that could not be made will never land, so its share is released at once and
            // shown by the last showCoins() below.
            coinsNotYetShown_ -= share;
            continue;
        }
        // Spread on a ring round the screen's centre, at fixed places: the game's random stream, which
        // deals the boards, is left alone.
        const float angle = 2.4f * static_cast<float>(i);
        coin->setPosition(from + engine::Point(60 * std::cos(angle), 40 * std::sin(angle)));
        coin->runAction(engine::Sequence::create({
            engine::DelayTime::create(0.6f + 0.06f * i),
            engine::MoveTo::create(0.7f, target),
            engine::CallFuncN::create([this, share, holder](engine::Node* node) {
                coinsNotYetShown_ -= share;
                showCoins();
                BriagePlatform::playSoundEffect("coins", false, false);
                // The coin leaves before the holder is checked, so the last one to land finds it
                // empty and takes it away too.
                node->removeFromParent();
                if (holder->getChildren().empty()) {
                    holder->removeFromParent();
                }
            }),
        }));
        holder->addChild(coin);
    }
    showCoins();
}

// Each home is worked out as kSlide below the present position, so this may run only once after
// build(); a second run would carry everything 150 points too low.
void GameHud::slideIn(std::function<void()> ready) {
    for (engine::Node* node : slide_) {
        engine::Point home(node->getPositionX(), node->getPositionY() - kSlide);
        engine::FiniteTimeAction* slide = engine::EaseOut::create(engine::MoveTo::create(0.3f, home), 1.0f);
        // All slides last 0.3 seconds, so the target plate's arrival stands for the arrival of
        // them all.
        if (node == targetPlate_) {
            node->runAction(engine::Sequence::create({slide, engine::CallFunc::create(ready)}));
        } else {
            node->runAction(slide);
        }
    }
}

// The two sequences are timed to end together. The stage banner arrives at 0.3 seconds and calls
// `blink` at 1.3, just as the target banner sets off. That one arrives at 1.6 and rests until 3.1,
// when both leave; `done` follows at 3.4. Change one delay and the other banner's must follow.
void GameHud::playBanners(std::function<void()> blink, std::function<void()> done) {
    // The moves run along each banner's own height, so the y read here must be the resting one.
    float stageY = stageBanner_->getPositionY();
    float targetY = targetBanner_->getPositionY();
    stageBanner_->runAction(engine::Sequence::create({
        engine::EaseOut::create(engine::MoveTo::create(0.3f, engine::Point(160, stageY)), 3.0f),
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create(std::move(blink)),
        engine::DelayTime::create(1.8f),
        engine::EaseIn::create(engine::MoveTo::create(0.3f, engine::Point(-160, stageY)), 3.0f),
        engine::CallFunc::create(std::move(done)),
    }));
    targetBanner_->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.3f),
        engine::EaseOut::create(engine::MoveTo::create(0.3f, engine::Point(160, targetY)), 3.0f),
        engine::DelayTime::create(1.5f),
        engine::EaseIn::create(engine::MoveTo::create(0.3f, engine::Point(-160, targetY)), 3.0f),
    }));
}

void GameHud::blinkTarget() {
    targetLabel_->runAction(engine::Blink::create(2.0f, 6));
}

// The labels are rebuilt only on frames when a step reports a change.
void GameHud::countUp() {
    VariableBank* bank = VariableBank::sharedBank();
    if (ReadoutCountUp::stepScore(bank)) {
        showScore();
    }
    if (ReadoutCountUp::stepCoins(bank)) {
        showCoins();
    }
}
