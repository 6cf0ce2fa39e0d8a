/*
 * Builds the confirmation dialog for one tool from a layout file and routes its three buttons.
 * fromType, fixed in create, decides the picture, the name, the price and the tool that is used.
 * Use hands the tool to the game screen and closes, Close only closes, and Help opens another
 * dialog while this one stays. The handlers act only on the Ended touch event, so one tap acts
 * once.
 */
#include "screens/CoinConfirmLayer.h"

#include "Common/DialogStack.h"
#include "board/GameControls.h"
#include "board/GamePlayLayer.h"
#include "board/ToolPrices.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "platform/BriagePlatform.h"
#include "screens/DialogMotion.h"
#include "screens/HelpLayer.h"
#include "state/LocalizedString.h"

namespace {

void clickWhenPressed(engine::Ref* sender) {
    // A null sender means no button was pressed, so the handler runs without a sound.
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
}

}  // namespace

CoinConfirmLayer* CoinConfirmLayer::create(CoinConfrimFromType type) {
    auto* layer = new CoinConfirmLayer();
    // Must be set before init, which reads it through price(), toolFrame() and toolNameKey();
    // otherwise each dialog would show the undo tool.
    layer->fromType = type;
    if (!layer->init()) {
        // The object is held only by the reference from new, so a failed init has to give it back
        // here; on success autorelease takes over that duty.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CoinConfirmLayer::init() {
    // Black at alpha 100 of 255 darkens what lies behind by about 39 percent.
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    engine::Widget* layout = engine::LayoutReader::widgetFromJsonFile("coinconfirmscreen.ExportJson");
    if (!layout) {
        engine::log("tool confirmation: the layout coinconfirmscreen.ExportJson cannot be read");
        return false;
    }
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::TouchGroup* group = engine::TouchGroup::create();
    addChild(group);
    // With the anchor in the middle, half the visible size centres the layout, and scaling works
    // around its centre: 640 by 960 puts it at 320, 480.
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setPosition(visible.width / 2, visible.height / 2);
    group->addWidget(layout);

    const std::pair<const char*, void (CoinConfirmLayer::*)(engine::Ref*, engine::TouchEventType)> buttons[] =
        {
            {"btnClose", &CoinConfirmLayer::menuCloseCallback},
            {"btnUse", &CoinConfirmLayer::menuUseCallback},
            {"btnHelp", &CoinConfirmLayer::menuHelpCallback},
        };
    for (const auto& [name, callback] : buttons) {
        // A button the layout lacks is skipped and the dialog still opens; the labels and the
        // picture below are treated the same way.
        if (engine::Widget* button = engine::Widget::seekWidgetByName(layout, name)) {
            button->addTouchEventListener(
                [this, method = callback](engine::Ref* sender, engine::TouchEventType event) {
                    (this->*method)(sender, event);
                });
        }
    }
    const std::string font = localized::fontFile("FontNameContent");
    if (auto* show =
            dynamic_cast<engine::LabelBMFontWidget*>(engine::Widget::seekWidgetByName(layout, "lbfShow"))) {
        show->setFntFile(font);
        // The price is read once, while the dialog is built; the label does not follow later
        // changes.
        show->setText(localized::formatInts("UsePoint", {price()}));
    }
    // The tool being paid for: its button's picture and its name, as the help names it.
    if (auto* picture =
            dynamic_cast<engine::ImageView*>(engine::Widget::seekWidgetByName(layout, "imgTool"))) {
        picture->loadTexture(toolFrame(), engine::ImageSource::Frame);
    }
    if (auto* name = dynamic_cast<engine::LabelBMFontWidget*>(
            engine::Widget::seekWidgetByName(layout, "lbfToolName"))) {
        name->setFntFile(font);
        name->setText(LocalizedString(toolNameKey(), ""));
    }
    if (auto* title = dynamic_cast<engine::LabelBMFontWidget*>(
            engine::Widget::seekWidgetByName(layout, "lbfBtnTitle"))) {
        title->setFntFile(font);
        title->setText(LocalizedString("Use", ""));
    }
    // Only the layout starts at half size for the pop action; the dark backdrop belongs to the
    // layer itself and keeps its full size.
    layout->setScale(0.5f);
    layout->runAction(DialogMotion::pop());
    return true;
}

const char* CoinConfirmLayer::toolFrame() const {
    // There is no default, so a compiler can warn when a new tool is missing here. Undo leaves the
    // switch and shares the last return with any value outside the enum.
    switch (fromType) {
        case ConfirmBomb:
            return "item_boom.png";
        case ConfirmChangeColor:
            return "item_color.png";
        case ConfirmUndo:
            break;
    }
    return "item_redo.png";
}

const char* CoinConfirmLayer::toolNameKey() const {
    // The key is looked up through LocalizedString in init; a new tool needs a key here as well as
    // a frame in toolFrame().
    switch (fromType) {
        case ConfirmBomb:
            return "ToolBomb";
        case ConfirmChangeColor:
            return "ToolPaint";
        case ConfirmUndo:
            break;
    }
    return "ToolUndo";
}

int CoinConfirmLayer::price() const {
    // Nothing is cached: each call asks ToolPrices again, so a caller gets the cost of the next
    // use at that moment.
    switch (fromType) {
        case ConfirmBomb:
            return ToolPrices::nextBomb();
        case ConfirmChangeColor:
            return ToolPrices::nextColourChange();
        case ConfirmUndo:
            break;
    }
    return ToolPrices::nextUndo();
}

void CoinConfirmLayer::menuUseCallback(engine::Ref* sender, engine::TouchEventType event) {
    if (event != engine::TouchEventType::Ended) {
        return;
    }
    clickWhenPressed(sender);
    // The game is looked up from this dialog, so this comes before close(). Without a game no tool
    // is used, but the dialog still closes.
    if (GameControls* game = GameControls::of(this)) {
        switch (fromType) {
            case ConfirmUndo:
                game->useTool(GameTool::Undo);
                break;
            case ConfirmBomb:
                game->useTool(GameTool::Bomb);
                break;
            case ConfirmChangeColor:
                game->useTool(GameTool::ColourChange);
                break;
        }
    }
    close();
}

void CoinConfirmLayer::menuCloseCallback(engine::Ref* sender, engine::TouchEventType event) {
    if (event != engine::TouchEventType::Ended) {
        return;
    }
    clickWhenPressed(sender);
    close();
}

void CoinConfirmLayer::close() {
    // The dialog may be closing from inside its own button's touch: it lives to the end of the frame.
    DialogStack::dismiss(this);
}

void CoinConfirmLayer::menuHelpCallback(engine::Ref* sender, engine::TouchEventType event) {
    if (event != engine::TouchEventType::Ended) {
        return;
    }
    clickWhenPressed(sender);
    DialogStack* dialogs = DialogStack::holding(this);
    // A dialog outside a stack opens no help, and the tag test keeps a second tap from putting
    // another help on top. close() is not called, so the player comes back to this confirmation.
    if (dialogs && !dialogs->isOpen(HelpLayer::kTag)) {
        dialogs->open(HelpLayer::create(HelpFromToolConfirm), HelpLayer::kTag, HelpLayer::kZOrder);
    }
}
