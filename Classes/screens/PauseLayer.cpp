/*
 * Builds the pause dialog and carries out its six buttons. Resume and new game set `closing`, run
 * the upward sweep and finish in a second method, which records in VariableBank how the game is
 * entered and dismisses the dialog. The way to the menu sets the same flag but goes straight to
 * MainMenuReturn. The three switches leave the dialog open: each flips a setting in VariableBank,
 * applies it at once and swaps its own picture to match.
 */
#include "screens/PauseLayer.h"

#include "Common/DialogStack.h"
#include "board/CellSprite.h"
#include "board/FrameSprite.h"
#include "board/GameControls.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/DialogMotion.h"
#include "screens/MainMenuReturn.h"
#include "screens/ScreenSheets.h"
#include "state/EnterType.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

void click() {
    BriagePlatform::playSoundEffect("button_click", false, false);
}

engine::MenuItemSprite* buttonOf(const char* normal, const char* selected,
                                 std::function<void(engine::Ref*)> callback) {
    return engine::MenuItemSprite::create(FrameSprite::create(normal), FrameSprite::create(selected),
                                          std::move(callback));
}

// Shows `frame` as both the normal and the selected picture of the switch that sent the press.
void showOnSwitch(engine::Ref* sender, const char* frame) {
    // A sender that is not a sprite item, or none, leaves the pictures alone while the setting
    // still changes.
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(sender)) {
        // Each image gets a sprite of its own, since a node can have only one parent.
        item->setNormalImage(FrameSprite::create(frame));
        item->setSelectedImage(FrameSprite::create(frame));
    }
}

// Both init() and ClickCallback choose the picture here, so the dialog opens with the same one
// that a press would leave.
const char* modeFrame(bool doubleTap) {
    return doubleTap ? "btnDouble.png" : "btnClick.png";
}

const char* modeTextKey(bool doubleTap) {
    return doubleTap ? "DoubleClick" : "OneClick";
}

}  // namespace

PauseLayer* PauseLayer::create() {
    auto* layer = new PauseLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PauseLayer::~PauseLayer() {
    ScreenSheets::drop({"pausescreen"});
}

bool PauseLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    VariableBank* bank = VariableBank::sharedBank();
    // Done on opening, so the record stands whichever button is pressed. Only a higher score
    // replaces it: 1200 over 1000 is stored, 1000 over 1000 is not.
    if (bank->getScore() > bank->getHighestScore()) {
        bank->setHighestScore(bank->getScore());
    }
    // The sheet has to be in the frame cache before sprites are made from its frames; the
    // destructor drops it again.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        VariableCell::sharedBank()->getPlistFile("pausescreen"));
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    engine::Sprite* panel = FrameSprite::create("pop_bg.png");
    panel->setPosition(visible.width / 2, visible.height / 2 + 30);
    panel->setScaleY(0.8f);
    addChild(panel);
    engine::Sprite* titlePlate = FrameSprite::create("pop_title.png");
    titlePlate->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height + 2);
    // The plate inherits the panel's 0.8, so it is drawn at 0.8 * 1.3 = 1.04 of its height, close
    // to its natural shape; the title inside it inherits both scales.
    titlePlate->setScaleY(1.3f);
    panel->addChild(titlePlate);
    engine::LabelBMFont* title =
        engine::LabelBMFont::create(LocalizedString("Pause", ""), localized::fontFile("FontNameTitleGreen"));
    title->setPosition(titlePlate->getContentSize().width / 2, titlePlate->getContentSize().height / 2 + 2);
    titlePlate->addChild(title);

    engine::MenuItemSprite* newGame = buttonOf("btn_newgame.png", "btn_newgame_on.png",
                                               [this](engine::Ref* sender) { RePlayCallback(sender); });
    // The first row lies 65 above the middle of the screen and the switches 75 below that row: on
    // a screen 480 high they are at 305 and 230.
    const float rowY = panel->getPositionY() + 35;
    // One button width plus a gap of 20: with buttons 60 wide on a screen 320 wide the centres are
    // at 80, 160 and 240.
    const float step = newGame->getContentSize().width + 20;
    newGame->setPosition(visible.width / 2, rowY);
    engine::MenuItemSprite* resume =
        buttonOf("btn_play.png", "btn_play_on.png", [this](engine::Ref* sender) { PlayCallback(sender); });
    resume->setPosition(visible.width / 2 - step, rowY);
    engine::MenuItemSprite* menuButton =
        buttonOf("btn_menu.png", "btn_menu_on.png", [this](engine::Ref* sender) { MenuCallback(sender); });
    menuButton->setPosition(visible.width / 2 + step, rowY);
    const bool doubleTap = bank->getIsDoubleClick();
    engine::MenuItemSprite* mode = buttonOf(modeFrame(doubleTap), modeFrame(doubleTap),
                                            [this](engine::Ref* sender) { ClickCallback(sender); });
    mode->setPosition(resume->getPositionX(), rowY - 75);
    const char* musicFrame = bank->getIsPlayMusic() ? "btn_pmusic.png" : "btn_pmusic_off.png";
    engine::MenuItemSprite* music =
        buttonOf(musicFrame, musicFrame, [this](engine::Ref* sender) { MusicCallback(sender); });
    music->setPosition(visible.width / 2, rowY - 75);
    const char* soundFrame = bank->getIsPlaySounds() ? "btn_psound.png" : "btn_psound_off.png";
    engine::MenuItemSprite* sound =
        buttonOf(soundFrame, soundFrame, [this](engine::Ref* sender) { SoundCallback(sender); });
    sound->setPosition(menuButton->getPositionX(), rowY - 75);

    engine::Sprite* tips = FrameSprite::create("bgTips.png");
    tips->setPosition(visible.width / 2, mode->getPositionY() - 30);
    addChild(tips, 2);
    engine::LabelBMFont* modeText = engine::LabelBMFont::create(LocalizedString(modeTextKey(doubleTap), ""),
                                                                localized::fontFile("FontNameContent"));
    // With its anchor at the top left, the text starts 3 inside the plate's left edge whatever its
    // length: for a plate 200 wide centred at 160, x is 63.
    modeText->setPosition(tips->getPositionX() - tips->getContentSize().width / 2 + 3,
                          tips->getPositionY() + 5);
    modeText->setScale(0.7f);
    modeText->setAnchorPoint(engine::Point(0, 1));
    addChild(modeText, 3, kModeLabelTag);

    engine::Menu* menu = engine::Menu::create({newGame, resume, menuButton, mode, music, sound});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    // An interstitial every time the game is paused.
    if (VariableCell::sharedBank()->getCurrentLanguage() == VariableCell::kLanguageChinese) {
        BriagePlatform::addMogoInterintitialAd(100);
    } else {
        BriagePlatform::addInterintitialAd(100);
    }
    // The panel and the menu are siblings, so neither carries the other along and each needs its
    // own pop.
    panel->runAction(DialogMotion::pop(-0.2f));
    menu->runAction(DialogMotion::pop());
    return true;
}

void PauseLayer::PlayCallback(engine::Ref* sender) {
    // `closing` is shared by resume, new game and menu, so the first press wins: a second one
    // during the sweep cannot start a new game on top of a resume.
    if (closing) {
        return;
    }
    closing = true;
    if (sender) {
        click();
    }
    DialogMotion::closeUpwards(this, [this] { ActionPlayCallback(); });
}

void PauseLayer::ActionPlayCallback() {
    VariableBank::sharedBank()->setFromType(EnterResume);
    DialogStack::dismiss(this);
}

void PauseLayer::RePlayCallback(engine::Ref*) {
    if (closing) {
        return;
    }
    closing = true;
    click();
    DialogMotion::closeUpwards(this, [this] { ActionRePlayCallback(); });
}

void PauseLayer::ActionRePlayCallback() {
    VariableBank::sharedBank()->setFromType(EnterRestart);
    // The game is looked up while this layer is still in the scene, so this has to come before the
    // dismissal. Without a game the dialog still closes.
    if (GameControls* game = GameControls::of(this)) {
        game->newGame();
    }
    DialogStack::dismiss(this);
}

void PauseLayer::MenuCallback(engine::Ref*) {
    if (closing) {
        return;
    }
    closing = true;
    click();
    // There is no sweep here, and the flag stays set, so further presses on the way to the menu do
    // nothing.
    MainMenuReturn::fromGame(GameControls::of(this));
}

void PauseLayer::SoundCallback(engine::Ref* sender) {
    VariableBank* bank = VariableBank::sharedBank();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // The setting is flipped first and the later steps read the new value. Switching on restores
    // the volume before the click, which would otherwise be silent; switching off sets only the
    // engine to 0, so a bank volume of 0.6 is still there for the next time.
    bank->setIsPlaySounds(!bank->getIsPlaySounds());
    if (bank->getIsPlaySounds()) {
        audio->setEffectsVolume(bank->getSoundsVolume());
        click();
        showOnSwitch(sender, "btn_psound.png");
    } else {
        // Silences every effect, also those played straight on the engine.
        audio->setEffectsVolume(0);
        showOnSwitch(sender, "btn_psound_off.png");
    }
}

void PauseLayer::MusicCallback(engine::Ref* sender) {
    click();
    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsPlayMusic(!bank->getIsPlayMusic());
    if (bank->getIsPlayMusic()) {
        BriagePlatform::playBackgroundMusic("background", true);
        showOnSwitch(sender, "btn_pmusic.png");
    } else {
        // The track is stopped, not paused; switching the music on again asks for it by name.
        engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
        showOnSwitch(sender, "btn_pmusic_off.png");
    }
}

void PauseLayer::ClickCallback(engine::Ref* sender) {
    click();
    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsDoubleClick(!bank->getIsDoubleClick());
    const bool doubleTap = bank->getIsDoubleClick();
    // A group picked for a second tap would stay highlighted for good once one tap pops.
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        // The cast is unchecked, so the array must hold nothing but CellSprites.
        static_cast<CellSprite*>(object)->setIsSelected(false);
    }
    if (auto* label = dynamic_cast<engine::LabelBMFont*>(getChildByTag(kModeLabelTag))) {
        label->setString(LocalizedString(modeTextKey(doubleTap), ""));
    }
    showOnSwitch(sender, modeFrame(doubleTap));
}
