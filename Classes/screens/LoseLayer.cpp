/*
 * Runs the dialog of a lost level: a countdown, two paid ways on, and a skip to the game over. The
 * number lives in VariableBank; a one-second timer lowers it through update, which also does one
 * step of the game over's preparation per tick and calls SkipCallback when time runs out. A paid
 * choice charges coins first, and askForCoins pauses the countdown if they are short. Each way out
 * ends in slideOutAndRemove, which sets the leaving flag so that no second choice is taken during
 * the slide.
 */
#include "screens/LoseLayer.h"

#include "Common/DialogStack.h"
#include "board/FrameSprite.h"
#include "board/GameControls.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/data/String.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/DialogPanel.h"
#include "screens/GameOverLayer.h"
#include "screens/ScreenSheets.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

// The sheet the dialog's frames come from, loaded as it opens and dropped as it goes.
constexpr const char* kSheet = "losescreen";

// A buy button: the picture, its label, a coin and the price.
engine::MenuItemSprite* buyButton(const char* image, const char* pressed, const char* labelKey,
                                  const char* price, std::function<void(engine::Ref*)> callback) {
    // Places are fractions of the button's size: coin at 15 %, price at 30 %, label at 62 % of the
    // width. The price is only text for show; the amount charged comes from kReplayPrice or
    // kSkipPrice, so the two must be changed together.
    engine::MenuItemSprite* button = engine::MenuItemSprite::create(
        FrameSprite::create(image), FrameSprite::create(pressed), std::move(callback));
    engine::Size size = button->getContentSize();
    engine::LabelBMFont* label =
        engine::LabelBMFont::create(LocalizedString(labelKey, ""), localized::fontFile("FontNameContent"));
    label->setScale(0.6f);
    label->setPosition(size.width * 0.62f, size.height / 2);
    button->addChild(label);
    engine::Sprite* coin = FrameSprite::create("ico_coin.png");
    coin->setPosition(size.width * 0.15f, size.height / 2);
    button->addChild(coin);
    // The button still works without its price when the digits cannot be made.
    if (engine::LabelAtlas* digits = engine::LabelAtlas::create(
            price, VariableCell::sharedBank()->getPngFile("number6"), 10, 13, '.')) {
        digits->setAnchorPoint(engine::Point(0.5f, 0.5f));
        digits->setPosition(size.width * 0.3f, size.height / 2);
        button->addChild(digits);
    }
    return button;
}

}  // namespace

// The sheet step comes first, since the frames named in the second step belong to it.
DialogPreparation::Steps LoseLayer::stepsAhead() {
    return {DialogPreparation::sheet(kSheet),
            DialogPreparation::sheetPicturesOf({"pop_bg.png", "pop_title.png", "buy_replay.png",
                                                "buy_next.png", "btn_common.png", "ico_coin.png"}),
            DialogPreparation::picture("number3"),
            DialogPreparation::picture("number6"),
            DialogPreparation::fontDescription("FontNameTitleGreen"),
            DialogPreparation::fontPicture("FontNameTitleGreen"),
            DialogPreparation::fontDescription("FontNameBtn"),
            DialogPreparation::fontPicture("FontNameBtn")};
}

// Returns an autoreleased layer, so a caller that wants to keep it must have it added to a parent
// or retain it.
LoseLayer* LoseLayer::create() {
    auto* layer = new LoseLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Once the game over has opened, its sheet is in use there and that dialog drops it itself, so
// only this dialog's own sheet goes.
LoseLayer::~LoseLayer() {
    if (openedGameOver) {
        ScreenSheets::drop({kSheet});
    } else {
        // The game over's sheet read ahead goes too, when a way on was bought instead.
        ScreenSheets::drop({kSheet, GameOverLayer::kSheet});
    }
}

bool LoseLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    leaving = false;
    // Only collected here; update runs them one at a time while the countdown is on.
    gameOverSteps = GameOverLayer::stepsAhead();
    VariableCell* registry = VariableCell::sharedBank();
    // Builds the loading step and runs it at once, so the frames are there for the panel and
    // buttons below even if nothing was prepared ahead.
    DialogPreparation::sheet(kSheet)();
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    DialogPanel panel(this, {"pop_bg.png", "pop_title.png", "Lose", "FontNameTitleGreen"});

    // Set in the bank before the timer starts in onEnter. The label begins with a fixed "5" and is
    // rewritten from the bank afterwards, so the start value and this text must agree.
    VariableBank::sharedBank()->setCountDown(kCountDownStart);
    countDownLabel = engine::LabelAtlas::create("5", registry->getPngFile("number3"), 50, 55, '.');
    // The countdown also runs without its label; update checks for that.
    if (countDownLabel) {
        countDownLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        countDownLabel->setPosition(visible.width / 2, panel.titleBottom() - 40);
        addChild(countDownLabel, 1);
        // What the number counts down to, beside it on the right.
        engine::LabelBMFont* meaning = engine::LabelBMFont::create(LocalizedString("LoseCountdown", ""),
                                                                   localized::fontFile("FontNameContent"));
        meaning->setAnchorPoint(engine::Point(0, 0.5f));
        meaning->setAlignment(engine::TextAlignment::Left);
        meaning->setScale(0.6f);
        meaning->setPosition(visible.width / 2 + 34, countDownLabel->getPositionY());
        addChild(meaning, 1);
    }

    engine::MenuItemSprite* replay = buyButton("buy_replay.png", "buy_replay_on.png", "ReplayLevel", "500",
                                               [this](engine::Ref* sender) { RePlayCallback(sender); });
    engine::MenuItemSprite* next = buyButton("buy_next.png", "buy_next_on.png", "NextLevel", "5000",
                                             [this](engine::Ref* sender) { NextLevelCallback(sender); });
    engine::MenuItemSprite* skip = engine::MenuItemSprite::create(
        FrameSprite::create("btn_common.png"), FrameSprite::create("btn_common.png"),
        [this](engine::Ref* sender) { SkipCallback(sender); });
    skip->setScale(0.6f);
    engine::LabelBMFont* skipText =
        engine::LabelBMFont::create(LocalizedString("skip", ""), localized::fontFile("FontNameBtn"));
    skipText->setPosition(skip->getContentSize().width / 2, skip->getContentSize().height / 2);
    skip->addChild(skipText);
    float centreY = panel.plate()->getPositionY();
    // Each button is set below the one before by that one's height plus 8. A replay button 50
    // points high puts the next one 58 points lower.
    replay->setPosition(visible.width / 2, centreY);
    next->setPosition(visible.width / 2, centreY - replay->getContentSize().height - 8);
    skip->setPosition(visible.width / 2, next->getPositionY() - next->getContentSize().height - 8);
    // Kept in a member because onEnter and pause switch it on and off, so it has to exist before
    // either runs.
    menu = engine::Menu::create({replay, next, skip});
    menu->setPosition(0, 0);
    addChild(menu, 1, kMenuTag);
    BriagePlatform::playSoundEffect("fail", false, false);
    return true;
}

// Also called directly by askForCoins. It restarts the timer but leaves the number in the bank
// alone, so a countdown stopped at 3 goes on to 2.
void LoseLayer::onEnter() {
    engine::LayerColor::onEnter();
    menu->setEnabled(true);
    // Six ticks a second apart: 5 … 0 shown, the game over on the sixth.
    schedule([this](float elapsed) { update(elapsed); }, "countDown", 1.0f, 6, 1.0f);
}

void LoseLayer::onExit() {
    pause();
    engine::LayerColor::onExit();
}

// Stops the timer and the buttons together. It can run several times on the way out, from
// SkipCallback, slideOutAndRemove and onExit, so it must stay harmless when repeated.
void LoseLayer::pause() {
    unschedule("countDown");
    menu->setEnabled(false);
}

void LoseLayer::update(float) {
    // At most one step a tick spreads the loading over the countdown. The index is kept through a
    // pause, so no step runs twice.
    if (nextGameOverStep < gameOverSteps.size()) {
        gameOverSteps[nextGameOverStep++]();
    }
    VariableBank* bank = VariableBank::sharedBank();
    bank->decreaseCountDown();
    // Zero is still shown for a full second. From 5 the ticks give 4, 3, 2, 1, 0 and then -1,
    // which ends the countdown as if skip had been chosen, without the click sound.
    if (bank->getCountDown() < 0) {
        unschedule("countDown");
        SkipCallback(nullptr);
        return;
    }
    if (!countDownLabel) {
        return;
    }
    // The number shrinks over 0.5 s, changes while small, and grows back in CountDownCallback over
    // 0.3 s. The 0.8 s in all fit inside the one-second tick, so one animation ends before the
    // next begins.
    countDownLabel->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.2f),
        engine::ScaleTo::create(0.1f, 1.2f),
        engine::ScaleTo::create(0.2f, 0.2f),
        engine::CallFunc::create([this] { CountDownCallback(); }),
    }));
}

// Reached only from the label's own action, so the label exists here.
void LoseLayer::CountDownCallback() {
    countDownLabel->setString(
        engine::String::createWithFormat("%d", VariableBank::sharedBank()->getCountDown())->getString());
    countDownLabel->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

// The event is sent before the charge, so it counts tries that fail for lack of coins as well.
// Such a try leaves this dialog open.
void LoseLayer::RePlayCallback(engine::Ref* sender) {
    if (leaving) {
        return;
    }
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    BriagePlatform::sendDataGoogleAnalytics("LoseView", "Lose", "retry", "ThisLevel500");
    VariableBank* bank = VariableBank::sharedBank();
    if (!bank->chargeCoins(kReplayPrice)) {
        askForCoins(kReplayPrice, NoCoinsFromLoseReplay);
        return;
    }
    // The game is looked up while this layer is still in the scene. The coin display is refreshed
    // after the charge so that it shows the new amount.
    if (GameControls* game = GameControls::of(this)) {
        game->replayLevel();
        game->showCoins();
    }
    slideOutAndRemove();
}

// Follows the same path as a replay, at the higher price and with a move to the next level.
void LoseLayer::NextLevelCallback(engine::Ref* sender) {
    if (leaving) {
        return;
    }
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    BriagePlatform::sendDataGoogleAnalytics("LoseView", "Lose", "retry", "NextLevel5000");
    VariableBank* bank = VariableBank::sharedBank();
    if (!bank->chargeCoins(kSkipPrice)) {
        askForCoins(kSkipPrice, NoCoinsFromLoseNext);
        return;
    }
    DialogStack::dismissAnimated(this);
    if (GameControls* game = GameControls::of(this)) {
        game->nextLevel();
        game->showCoins();
    }
    bank->setFromType(EnterNewGame);
    slideOutAndRemove();
}

// The price is stored in the bank before the dialog is created, so it is already there during
// construction. If the dialog or the stack is missing, the method returns before pausing and the
// countdown simply goes on.
void LoseLayer::askForCoins(int price, NoCoinsEnterType type) {
    VariableBank::sharedBank()->setNotEnoughCoin(price);
    NoCoinLayer* lacking = NoCoinLayer::create(type);
    DialogStack* dialogs = DialogStack::holding(this);
    if (!lacking || !dialogs) {
        return;
    }
    // The countdown waits while the player is short; the dialog's closing runs onEnter again.
    onExit();
    // When the dialog does not open, no closing will follow to resume this layer, so it is resumed
    // here.
    if (!dialogs->open(lacking, GamePlayLayer::kNoCoinTag, 4)) {
        onEnter();
    }
}

// Called by the skip button, or with no sender when the countdown ends. Pausing first keeps the
// timer from firing again while the game over is built.
void LoseLayer::SkipCallback(engine::Ref* sender) {
    if (leaving) {
        return;
    }
    pause();
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    float width = engine::Director::getInstance()->getVisibleSize().width;
    GameOverLayer* over = GameOverLayer::create();
    DialogStack* dialogs = DialogStack::holding(this);
    if (over && dialogs) {
        // Starts one screen width to the right and moves to the origin in 0.2 s, the same time
        // this layer takes to slide left. On a screen 320 wide one goes from 320 to 0 while the
        // other moves by -320, so they pass as one strip.
        over->setPosition(getPositionX() + width, getPositionY());
        if (dialogs->open(over, GamePlayLayer::kGameOverTag, 3)) {
            // Set only after a successful open, because the destructor uses it to decide whether
            // the game over's sheet may be dropped. This dialog leaves in either case.
            openedGameOver = true;
            over->runAction(engine::MoveTo::create(0.2f, engine::Point(0, 0)));
        }
    }
    slideOutAndRemove();
}

// The flag is set before anything else, so the button callbacks return at once from here on.
// DialogStack hears of the dismissal now, but the layer is removed only when the 0.2 s slide is
// over.
void LoseLayer::slideOutAndRemove() {
    leaving = true;
    DialogStack::dismissAnimated(this);
    pause();
    float width = engine::Director::getInstance()->getVisibleSize().width;
    runAction(engine::Sequence::create({engine::MoveBy::create(0.2f, engine::Point(-width, 0)),
                                        engine::CallFunc::create([this] { ActionCallback(); })}));
}

// Dismissing can release the last reference to the layer, so nothing may use it after this call.
void LoseLayer::ActionCallback() {
    DialogStack::dismiss(this);
}
