/*
 * Builds the rating prompt and handles its buttons. The fromType given to create() decides the
 * wording, whether rating pays coins, and whether closing also removes a child of the menu's
 * layer. The methods that end the prompt do so through close(); NoCoinLayer, waiting beneath,
 * watches for the prompt's tag to disappear and then reads the balance.
 */
#include "screens/RateLayer.h"

#include <algorithm>

#include "Common/DialogStack.h"
#include "board/FrameSprite.h"
#include "board/VariableCell.h"
#include "engine/data/UserDefault.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/MenuControls.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

using engine::Point;

namespace {

constexpr float kPanelScale = 1.35f;
constexpr float kPanelMargin = 18;
// The menu's child that a rating prompt takes away with it when it closes.
constexpr int kMenuChildClosedWithPrompt = 17;

void playClick() {
    BriagePlatform::playSoundEffect("button_click", false, false);
}

engine::LabelBMFont* textLabel(const char* key, const char* fontKey) {
    return engine::LabelBMFont::create(LocalizedString(key, ""), localized::fontFile(fontKey), 0,
                                       engine::TextAlignment::Center);
}

// The panel is drawn larger than its picture, tall enough to hold both buttons, but never so wide that its
// corner close button leaves the screen.
float panelWidthScale(const engine::Sprite* panel, float visibleWidth) {
    // A picture 280 wide on a screen 320 wide gets (320 - 36) / 280, about 1.01; on a screen 480
    // wide that quotient is about 1.59 and the limit of 1.35 applies. A width of 0 skips the
    // division.
    const float width = panel->getContentSize().width;
    return width > 0 ? std::min(kPanelScale, (visibleWidth - 2 * kPanelMargin) / width) : kPanelScale;
}

}  // namespace

RateLayer* RateLayer::create(int fromType) {
    auto* layer = new RateLayer();
    // Set before init(), which picks the message by it.
    layer->setFromType(fromType);
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool RateLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The first prompt leaves a lasting mark that one has been built; flushing only then avoids a
    // write to disk each time.
    if (!store->getBoolForKey(kEnteredKey, false)) {
        store->setBoolForKey(kEnteredKey, true);
        store->flush();
    }

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    engine::Sprite* panel = FrameSprite::create("pop_bg.png");
    panel->setScaleX(panelWidthScale(panel, w));
    panel->setScaleY(kPanelScale);
    panel->setPosition(w * 0.5f, h * 0.5f + 20);
    addChild(panel);
    // The title plate and the buttons are children of the layer, not of the panel, so they must be
    // placed by the scaled size: a picture 200 high counts as 270.
    const engine::Size panelSize(panel->getContentSize().width * panel->getScaleX(),
                                 panel->getContentSize().height * panel->getScaleY());
    engine::Sprite* titlePlate = FrameSprite::create("pop_title.png");
    titlePlate->setPosition(w * 0.5f, h * 0.5f + 20 + panelSize.height * 0.5f + 2);
    addChild(titlePlate);

    engine::LabelBMFont* title = textLabel("Rating", "FontNameTitleGreen");
    title->setPosition(titlePlate->getPosition());
    addChild(title, 1);
    engine::LabelBMFont* message =
        textLabel(fromType != RatingFromMenu ? "RatingMessagePop" : "RatingMessage", "FontNameContent");
    message->setAnchorPoint(Point(0.5f, 1.0f));
    message->setPosition(w * 0.5f, titlePlate->getPositionY() - 30);
    message->setScale(
        VariableCell::sharedBank()->getCurrentLanguage() == VariableCell::kLanguageJapanese ? 0.85f : 1.0f);
    addChild(message, 1);

    engine::MenuItemSprite* rate = engine::MenuItemSprite::create(
        FrameSprite::create("btn_common.png"), FrameSprite::create("btn_common.png"),
        [this](engine::Ref* sender) { RateUsCallback(sender); });
    rate->setScale(0.7f);
    rate->setPosition(w * 0.5f, h * 0.5f - 30);
    engine::MenuItemSprite* feedback = engine::MenuItemSprite::create(
        FrameSprite::create("btn_common.png"), FrameSprite::create("btn_common.png"),
        [this](engine::Ref* sender) { FeedbackCallback(sender); });
    feedback->setScale(0.7f);
    feedback->setPosition(w * 0.5f, rate->getPositionY() - 50);
    // The captions are children of the layer, above the menu, so they keep their own scale of 0.8
    // instead of inheriting the button's 0.7.
    for (const auto& [button, key] : {std::pair{rate, "Ratingyes"}, std::pair{feedback, "Feedback"}}) {
        engine::LabelBMFont* caption = textLabel(key, "FontNameBtn");
        caption->setScale(0.8f);
        caption->setPosition(button->getPosition());
        addChild(caption, 2);
    }
    engine::MenuItemSprite* close = engine::MenuItemSprite::create(
        FrameSprite::create("btn_close.png"), FrameSprite::create("btn_close.png"),
        [this](engine::Ref* sender) { RateWaitCallback(sender); });
    close->setPosition(w * 0.5f + panelSize.width * 0.5f - 3,
                       panel->getPositionY() + panelSize.height * 0.5f - 3);

    engine::Menu* menu = engine::Menu::create({rate, feedback, close});
    menu->setPosition(0, 0);
    addChild(menu, 1, kMenuTag);
    return true;
}

void RateLayer::RateUsCallback(engine::Ref*) {
    playClick();
    VariableBank* bank = VariableBank::sharedBank();
    if (fromType != RatingFromMenu) {
        // Paid before close(), so that a dialog waiting beneath finds the new balance when it
        // looks again.
        bank->payCoins(kRatingReward);
        BriagePlatform::sendDataGoogleAnalytics("RatingView", "Rating", "rateus", "pop");
    } else {
        BriagePlatform::sendDataGoogleAnalytics("RatingView", "Rating", "rateus", "menu");
    }
    BriagePlatform::rateUs();
    bank->setIsRated(true);
    close();
    // Saved last, so the file takes in both the reward and the rated mark. Only the local `bank`
    // is used here, because close() may have ended the layer's life.
    bank->saveInfoToFile();
}

void RateLayer::FeedbackCallback(engine::Ref*) {
    playClick();
    // The prompt stays open, so the player can still rate after writing.
    BriagePlatform::sendContactMail();
}

void RateLayer::RateWaitCallback(engine::Ref*) {
    playClick();
    close();
}

void RateLayer::RateNoCallback(engine::Ref* sender) {
    if (sender) {
        playClick();
    }
    close();
}

void RateLayer::close() {
    // A prompt already dismissed has no parent, so a second call does nothing and the menu's child
    // is removed once at most.
    if (!getParent()) {
        return;
    }
    // The dismissal may drop the last other reference, and fromType is read after it.
    retain();
    DialogStack::dismiss(this);
    if (fromType < RatingFromNoCoins) {
        if (MenuControls* menu = MenuControls::running()) {
            menu->menuLayer()->removeChildByTag(kMenuChildClosedWithPrompt, true);
        }
    }
    release();
}
