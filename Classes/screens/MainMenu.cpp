/*
 * Builds the title screen and turns taps into scene changes, dialogs or saved settings. init()
 * loads the sheet before it makes sprites from it, then lays the buttons out around the play
 * button. A play, continue or score tap only starts a bubble's pop; the bubble's tag doubles as
 * the action code, and finishPaopaoEffect() carries the action out when the pop ends. Dialogs go
 * through dialogs_, whose callbacks switch the screen off and on again. The water background may
 * be null, so code that uses it checks first.
 */
#include "screens/MainMenu.h"

#include <string>

#include "Common/CommonFunction.h"
#include "Common/SpriteHelper.h"
#include "Common/pgeRippleSprite.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "platform/BriagePlatform.h"
#include "platform/RecommendIcon.h"
#include "screens/ContinueLayer.h"
#include "screens/HelpLayer.h"
#include "screens/LevelScoreLayer.h"
#include "screens/RateLayer.h"
#include "screens/ScreenSheets.h"
#include "screens/ShopLayer.h"
#include "screens/SpinLayer.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

using engine::Point;

namespace {

constexpr int kChinese = 1;
constexpr float kFanMoveSeconds = 0.3f;
constexpr float kFanEaseRate = 0.3f;
constexpr float kSettingTurnSeconds = 0.6f;
constexpr float kSettingTurnDegrees = 50;

// Where the four fan buttons stand around the settings button when the fan is open: a circle of
// 120 points at 25, 50, 75 and 100 degrees.
const Point kHelpOffset(108.75693f, 50.71419f);
const Point kSoundOffset(77.134514f, 91.92533f);
const Point kMusicOffset(31.058289f, 115.911095f);
const Point kRateOffset(-20.837784f, 118.176926f);

bool isChinese() {
    return VariableCell::sharedBank()->getCurrentLanguage() == kChinese;
}

void playClick() {
    BriagePlatform::playSoundEffect("button_click", false, false);
}

}  // namespace

std::vector<std::string> MainMenu::picturesFirst() {
    return {std::string("menuscreen") + VariableCell::sharedBank()->getResPrefix() + ".pvr.ccz"};
}

// A failed create() still gives a scene, just an empty one, and running() then finds no menu in
// it.
engine::Scene* MainMenu::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainMenu* menu = MainMenu::create()) {
        scene->addChild(menu, 0, kLayerTag);
    }
    return scene;
}

MainMenu* MainMenu::running() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<MainMenu*>(scene->getChildByTag(kLayerTag)) : nullptr;
}

MainMenu* MainMenu::create() {
    auto* menu = new MainMenu();
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

MainMenu::~MainMenu() {
    ScreenSheets::drop({"menuscreen"});
}

// The callback is bound to this menu, so the item must not be used once the menu is gone. Without
// a selected image the item gets null there.
engine::MenuItemSprite* MainMenu::makeButton(const char* frame, void (MainMenu::*callback)(engine::Ref*),
                                             bool withSelectedImage) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* selected = withSelectedImage ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
    return engine::MenuItemSprite::create(
        normal, selected, [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
}

void MainMenu::setButtonFrame(engine::MenuItemSprite* button, const char* frame) {
    button->setNormalImage(engine::Sprite::createWithSpriteFrameName(frame));
    button->setSelectedImage(engine::Sprite::createWithSpriteFrameName(frame));
}

// The three moves cancel out (drift - 2 drift + drift = 0), so the endless loop does not wander
// off. With drift (5, 5) and 2 seconds a move, the bubble is at +5 after 2 seconds, at -5 after 4
// and back at its start after 6. The tag is both the key for finding the bubble and the code of
// its button's action.
void MainMenu::addBubble(int tag, const char* frame, const Point& position, const Point& drift,
                         float moveSeconds) {
    engine::Sprite* bubble = engine::Sprite::createWithSpriteFrameName(frame);
    bubble->setPosition(position);
    bubble->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveBy::create(moveSeconds, drift),
        engine::MoveBy::create(moveSeconds, drift * -2),
        engine::MoveBy::create(moveSeconds, drift),
    })));
    addChild(bubble, 0, tag);
}

void MainMenu::buildBestScore(const engine::Size& visible, const Point& origin) {
    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("screennumbg3.png");
    const engine::Size panelSize = panel->getContentSize();
    panel->setPosition(visible.width * 0.5f + origin.x + 50,
                       origin.y + visible.height - panelSize.height * 0.5f);
    addChild(panel);

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName(LocalizedString("MenuBestScore", ""));
    // Puts the title left of the panel with a gap of 3 points. With the panel centred at x 210 and
    // 100 wide, a title 60 wide is centred at 210 - 50 - 30 - 3 = 127, so it ends at 157 and the
    // panel begins at 160.
    title->setPosition(
        panel->getPositionX() - panelSize.width * 0.5f - title->getContentSize().width * 0.5f - 3,
        panel->getPositionY());
    addChild(title);

    const std::string best = std::to_string(VariableBank::sharedBank()->getHighestScore());
    engine::LabelAtlas* score =
        engine::LabelAtlas::create(best, VariableCell::sharedBank()->getPngFile("number1"), 15, 18, 46);
    score->setAnchorPoint(Point(0.5f, 0.5f));
    score->setPosition(panelSize.width * 0.5f, panelSize.height * 0.5f);
    panel->addChild(score);
}

bool MainMenu::init() {
    if (!Layer::init()) {
        return false;
    }
    VariableBank* bank = VariableBank::sharedBank();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        VariableCell::sharedBank()->getPlistFile("menuscreen"));
    scheduleUpdate();
    selectedAction_ = 0;

    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const Point origin = director->getVisibleOrigin();
    const float w = visible.width;
    const float h = visible.height;

    if (engine::Texture2D* picture = CommonFunction::createTextureFromSpriteFrame(
            isChinese() ? "bg_start_cn.png" : "bg_start_en.png")) {
        background_ = pgeRippleSprite::create(picture);
    }
    if (background_) {
        background_->setAnchorPoint(Point(0, 0));
        // Centres the picture vertically whatever its height: 568 on a screen 480 high gives y =
        // -44, so 44 points are cut off at the bottom and at the top.
        background_->setPosition(0, -(background_->getContentSize().height - h) * 0.5f);
        addChild(background_);
    }

    buildBestScore(visible, origin);

    engine::MenuItemSprite* spin = makeButton("btnSpin.png", &MainMenu::menuSpinCallback, false);
    spin->setPosition(w, h);
    spin->runAction(engine::RepeatForever::create(engine::RotateBy::create(20, 1080)));

    engine::MenuItemSprite* play = makeButton("btn_start.png", &MainMenu::menuPlayCallback);
    const engine::Size playSize = play->getContentSize();
    play->setPosition(w * 0.5f, h * 0.5f - 50);
    const Point playAt = play->getPosition();

    // The other buttons are placed from the play button's spot. On a screen 320 by 480 with a play
    // button 100 wide, play stands at (160, 190), continue at (290, 210) and settings at (30,
    // 225).
    engine::MenuItemSprite* resume = makeButton("btn_continue.png", &MainMenu::menuContinueCallback);
    resume->setPosition(w * 0.5f + playSize.width + 30, playAt.y + 20);
    engine::MenuItemSprite* score = makeButton("btn_score.png", &MainMenu::menuHighscoreCallback);
    score->setPosition(w * 0.5f, playAt.y - playSize.height - 20);
    settingButton_ = makeButton("btn_setting.png", &MainMenu::menuSettingCallback);
    settingButton_->setPosition(w * 0.5f - playSize.width - 30, playAt.y + 35);
    const Point settingAt = settingButton_->getPosition();

    rateButton_ = makeButton("btn_rate.png", &MainMenu::menuRateCallback);
    helpButton_ = makeButton("btn_help.png", &MainMenu::menuHelpCallback);
    soundButton_ = makeButton(bank->getIsPlaySounds() ? "btn_sound.png" : "btn_sound_off.png",
                              &MainMenu::menuSetSoundCallback);
    musicButton_ = makeButton(bank->getIsPlayMusic() ? "btn_music.png" : "btn_music_off.png",
                              &MainMenu::menuSetMusicCallback);
    for (engine::MenuItemSprite* fanButton : {rateButton_, helpButton_, soundButton_, musicButton_}) {
        fanButton->setPosition(settingAt);
        fanButton->setVisible(false);
    }

    // Read once: without a saved game the continue button is built but joins no menu and gets no
    // bubble.
    const bool savedGame = bank->getIsPlayingGame();
    addBubble(kPlayAction, "popo1.png", playAt, Point(5, 5), 2);
    if (savedGame) {
        addBubble(kContinueAction, "popo2.png", resume->getPosition(), Point(-3, -3), 2);
    }
    addBubble(kScoreAction, "popo2.png", score->getPosition(), Point(3, 3), 2.5f);
    addBubble(kSettingsAction, "popo2.png", settingAt, Point(1, 3), 2);

    // The fan lies at z 1, below the main menu at z 2, so its buttons slide out from under the
    // settings button.
    engine::Menu* fan = engine::Menu::create({soundButton_, musicButton_, helpButton_, rateButton_});
    fan->setPosition(0, 0);
    addChild(fan, 1, kFanMenuTag);
    engine::Menu* main = engine::Menu::create({spin, play, score, settingButton_});
    if (savedGame) {
        main->addChild(resume);
    }
    main->setPosition(0, 0);
    addChild(main, 2, kMainMenuTag);
    RecommendIcon::shared()->setDisplay(true, this);

    // The first bubbles rise after 1 to 5 seconds; from then on playPaopao() and playPaopaoAgain()
    // schedule each other.
    scheduleOnce([this](float) { playPaopao(); }, "playPaopao",
                 static_cast<float>(CommonFunction::random(1, 5)));
    BriagePlatform::sendScreenGoogleAnalytics("MainMenuView");
    return true;
}

void MainMenu::onEnter() {
    Layer::onEnter();
    setKeypadEnabled(true);
    showPaopao();
}

void MainMenu::update(float dt) {
    if (background_) {
        background_->update(dt);
    }
}

// A pop leaves a bubble hidden on another picture, so both are set back. The range includes tags
// for which the menu makes no bubble, such as 4; a missing child is passed over.
void MainMenu::showPaopao() {
    for (int tag = 2; tag <= 6; ++tag) {
        if (auto* bubble = dynamic_cast<engine::Sprite*>(getChildByTag(tag))) {
            bubble->setVisible(true);
            bubble->setDisplayFrame(engine::SpriteFrameCache::getInstance()->spriteFrameByName(
                tag == kPlayAction ? "popo1.png" : "popo2.png"));
        }
    }
}

void MainMenu::playPaopao() {
    if (engine::ParticleSystem* bubbles = engine::ParticleSystem::create("paopao.plist")) {
        bubbles->setTexture(engine::TextureCache::getInstance()->addImage(
            VariableCell::sharedBank()->getPngFile("blue_particle")));
        bubbles->setPosition(static_cast<float>(CommonFunction::random(10, 300)), -10);
        // No pointer to the particles is kept, so they must remove themselves, or each burst would
        // leave one more child behind.
        bubbles->setAutoRemoveOnFinish(true);
        addChild(bubbles, 2);
    }
    BriagePlatform::playSoundEffect("popsup", false, false);
    if (background_) {
        background_->addRipple(Point(static_cast<float>(CommonFunction::random(0, 320)),
                                     static_cast<float>(CommonFunction::random(0, 480))),
                               RIPPLE_TYPE_DAMPED, 1);
    }
    scheduleOnce([this](float) { playPaopaoAgain(); }, "playPaopaoAgain",
                 static_cast<float>(CommonFunction::random(1, 3)));
}

// The second half of the pause: 1 to 3 seconds from playPaopao() plus 1 to 100 here puts the next
// burst roughly 2 to 103 seconds after the last.
void MainMenu::playPaopaoAgain() {
    scheduleOnce([this](float) { playPaopao(); }, "playPaopao",
                 static_cast<float>(CommonFunction::random(1, 100)));
}

void MainMenu::tapBigButton(engine::Ref* sender, int code) {
    // One big button at a time: a second tap while a bubble pops would run two actions.
    if (bigButtonPopping_) {
        return;
    }
    bigButtonPopping_ = true;
    if (background_) {
        if (auto* button = dynamic_cast<engine::Node*>(sender)) {
            background_->addRipple(button->getPosition(), RIPPLE_TYPE_DAMPED, 1);
        }
    }
    selectBtnWithAction(code);
}

void MainMenu::menuPlayCallback(engine::Ref* sender) {
    tapBigButton(sender, kPlayAction);
}

void MainMenu::menuContinueCallback(engine::Ref* sender) {
    tapBigButton(sender, kContinueAction);
}

void MainMenu::menuHighscoreCallback(engine::Ref* sender) {
    tapBigButton(sender, kScoreAction);
}

// selectedAction_ is just a record for getSelectedAction(); the action that runs is chosen by the
// bubble's tag. So a settings tap that overwrites the record while a big button's bubble pops does
// not divert the action.
void MainMenu::selectBtnWithAction(int code) {
    playClick();
    selectedAction_ = code;
    popBubble(code);
}

// The button's action hangs on the last step of this sequence, 0.1 seconds after the bubble is
// hidden. Stopping the bubble's actions before then would lose the button's action too.
void MainMenu::popBubble(int tag) {
    engine::Node* bubble = getChildByTag(tag);
    if (!bubble) {
        return;
    }
    bubble->runAction(engine::Sequence::create({
        engine::Animate::create(SpriteHelper::animationWithSingleFrames("popoani%04d.png", 5, 0.033f)),
        engine::CallFuncN::create([](engine::Node* popped) { popped->setVisible(false); }),
        engine::DelayTime::create(0.1f),
        engine::CallFuncN::create([this](engine::Node* popped) { finishPaopaoEffect(popped); }),
    }));
}

void MainMenu::finishPaopaoEffect(engine::Node* bubble) {
    bubble->stopAllActions();
    // Each bubble finishes its own button's action; the settings bubble has none.
    const int code = bubble->getTag();
    // Returning before the flag is cleared matters: the fan can be opened while a big button's
    // bubble pops, and the settings bubble must not let in a second big tap.
    if (code == kSettingsAction) {
        return;
    }
    // Cleared before the dialog check, or a wheel opened during the pop would leave the big
    // buttons blocked.
    bigButtonPopping_ = false;
    // A dialog opened while the bubble popped (the wheel): the player went there instead.
    if (!dialogs_.empty()) {
        return;
    }
    VariableBank* bank = VariableBank::sharedBank();
    switch (code) {
        case kContinueAction:
            ContinueGame();
            break;
        case kPlayAction:
            // The order decides: a saved game brings up the prompt first, then a first-time player
            // gets the help, and otherwise a new game starts at once.
            if (bank->getIsPlayingGame()) {
                openDialog(ContinueLayer::create(), ContinueLayer::kZOrder, ContinueLayer::kTag);
            } else if (bank->getIsFirstTimeGame()) {
                showHelp();
            } else {
                NewGame();
            }
            break;
        case kScoreAction:
            openDialog(LevelScoreLayer::create(), LevelScoreLayer::kZOrder, LevelScoreLayer::kTag);
            break;
        default:
            break;
    }
}

// The entry type is set before the scene is replaced, so the game screen can read it while it is
// being built. Resetting background_ drops the menu's own reference; an update() that still comes
// before the swap skips the null.
void MainMenu::NewGame() {
    RecommendIcon::shared()->removeDisplay(this);
    background_.reset();
    VariableBank::sharedBank()->setFromType(EnterNewGame);
    engine::Director::getInstance()->replaceScene([] { return GamePlayLayer::scene(); });
}

void MainMenu::ContinueGame() {
    VariableBank::sharedBank()->setFromType(EnterContinue);
    RecommendIcon::shared()->removeDisplay(this);
    background_.reset();
    engine::Director::getInstance()->replaceScene([] { return GamePlayLayer::scene(); });
}

// Toggles the fan. Taps during a running turn are ignored, and the turn (0.6 seconds) outlasts the
// moves (0.3), so no toggle starts while the buttons travel.
void MainMenu::menuSettingCallback(engine::Ref*) {
    if (settingButton_->numberOfRunningActions() > 0) {
        return;
    }
    const Point settingAt = settingButton_->getPosition();
    // Closed means the help button sits exactly on the settings button. The exact comparison works
    // because init() and resetSettingMenu() copy the position itself. With settings at x 30, the
    // closed help button is at 30 and the open one at about 138.76.
    const bool fanClosed = helpButton_->getPositionX() == settingAt.x;
    const std::pair<engine::MenuItemSprite*, Point> fanButtons[] = {{helpButton_, kHelpOffset},
                                                                    {soundButton_, kSoundOffset},
                                                                    {musicButton_, kMusicOffset},
                                                                    {rateButton_, kRateOffset}};
    if (fanClosed) {
        playClick();
        selectedAction_ = kSettingsAction;
        popBubble(kSettingsAction);
        settingButton_->runAction(engine::RotateBy::create(kSettingTurnSeconds, kSettingTurnDegrees));
        for (const auto& [button, offset] : fanButtons) {
            button->runAction(engine::EaseIn::create(
                engine::MoveTo::create(kFanMoveSeconds, settingAt + offset), kFanEaseRate));
        }
    } else {
        // The turn ends after the buttons are back, so resetSettingMenu() hides them once they
        // have arrived, not on the way.
        settingButton_->runAction(engine::Sequence::create({
            engine::RotateBy::create(kSettingTurnSeconds, kSettingTurnDegrees),
            engine::CallFunc::create([this] { resetSettingMenu(); }),
        }));
        for (const auto& [button, offset] : fanButtons) {
            (void)offset;
            button->runAction(
                engine::EaseIn::create(engine::MoveTo::create(kFanMoveSeconds, settingAt), kFanEaseRate));
        }
    }
    for (const auto& entry : fanButtons) {
        entry.first->setVisible(true);
    }
}

// Puts the fan into its closed state at once, without a move. The closing animation ends here, and
// the help and rate buttons call it directly.
void MainMenu::resetSettingMenu() {
    for (engine::MenuItemSprite* button : {helpButton_, soundButton_, musicButton_, rateButton_}) {
        button->setPosition(settingButton_->getPosition());
        button->setVisible(false);
    }
    if (auto* bubble = dynamic_cast<engine::Sprite*>(getChildByTag(kSettingsAction))) {
        bubble->setDisplayFrame(engine::SpriteFrameCache::getInstance()->spriteFrameByName("popo2.png"));
        bubble->setVisible(true);
    }
}

void MainMenu::menuSetSoundCallback(engine::Ref*) {
    if (soundButton_->numberOfRunningActions() > 0) {
        return;
    }
    VariableBank* bank = VariableBank::sharedBank();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    bank->setIsPlaySounds(!bank->getIsPlaySounds());
    if (bank->getIsPlaySounds()) {
        // The volume comes back before the click, or the click would be silent.
        audio->setEffectsVolume(bank->getSoundsVolume());
        playClick();
        setButtonFrame(soundButton_, "btn_sound.png");
    } else {
        audio->setEffectsVolume(0);
        setButtonFrame(soundButton_, "btn_sound_off.png");
    }
    bank->saveInfoToFile();
}

void MainMenu::menuSetMusicCallback(engine::Ref*) {
    if (musicButton_->numberOfRunningActions() > 0) {
        return;
    }
    playClick();
    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsPlayMusic(!bank->getIsPlayMusic());
    if (bank->getIsPlayMusic()) {
        BriagePlatform::playBackgroundMusic("background", true);
        setButtonFrame(musicButton_, "btn_music.png");
    } else {
        engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
        setButtonFrame(musicButton_, "btn_music_off.png");
    }
    bank->saveInfoToFile();
}

void MainMenu::menuHelpCallback(engine::Ref*) {
    if (helpButton_->numberOfRunningActions() > 0) {
        return;
    }
    playClick();
    showHelp();
    resetSettingMenu();
}

void MainMenu::showHelp() {
    openDialog(HelpLayer::create(HelpFromMenu), HelpLayer::kZOrder, HelpLayer::kTag);
}

void MainMenu::menuRateCallback(engine::Ref*) {
    if (rateButton_->numberOfRunningActions() > 0) {
        return;
    }
    if (VariableBank::sharedBank()->getIsRated()) {
        BriagePlatform::rateUs();
    } else {
        showRating();
    }
    resetSettingMenu();
}

// The wheel does not wait for bigButtonPopping_, so it can open while a bubble pops;
// finishPaopaoEffect() then drops that button's action. The check comes before the click, so a
// repeated tap makes no sound.
void MainMenu::menuSpinCallback(engine::Ref*) {
    if (dialogs_.isOpen(SpinLayer::kTag)) {
        return;
    }
    playClick();
    openDialog(SpinLayer::create(), SpinLayer::kZOrder, SpinLayer::kTag);
}

// Clearing the flag makes it count only prompts shown from this call on. Launch 2 fails the first
// launch test, 4 fails the odd test, 3 and 5 pass both.
void MainMenu::handleRatePopup() {
    ratingShown_ = false;
    VariableBank* bank = VariableBank::sharedBank();
    if (!bank->getIsRated() && bank->getLaunchTimes() > 2 && bank->getLaunchTimes() % 2 == 1) {
        // The prompt waits for whatever the player opened first, and is not shown twice.
        scheduleOnce(
            [this](float) {
                dialogs_.whenClear([this] {
                    // Tested again when the prompt's turn comes, because the player may have rated
                    // or opened the prompt from the fan while it waited.
                    if (!ratingShown_ && !VariableBank::sharedBank()->getIsRated()) {
                        showRating();
                    }
                });
            },
            "showRating", 0.5f);
    }
}

// The flag is set only when the prompt really opened, so a refused one does not use up the
// automatic prompt.
void MainMenu::showRating() {
    if (openDialog(RateLayer::create(RatingFromMenu), RateLayer::kZOrder, RateLayer::kTag)) {
        ratingShown_ = true;
    }
}

// Mind the order: DialogStack::open() takes the tag before the z order, and this method the
// reverse. Both are ints, so the compiler would not notice a swap.
bool MainMenu::openDialog(engine::Node* dialog, int zOrder, int tag) {
    return dialogs_.open(dialog, tag, zOrder);
}

void MainMenu::setMenusEnabled(bool enabled) {
    for (int tag : {kMainMenuTag, kFanMenuTag}) {
        if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(tag))) {
            menu->setEnabled(enabled);
        }
    }
}

// The background stays a child of the menu while its onExit() is called by hand, so enableScreen()
// has to follow with the matching call.
void MainMenu::disableScreen() {
    setMenusEnabled(false);
    if (background_) {
        background_->onExit();
    }
}

void MainMenu::enableScreen() {
    setMenusEnabled(true);
    if (background_) {
        background_->onEnterTransitionDidFinish();
    }
}

// Runs when dialogs_ reports the menu live again; the bubble that popped to open a dialog has to
// come back then.
void MainMenu::reopenScreen() {
    enableScreen();
    showPaopao();
}

void MainMenu::keyBackClicked() {
    // The top dialog closes; with none open the back key ends the game.
    if (!dialogs_.back()) {
        engine::Director::getInstance()->end();
    }
}

// No button was pressed, so the sender is null. The score list and the wheel take a touch event as
// well and get Ended, as if a finger had been lifted. A dialog of a type not listed here is simply
// dismissed.
void MainMenu::closeByBack(engine::Node* top) {
    if (auto* prompt = dynamic_cast<ContinueLayer*>(top)) {
        prompt->menuCloseCallback(nullptr);
    } else if (auto* scores = dynamic_cast<LevelScoreLayer*>(top)) {
        scores->menuCloseCallback(nullptr, engine::TouchEventType::Ended);
    } else if (auto* rating = dynamic_cast<RateLayer*>(top)) {
        rating->RateNoCallback(nullptr);
    } else if (auto* help = dynamic_cast<HelpLayer*>(top)) {
        help->CloseCallback(nullptr);
    } else if (auto* shop = dynamic_cast<ShopLayer*>(top)) {
        shop->menuCloseCallback(nullptr);
    } else if (auto* wheel = dynamic_cast<SpinLayer*>(top)) {
        wheel->CloseCallback(nullptr, engine::TouchEventType::Ended);
    } else {
        DialogStack::dismiss(top);
    }
}
