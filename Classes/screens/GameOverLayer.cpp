#include "screens/GameOverLayer.h"

#include "Common/Shake.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/actions/ScaleTo.h"
#include "engine/data/String.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/MainMenu.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

engine::Sprite* spriteOf(const char* frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

std::string fontFile(const char* fontKey) {
    return VariableCell::sharedBank()->getFntFile(LocalizedString(fontKey, ""));
}

}  // namespace

GameOverLayer* GameOverLayer::create() {
    auto* layer = new GameOverLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameOverLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    VariableCell* registry = VariableCell::sharedBank();
    VariableBank* bank = VariableBank::sharedBank();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(registry->getPlistFile("gameover"));
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* panel = spriteOf("bg_panel.png");
    panel->setPosition(visible.width / 2, visible.height / 2 + 20);
    addChild(panel, 0, kPanelTag);
    engine::Sprite* title = spriteOf("bg_title_over.png");
    float panelTop = panel->getPositionY() + panel->getContentSize().height / 2;
    title->setPosition(visible.width / 2, panelTop + title->getContentSize().height / 2 + 2);
    addChild(title, 1, kTitleTag);
    engine::LabelBMFont* titleText =
        engine::LabelBMFont::create(LocalizedString("Over", ""), fontFile("FontNameTitleGreen"));
    titleText->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2);
    title->addChild(titleText);

    if (bank->getBestScoreInLevel(0) < bank->getScoreLevel()) {
        bank->setBestScoreInLevel(bank->getScoreLevel());
    }
    if (bank->getScore() > bank->getHighestScore()) {
        bank->setHighestScore(bank->getScore());
        scheduleOnce([this](float elapsed) { newRecord(elapsed); }, "newRecord", 0.5f);
        BriagePlatform::playSoundEffect("newrecord", false, false);
    }

    const std::pair<const char*, int> rows[] = {
        {"Score", bank->getScore()}, {"BestScore", bank->getHighestScore()}, {"Level", bank->getLevel()}};
    float rowY = panel->getPositionY() + panel->getContentSize().height / 2 - 60;
    for (const auto& [captionKey, value] : rows) {
        engine::Sprite* row = spriteOf("bg_score_list.png");
        row->setPosition(visible.width / 2, rowY);
        addChild(row, 1);
        engine::Size size = row->getContentSize();
        engine::LabelBMFont* caption =
            engine::LabelBMFont::create(LocalizedString(captionKey, ""), fontFile("FontNameContent"));
        caption->setAnchorPoint(engine::Point(0, 0.5f));
        caption->setPosition(10, size.height / 2);
        row->addChild(caption);
        if (engine::LabelAtlas* number =
                engine::LabelAtlas::create(engine::String::createWithFormat("%d", value)->getString(),
                                           registry->getPngFile("number4"), 15, 18, '.')) {
            number->setAnchorPoint(engine::Point(1, 0.5f));
            number->setPosition(size.width - 10, size.height / 2);
            row->addChild(number);
        }
        rowY -= 50;
    }

    engine::MenuItemSprite* newGame =
        engine::MenuItemSprite::create(spriteOf("btn_newgame.png"), spriteOf("btn_newgame_on.png"),
                                       [this](engine::Ref* sender) { RePlayCallback(sender); });
    engine::MenuItemSprite* toMenu =
        engine::MenuItemSprite::create(spriteOf("btn_menu.png"), spriteOf("btn_menu_on.png"),
                                       [this](engine::Ref* sender) { MenuCallback(sender); });
    float buttonsY = panel->getPositionY() - panel->getContentSize().height / 2 + 40;
    newGame->setPosition(visible.width / 2 + 10 + newGame->getContentSize().width / 2, buttonsY);
    toMenu->setPosition(visible.width / 2 - 10 - toMenu->getContentSize().width / 2, buttonsY);
    engine::Menu* menu = engine::Menu::create({newGame, toMenu});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    bank->saveInfoToFile();
    if (registry->getCurrentLanguage() == VariableCell::kLanguageChinese) {
        BriagePlatform::addMogoInterintitialAd(30);
    } else {
        BriagePlatform::addInterintitialAd(30);
    }
    return true;
}

void GameOverLayer::newRecord(float) {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Node* panel = getChildByTag(kPanelTag);
    engine::Node* title = getChildByTag(kTitleTag);
    engine::Sprite* stamp = spriteOf("bg_newrecord.png");
    float panelWidth = panel ? panel->getContentSize().width : 0;
    float titleBottom =
        title ? title->getPositionY() - title->getContentSize().height / 2 : visible.height / 2;
    stamp->setPosition(visible.width / 2 + panelWidth / 2 - stamp->getContentSize().width / 2 - 10,
                       titleBottom - 20);
    stamp->setScale(20);
    stamp->runAction(engine::ScaleTo::create(0.3f, 1));
    addChild(stamp, 2, kRecordTag);
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create("winstar.plist")) {
        burst->setTexture(engine::TextureCache::getInstance()->addImage(
            VariableCell::sharedBank()->getPngFile("star_win_pr")));
        burst->setPositionType(engine::ParticleSystem::PositionType::Free);
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(stamp->getPosition());
        addChild(burst, 2);
    }
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->runAction(Shake::create(0.4f, 5));
    }
}

void GameOverLayer::RePlayCallback(engine::Ref*) {
    BriagePlatform::playSoundEffect("button_click", false, false);
    VariableBank::sharedBank()->setFromType(EnterNewGame);
    if (GamePlayLayer* screen = GamePlayLayer::runningGamePlayLayer()) {
        screen->startGame();
        screen->enterGame();
    }
    removeFromParent();
}

void GameOverLayer::MenuCallback(engine::Ref* sender) {
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    VariableBank::sharedBank()->saveInfoToFile();
    engine::Director::getInstance()->replaceScene(MainMenu::scene());
}
