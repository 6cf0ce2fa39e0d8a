/*
 * Shows a panel of coin packs over a dimmed background and, on closing, returns control according
 * to where the shop was opened. The rows are built from one table that ties each pack's texts to
 * the method its button calls. The opener's type, set just after init, decides what happens later:
 * buySucceed refreshes the game's coin read-out or closes the shop, and handBack wakes the
 * not-enough-coins dialog.
 */
#include "screens/ShopLayer.h"

#include "Common/DialogStack.h"
#include "board/FrameSprite.h"
#include "board/GameControls.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "platform/BriagePlatform.h"
#include "screens/NoCoinLayer.h"
#include "screens/ScreenSheets.h"
#include "state/LocalizedString.h"

namespace {

// Callers without a button pass null and stay silent, as the back key and buySucceed do.
void clickWhenPressed(engine::Ref* sender) {
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
}

// Both texts are drawn exactly as written; no amount or price is computed from them. The member
// pointer lets one loop wire up every row.
struct Pack {
    const char* coins;
    const char* price;
    void (ShopLayer::*buy)(engine::Ref*);
};
// Rows appear from top to bottom in this order. The array's size is kPackCount, so a new pack
// needs both an entry here and a higher count: a missing entry would be filled with null pointers.
constexpr Pack kPacks[ShopLayer::kPackCount] = {
    {"5000", "0.99$", &ShopLayer::purchase5000},
    {"20000", "2.99$", &ShopLayer::purchase20000},
    {"50000", "5.99$", &ShopLayer::purchase50000},
    {"100000", "9.99$", &ShopLayer::purchase100000},
};

}  // namespace

// The type is stored only after init has run, so init still sees the default ShopFromMenu and must
// not depend on the opener. A failed init releases the one reference that new gave.
ShopLayer* ShopLayer::create(ShopEnterType type) {
    auto* layer = new ShopLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->setFromType(type);
    layer->autorelease();
    return layer;
}

ShopLayer::~ShopLayer() {
    ScreenSheets::drop({"store"});
}

bool ShopLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    BriagePlatform::sendScreenGoogleAnalytics("ShopView");
    // The sheet's frames are registered before the sprites below ask for frames by name; the
    // destructor drops the same sheet again.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        VariableCell::sharedBank()->getPlistFile("store"));
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* panel = FrameSprite::create("bg_popuplg.png");
    panel->setPosition(visible.width / 2, visible.height / 2 + 20);
    addChild(panel);
    const engine::Size panelSize = panel->getContentSize();
    engine::Sprite* titleBar = FrameSprite::create("pop_title.png");
    titleBar->setPosition(visible.width / 2, panel->getPositionY() + panelSize.height / 2 + 2);
    addChild(titleBar);
    engine::LabelBMFont* title =
        engine::LabelBMFont::create(LocalizedString("Store", ""), localized::fontFile("FontNameTitleGreen"));
    title->setPosition(titleBar->getPosition());
    addChild(title, 1);

    std::vector<engine::MenuItem*> items;
    engine::MenuItemSprite* close = engine::MenuItemSprite::create(
        FrameSprite::create("btn_close.png"), FrameSprite::create("btn_close.png"),
        [this](engine::Ref* sender) { menuCloseCallback(sender); });
    close->setPosition(visible.width / 2 + panelSize.width / 2 - 3,
                       panel->getPositionY() + panelSize.height / 2 - 3);
    items.push_back(close);

    // The first row lies 40 below the title bar's lower edge and each next one 60 lower, so the
    // fourth is 180 below the first.
    float rowY = titleBar->getPositionY() - titleBar->getContentSize().height / 2 - 40;
    for (int row = 0; row < kPackCount; ++row, rowY -= 60) {
        const Pack& pack = kPacks[row];
        engine::Sprite* strip = FrameSprite::create("bg_coin.png");
        strip->setPosition(visible.width / 2, rowY);
        addChild(strip);
        const float stripWidth = strip->getContentSize().width;
        engine::Sprite* coin = FrameSprite::create("ico_coin.png");
        const float coinWidth = coin->getContentSize().width;
        coin->setPosition(visible.width / 2 - stripWidth / 2 + coinWidth / 2 + 5, rowY);
        addChild(coin);
        // The digits are cut from a strip of 15 by 18 cells that begins at '.', so '0' is cell 2
        // and '5' is cell 7, counted from 0. If the label cannot be made, the row simply goes
        // without its amount.
        if (engine::LabelAtlas* amount = engine::LabelAtlas::create(
                pack.coins, VariableCell::sharedBank()->getPngFile("number4"), 15, 18, '.')) {
            amount->setAnchorPoint(engine::Point(0, 0.5f));
            amount->setPosition(coin->getPositionX() + coinWidth - 9, rowY);
            addChild(amount);
        }
        // The method pointer is copied into the button's callback, which calls it on this layer.
        engine::MenuItemSprite* buy = engine::MenuItemSprite::create(
            FrameSprite::create("btn_buy.png"), FrameSprite::create("btn_buy.png"),
            [this, buyPack = pack.buy](engine::Ref* sender) { (this->*buyPack)(sender); });
        buy->setPosition(visible.width / 2 + stripWidth / 2 - buy->getContentSize().width / 2 - 6, rowY);
        items.push_back(buy);
        if (engine::LabelTTF* price = engine::LabelTTF::create(pack.price, "Arial", 15)) {
            price->setPosition(buy->getPosition());
            // At z 10 the price is drawn over its button, which sits in the menu at z 1.
            addChild(price, 10, row + 1);
        }
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    // With the menu at the origin, the items' positions, worked out in the layer's coordinates,
    // hold unchanged.
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void ShopLayer::menuCloseCallback(engine::Ref* sender) {
    clickWhenPressed(sender);
    // The opener gets control back as soon as the shop is off the scene; the shop itself lives to the end
    // of the frame, as it may be closing from inside its own button.
    retain();
    // The dismissal comes before handBack, so the opener wakes with the shop already gone.
    // handBack still reads fromType, which is why the reference taken above must outlast it.
    DialogStack::dismiss(this);
    handBack();
    autorelease();
}

void ShopLayer::purchase5000(engine::Ref* sender) {
    clickWhenPressed(sender);
}

void ShopLayer::purchase20000(engine::Ref* sender) {
    clickWhenPressed(sender);
}

void ShopLayer::purchase50000(engine::Ref* sender) {
    clickWhenPressed(sender);
}

void ShopLayer::purchase100000(engine::Ref* sender) {
    clickWhenPressed(sender);
}

// The opener decides what follows the sound: from the menu or the wheel nothing more happens, and
// from the game the read-out is refreshed only if a game is found. The not-enough-coins case
// closes with a null sender, so no click is played over the receiving sound.
void ShopLayer::buySucceed() {
    BriagePlatform::playSoundEffect("money_receive", false, false);
    if (fromType == ShopFromGame) {
        if (GameControls* game = GameControls::of(this)) {
            game->showCoins();
        }
    } else if (fromType == ShopFromNoCoins) {
        menuCloseCallback(nullptr);
    }
}

void ShopLayer::handBack() {
    // The menu or the game screen goes live again through its dialog stack; the not-enough-coins dialog
    // beneath looks at the balance again.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The other openers need nothing here, and without a running scene there is no dialog to look
    // for.
    if (fromType != ShopFromNoCoins || !scene) {
        return;
    }
    if (engine::Node* lacking = scene->getChildByTag(GamePlayLayer::kNoCoinTag)) {
        // The dialog stayed in the scene beneath the shop, so its onEnter is called by hand to
        // make it run its entry work again.
        lacking->onEnter();
    }
}
