/*
 * Builds and runs the dialog that steps in when a purchase costs more than the balance, then
 * returns the player to that purchase. The price and the balance are read from VariableBank
 * whenever the dialog is built or refreshed. refresh() runs on each entry and after the rating
 * prompt has gone; with enough coins it takes the same path as the play button. That path is
 * BackCallback, the closing sweep, ActionPlayCallback and then handBack, which uses fromType to
 * pick the screen to resume and the purchase to retry.
 */
#include "screens/NoCoinLayer.h"

#include "Common/DialogStack.h"
#include "board/FrameSprite.h"
#include "board/GameControls.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/DialogMotion.h"
#include "screens/LoseLayer.h"
#include "screens/RateLayer.h"
#include "screens/ScreenSheets.h"
#include "screens/ShopLayer.h"
#include "screens/WinLayer.h"
#include "state/EnterType.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

// The new layer starts with one reference: release() destroys it when init fails, and
// autorelease() gives that reference to the pool, so the caller must add the layer to a parent or
// retain it to keep it.
NoCoinLayer* NoCoinLayer::create(NoCoinsEnterType type) {
    auto* layer = new NoCoinLayer();
    layer->fromType = type;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

NoCoinLayer::~NoCoinLayer() {
    ScreenSheets::drop({"winscreen"});
}

// Both numbers are read afresh on each call, so a changed balance shows after the next refresh().
std::string NoCoinLayer::message() {
    VariableBank* bank = VariableBank::sharedBank();
    return localized::formatInts("NoCoin", {bank->getNotEnoughCoin(), bank->getCoins()});
}

bool NoCoinLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    // Registered before its own menu, which therefore still comes first.
    setTouchPriority(engine::TouchDispatcher::kMenuPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        VariableCell::sharedBank()->getPlistFile("winscreen"));
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point centre(visible.width / 2, visible.height / 2 + 20);
    engine::Layer* inner = engine::Layer::create();
    addChild(inner, 0, kInnerTag);

    panel = FrameSprite::create("pop_bg.png");
    panel->setPosition(centre);
    inner->addChild(panel.get());
    const engine::Size panelSize = panel->getContentSize();
    engine::Sprite* titleBar = FrameSprite::create("pop_title.png");
    titleBar->setPosition(panelSize.width / 2, panelSize.height + 2);
    panel->addChild(titleBar);
    engine::LabelBMFont* title = engine::LabelBMFont::create(LocalizedString("NoCoinTitle", ""),
                                                             localized::fontFile("FontNameTitleGreen"));
    title->setPosition(titleBar->getPosition());
    title->setScale(0.9f);
    panel->addChild(title, 1);
    engine::LabelBMFont* text =
        engine::LabelBMFont::create(message(), localized::fontFile("FontNameContent"));
    text->setAnchorPoint(engine::Point(0, 0.5f));
    text->setPosition(10, titleBar->getPositionY() - 100);
    panel->addChild(text, 1, kMessageTag);

    engine::MenuItemSprite* play = engine::MenuItemSprite::create(
        FrameSprite::create("btn_bplay.png"), FrameSprite::create("btn_bplay_on.png"),
        [this](engine::Ref* sender) { BackCallback(sender); });
    // This is 30 above the panel's lower edge: on a screen 480 high with a panel 300 high,
    // centre.y is 260, the edge is at 110 and the button at 140.
    play->setPosition(centre.x, centre.y - panelSize.height / 2 + 30);
    std::vector<engine::MenuItem*> buttons = {play};
    if (!VariableBank::sharedBank()->getIsRated()) {
        engine::MenuItemSprite* rate = engine::MenuItemSprite::create(
            FrameSprite::create("btn_rate2.png"), FrameSprite::create("btn_rate2.png"),
            [this](engine::Ref* sender) { menuRateCallback(sender); });
        rate->setPosition(centre.x + panelSize.width / 2 - 10, centre.y + panelSize.height / 2 - 10);
        // RotateTo turns to an absolute angle, so the button swings between 16 and -16 degrees
        // without drifting, one second each way.
        rate->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateTo::create(1.0f, 16), engine::RotateTo::create(1.0f, -16)})));
        buttons.push_back(rate);
    }
    engine::Menu* menu = engine::Menu::createWithArray(buttons);
    menu->setPosition(0, 0);
    inner->addChild(menu, 1, kMenuTag);
    inner->runAction(DialogMotion::pop());
    return true;
}

void NoCoinLayer::onEnter() {
    engine::LayerColor::onEnter();
    refresh();
}

void NoCoinLayer::refresh() {
    setMenuEnabled(true);
    if (auto* text = dynamic_cast<engine::LabelBMFont*>(panel->getChildByTag(kMessageTag))) {
        text->setString(message());
    }
    VariableBank* bank = VariableBank::sharedBank();
    // A balance equal to the price is enough: with a price of 20 the dialog closes at 20 and stays
    // at 19. The null sender keeps the close silent, and once a sweep has begun the call does
    // nothing.
    if (bank->getCoins() >= bank->getNotEnoughCoin()) {
        BackCallback(nullptr);
    }
}

void NoCoinLayer::onExit() {
    setMenuEnabled(false);
    engine::LayerColor::onExit();
}

bool NoCoinLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void NoCoinLayer::setMenuEnabled(bool enabled) {
    engine::Node* inner = getChildByTag(kInnerTag);
    if (auto* menu = dynamic_cast<engine::Menu*>(inner ? inner->getChildByTag(kMenuTag) : nullptr)) {
        menu->setEnabled(enabled);
    }
}

void NoCoinLayer::BackCallback(engine::Ref* sender) {
    // The flag is never cleared. Without it a second press, or a refresh() during the sweep, would
    // start another sweep and hand control back twice, retrying the purchase twice.
    if (closing) {
        return;
    }
    closing = true;
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    setMenuEnabled(false);
    DialogMotion::closeUpwards(this, [this] { ActionPlayCallback(); });
}

void NoCoinLayer::menuRateCallback(engine::Ref* sender) {
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    DialogStack* dialogs = DialogStack::holding(this);
    // When the prompt cannot be opened, the method leaves here with the buttons still on.
    if (!dialogs || !dialogs->open(RateLayer::create(RatingFromNoCoins), RateLayer::kTag, 4)) {
        return;
    }
    setMenuEnabled(false);
    // The prompt does not report back: this task watches for its tag to vanish from the shared
    // parent, then stops itself and calls refresh(), which turns the buttons on and closes the
    // dialog if the reward covered the price.
    schedule(
        [this](float) {
            engine::Node* parent = getParent();
            if (!parent || !parent->getChildByTag(RateLayer::kTag)) {
                unschedule("awaitRating");
                refresh();
            }
        },
        "awaitRating");
}

void NoCoinLayer::GoShopCallback(engine::Ref*) {
    BriagePlatform::playSoundEffect("button_click", false, false);
    DialogStack* dialogs = DialogStack::holding(this);
    ShopLayer* shop = ShopLayer::create(ShopFromNoCoins);
    if (!dialogs || !shop) {
        return;
    }
    // Exits by hand while staying in the scene, which turns the buttons off under the shop. If the
    // shop is refused, onEnter() undoes this and checks the balance again.
    onExit();
    if (!dialogs->open(shop, GamePlayLayer::kShopTag, 4)) {
        onEnter();
    }
}

void NoCoinLayer::ActionPlayCallback() {
    // Whatever the opener does next (a retried tool may open a dialog of its own), this one goes first
    // out of the scene's tags but lives to the end of the frame.
    retain();
    engine::Node* scene = getParent();
    DialogStack::dismiss(this);
    VariableBank::sharedBank()->setFromType(EnterResume);
    if (scene) {
        handBack(scene);
    }
    // Balances the retain() above; handBack still reads fromType, so the layer must not be
    // destroyed at the dismissal.
    autorelease();
}

void NoCoinLayer::handBack(engine::Node* scene) {
    VariableBank* bank = VariableBank::sharedBank();
    const int coins = bank->getCoins();
    switch (fromType) {
        case NoCoinsFromBomb:
        case NoCoinsFromUndo:
        case NoCoinsFromChangeColor: {
            GameControls* game = GameControls::of(scene);
            if (!game) {
                return;
            }
            game->showCoins();
            // The price is checked again because the play button also closes the dialog while the
            // balance is still short; then the coin display is updated and no tool is offered.
            if (coins < bank->getNotEnoughCoin()) {
                return;
            }
            if (fromType == NoCoinsFromBomb) {
                game->offerTool(GameTool::Bomb);
            } else if (fromType == NoCoinsFromUndo) {
                game->offerTool(GameTool::Undo);
            } else {
                game->offerTool(GameTool::ColourChange);
            }
            return;
        }
        case NoCoinsFromLoseReplay:
        case NoCoinsFromLoseNext: {
            auto* lost = dynamic_cast<LoseLayer*>(scene->getChildByTag(GamePlayLayer::kLoseTag));
            if (!lost) {
                return;
            }
            // Runs whether or not the coins suffice, so the lose dialog is entered again even when
            // nothing is bought. The prices here are its own constants, not the amount held by the
            // bank.
            lost->onEnter();
            if (fromType == NoCoinsFromLoseReplay && coins >= LoseLayer::kReplayPrice) {
                lost->RePlayCallback(nullptr);
            } else if (fromType == NoCoinsFromLoseNext && coins >= LoseLayer::kSkipPrice) {
                lost->NextLevelCallback(nullptr);
            }
            return;
        }
        case NoCoinsFromWinReplay:
            if (auto* won = dynamic_cast<WinLayer*>(scene->getChildByTag(GamePlayLayer::kWinTag));
                won && coins >= WinLayer::kReplayPrice) {
                won->replay();
            }
            return;
    }
}
