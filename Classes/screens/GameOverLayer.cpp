/*
 * Shows the result of a lost run, stores its records and offers a new game or the menu. init does
 * nearly all the work, in an order that matters: frames are loaded before sprites are made,
 * records are updated before the rows show them, and the run is ended before the bank is saved. A
 * new record schedules newRecord, which finds the panel again by tag, because the DialogPanel
 * object lives only as long as init.
 */
#include "screens/GameOverLayer.h"

#include "Common/DialogStack.h"
#include "Common/Shake.h"
#include "board/FrameSprite.h"
#include "board/GameControls.h"
#include "board/VariableCell.h"
#include "engine/actions/ScaleTo.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "platform/BriagePlatform.h"
#include "screens/DialogPanel.h"
#include "screens/MenuControls.h"
#include "screens/ScreenSheets.h"
#include "state/VariableBank.h"

DialogPreparation::Steps GameOverLayer::stepsAhead() {
    // Kept in this order because the second step looks up frames that the first one loads.
    return {DialogPreparation::sheet(kSheet),
            DialogPreparation::sheetPicturesOf({"bg_panel.png", "bg_title_over.png", "bg_score_list.png",
                                                "btn_newgame.png", "btn_menu.png"}),
            DialogPreparation::picture("number4")};
}

GameOverLayer* GameOverLayer::create() {
    auto* layer = new GameOverLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameOverLayer::~GameOverLayer() {
    ScreenSheets::drop({kSheet});
}

bool GameOverLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    VariableCell* registry = VariableCell::sharedBank();
    VariableBank* bank = VariableBank::sharedBank();
    // Runs the step at once, so the dialog also works when stepsAhead was never used.
    DialogPreparation::sheet(kSheet)();
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    DialogPanel panel(this, {"bg_panel.png", "bg_title_over.png", "Over", "FontNameTitleGreen"}, kPanelTag,
                      kTitleTag);

    if (bank->getBestScoreInLevel(0) < bank->getScoreLevel()) {
        bank->setBestScoreInLevel(bank->getScoreLevel());
    }
    // Only a higher score counts as a record; an equal one does not. The update comes before the
    // rows are built: with a score of 5200 against a best of 4800, both rows show 5200.
    if (bank->getScore() > bank->getHighestScore()) {
        bank->setHighestScore(bank->getScore());
        // Delayed by half a second, by which time init has finished and the tagged plates can be
        // found.
        scheduleOnce([this](float elapsed) { newRecord(elapsed); }, "newRecord", 0.5f);
        BriagePlatform::playSoundEffect("newrecord", false, false);
    }

    const std::pair<const char*, int> rows[] = {
        {"Score", bank->getScore()}, {"BestScore", bank->getHighestScore()}, {"Level", bank->getLevel()}};
    // The first row starts under the record stamp, which hangs 20 below the title plate.
    float rowY = panel.titleBottom() - 70;
    // The rows are centred 70, 120 and 170 below the title plate's bottom edge.
    for (const auto& [captionKey, value] : rows) {
        panel.addScoreRow(engine::Point(visible.width / 2, rowY), captionKey, value);
        rowY -= 50;
    }

    engine::MenuItemSprite* newGame = engine::MenuItemSprite::create(
        FrameSprite::create("btn_newgame.png"), FrameSprite::create("btn_newgame_on.png"),
        [this](engine::Ref* sender) { RePlayCallback(sender); });
    engine::MenuItemSprite* toMenu = engine::MenuItemSprite::create(
        FrameSprite::create("btn_menu.png"), FrameSprite::create("btn_menu_on.png"),
        [this](engine::Ref* sender) { MenuCallback(sender); });
    float buttonsY = panel.plateBottom() + 40;
    // Each button's inner edge is 10 from the middle, which leaves a gap of 20 between them
    // whatever their widths.
    newGame->setPosition(visible.width / 2 + 10 + newGame->getContentSize().width / 2, buttonsY);
    toMenu->setPosition(visible.width / 2 - 10 - toMenu->getContentSize().width / 2, buttonsY);
    engine::Menu* menu = engine::Menu::create({newGame, toMenu});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    // A game over ends the run: the menu offers no continue, and the board saved for one goes.
    if (GameControls* game = GameControls::running()) {
        game->endRun();
    }
    // Saved after the records are set and the run has ended, so the file holds both.
    bank->saveInfoToFile();
    if (registry->getCurrentLanguage() == VariableCell::kLanguageChinese) {
        BriagePlatform::addMogoInterintitialAd(30);
    } else {
        BriagePlatform::addInterintitialAd(30);
    }
    return true;
}

// Stamps the dialog: the stamp drops from 20 times its size to full size in 0.3 s, with a burst of
// stars and a shake.
void GameOverLayer::newRecord(float) {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Node* panel = getChildByTag(kPanelTag);
    engine::Node* title = getChildByTag(kTitleTag);
    engine::Sprite* stamp = FrameSprite::create("bg_newrecord.png");
    // Missing plates are allowed for: the stamp is then placed from the middle of the screen.
    float panelWidth = panel ? panel->getContentSize().width : 0;
    float titleBottom =
        title ? title->getPositionY() - title->getContentSize().height / 2 : visible.height / 2;
    // Puts the stamp's right edge 10 inside the panel's. With a panel 300 wide and a stamp 80
    // wide, its centre is 100 right of the middle.
    stamp->setPosition(visible.width / 2 + panelWidth / 2 - stamp->getContentSize().width / 2 - 10,
                       titleBottom - 20);
    stamp->setScale(20);
    stamp->runAction(engine::ScaleTo::create(0.3f, 1));
    addChild(stamp, 2, kRecordTag);
    DialogPanel::addStarBurst(this, stamp->getPosition());
    // The shake runs on the whole scene, so the board behind moves along with the dialog.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->runAction(Shake::create(0.4f, 5));
    }
}

void GameOverLayer::RePlayCallback(engine::Ref*) {
    BriagePlatform::playSoundEffect("button_click", false, false);
    // Set before newGame is called, so that the new value is in place when the game starts over.
    VariableBank::sharedBank()->setFromType(EnterNewGame);
    if (GameControls* game = GameControls::of(this)) {
        game->newGame();
    }
    // Comes last, because the game is looked up through this layer and the layer may be gone
    // afterwards.
    DialogStack::dismiss(this);
}

void GameOverLayer::MenuCallback(engine::Ref* sender) {
    // A call without a sender skips the click but otherwise does the same.
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    VariableBank::sharedBank()->saveInfoToFile();
    MenuControls::show();
}
