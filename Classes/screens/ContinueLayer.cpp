/*
 * Builds a prompt from a dimming layer, a panel with the question and one menu of three buttons,
 * then passes the player's answer on. init places everything once and starts the same pop motion
 * on the panel and on the menu. The new game and continue buttons hand the choice to the running
 * MenuControls and do not dismiss the prompt themselves. The close button goes through DialogStack
 * instead.
 */
#include "screens/ContinueLayer.h"

#include "Common/DialogStack.h"
#include "board/FrameSprite.h"
#include "engine/actions/Sequence.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/DialogMotion.h"
#include "screens/MenuControls.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

using engine::Point;

namespace {

void playClick() {
    BriagePlatform::playSoundEffect("button_click", false, false);
}

// The caption is added to the layer, not to its button, so the button's 0.6 scale does not shrink
// it further. It copies the button's position, which must be set before this is called.
engine::LabelBMFont* buttonCaption(const char* key, const Point& at) {
    engine::LabelBMFont* caption =
        engine::LabelBMFont::create(LocalizedString(key, ""), localized::fontFile("FontNameBtn"));
    caption->setScale(0.8f);
    caption->setPosition(at);
    return caption;
}

}  // namespace

// A failed init gives back the reference that came from new. A finished layer is returned
// autoreleased, so the caller has to add it to a node to keep it.
ContinueLayer* ContinueLayer::create() {
    auto* layer = new ContinueLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ContinueLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    engine::Sprite* panel = FrameSprite::create("bg_rateandcontinue.png");
    const engine::Size panelSize = panel->getContentSize();
    panel->setPosition(w * 0.5f, h * 0.5f + 20);
    addChild(panel);
    engine::LabelBMFont* question =
        engine::LabelBMFont::create(LocalizedString("NewGameConfirm", ""),
                                    localized::fontFile("FontNameContent"), 0, engine::TextAlignment::Center);
    question->setPosition(panelSize.width * 0.5f, panelSize.height * 0.5f + 50);
    panel->addChild(question);

    engine::MenuItemSprite* close = engine::MenuItemSprite::create(
        FrameSprite::create("btn_close.png"), FrameSprite::create("btn_close.png"),
        [this](engine::Ref* sender) { menuCloseCallback(sender); });
    close->setPosition(w * 0.5f + panelSize.width * 0.5f - 3,
                       panel->getPositionY() + panelSize.height * 0.5f - 3);

    engine::MenuItemSprite* newGame = engine::MenuItemSprite::create(
        FrameSprite::create("btn_common.png"), FrameSprite::create("btn_common.png"),
        [this](engine::Ref* sender) { NewGameCallback(sender); });
    newGame->setScale(0.6f);
    newGame->setPosition(w * 0.5f, panel->getPositionY() - 10);
    addChild(buttonCaption("NewGame", newGame->getPosition()), 1);

    engine::MenuItemSprite* resume = engine::MenuItemSprite::create(
        FrameSprite::create("btn_common.png"), FrameSprite::create("btn_common.png"),
        [this](engine::Ref* sender) { ContinueGameCallback(sender); });
    resume->setScale(0.6f);
    // Measured from the new game button: with the panel's centre at y = 300, that one sits at 290
    // and this one at 245.
    resume->setPosition(w * 0.5f, newGame->getPositionY() - 45);
    addChild(buttonCaption("ContinueGame", resume->getPosition()), 1);

    engine::Menu* menu = engine::Menu::create({close, newGame, resume});
    // At the origin, item positions are also layer coordinates, so the captions line up with their
    // buttons.
    menu->setPosition(0, 0);
    addChild(menu, 0);

    panel->runAction(DialogMotion::pop());
    menu->runAction(DialogMotion::pop());
    return true;
}

// With no menu running, the tap gives its click and nothing else.
void ContinueLayer::ContinueGameCallback(engine::Ref*) {
    playClick();
    if (MenuControls* menu = MenuControls::running()) {
        menu->ContinueGame();
    }
}

void ContinueLayer::NewGameCallback(engine::Ref*) {
    playClick();
    if (MenuControls* menu = MenuControls::running()) {
        menu->NewGame();
    }
}

void ContinueLayer::menuCloseCallback(engine::Ref* sender) {
    if (sender && VariableBank::sharedBank()->getIsPlayMusic()) {
        playClick();
    }
    // This stays last, since the layer may be gone once it is dismissed.
    DialogStack::dismiss(this);
}
