#include "board/GamePlayLayer.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/SpriteHelper.h"
#include "board/BoardSnapshot.h"
#include "board/CoinSprite.h"
#include "board/FrameSprite.h"
#include "board/ReadoutCountUp.h"
#include "board/ScoreLSprite.h"
#include "board/ScoreSprite.h"
#include "board/SharedRandom.h"
#include "board/VariableCell.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/CoinConfirmLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/HelpLayer.h"
#include "screens/LoseLayer.h"
#include "screens/NoCoinLayer.h"
#include "screens/PauseLayer.h"
#include "screens/RateLayer.h"
#include "screens/ShopLayer.h"
#include "screens/WinLayer.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

// How far the HUD plates start above their places before sliding in, points.
constexpr float kHudSlide = 150;

engine::MenuItemSprite* buttonOf(const char* normal, const char* selected,
                                 std::function<void(engine::Ref*)> callback) {
    return engine::MenuItemSprite::create(FrameSprite::create(normal), FrameSprite::create(selected),
                                          std::move(callback));
}

std::string decimal(int value) {
    return engine::String::createWithFormat("%d", value)->getString();
}

engine::LabelAtlas* digitLabel(const char* image, const std::string& text) {
    return engine::LabelAtlas::create(text, VariableCell::sharedBank()->getPngFile(image), 15, 18, '.');
}

}  // namespace

engine::Scene* GamePlayLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    GamePlayLayer* layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer, 0, kTag);
    return scene;
}

GamePlayLayer* GamePlayLayer::create() {
    auto* layer = new GamePlayLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GamePlayLayer* GamePlayLayer::runningGamePlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GamePlayLayer*>(scene->getChildByTag(kTag)) : nullptr;
}

GamePlayLayer::~GamePlayLayer() = default;

bool GamePlayLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    popAssets.load();
    engine::Director* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    engine::Point origin = director->getVisibleOrigin();
    visibleHeight = static_cast<int>(visible.height);

    buildBackground(visible.width, visible.height);
    boardLayer = engine::Layer::create();
    addChild(boardLayer, 0, kBoardLayerTag);
    bgLightAnimation = SpriteHelper::animationWithSingleFrames("lightb%04d.png", 15, 0.2f);
    bgLight = FrameSprite::create("lightb0000.png");
    bgLight->setPosition(visible.width - 82, visible.height - 151);
    addChild(bgLight, 6);
    hintLabel = engine::LabelBMFont::create("", localized::fontFile("FontNameContent"));
    addChild(hintLabel, 2);
    buildButtons(origin, visible.width, visible.height);
    particleBatch =
        engine::ParticleBatchNode::create(VariableCell::sharedBank()->getPngFile("blue_particle"), 500);
    addChild(particleBatch, 2);
    buildHud(origin, visible.width, visible.height);

    bonusLabel = engine::LabelBMFont::create("", localized::fontFile("FontNameContent"));
    bonusLabel->setPosition(160, 150);
    bonusLabel->setScale(1.2f);
    bonusLabel->setOpacity(0);
    addChild(bonusLabel, 3);
    remainLabel = engine::LabelBMFont::create("100", localized::fontFile("FontNameContent"));
    remainLabel->setPosition(160, 210);
    remainLabel->setOpacity(0);
    addChild(remainLabel, 3);
    stageBanner = engine::LabelBMFont::create("", localized::fontFile("FontNameContent"));
    stageBanner->setPosition(visible.width + origin.x + 160, visible.height * 0.5f);
    stageBanner->setScale(1.6f);
    addChild(stageBanner, 0);
    targetBanner = engine::LabelBMFont::create("", localized::fontFile("FontNameContent"));
    targetBanner->setPosition(visible.width + origin.x + 160, stageBanner->getPositionY() - 60);
    addChild(targetBanner, 0);
    levelClearAniInit();

    clearBadgeCentre = engine::Point(visible.width * 0.5f + origin.x, visible.height * 0.5f + origin.y + 50);
    hintLabel->setPosition(visible.width * 0.5f + origin.x, 380);
    float scorePlateHome = VariableCell::sharedBank()->getScorePosition().y;
    if (director->getFrameSize().height > 960 && scorePlateHome - 380 > 60) {
        hintLabel->setPositionY((380 + scorePlateHome) / 2);
    }
    buildEffectSprites();
    startOpeningSlide();

    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsPlayingGame(true);
    if (bank->getFromType() == EnterContinue) {
        continueSavedGame();
    } else if (bank->getFromType() == EnterNewGame) {
        startGame();
    }
    showCoinsArriving(bank->takeCoinsToShowArriving());
    if (bank->getIsBomb()) {
        bompOff();
    }
    // A colour chosen without the tool armed would hand every tap to the colour tool.
    if (bank->getIsChangeColor() || bank->getColorTag() != CellNone) {
        changeColorOff();
    }
    BriagePlatform::sendScreenGoogleAnalytics("GamePlayView");
    return true;
}

void GamePlayLayer::buildBackground(float width, float height) {
    waveAnimation = SpriteHelper::animationWithSingleFrames("wave%02d.png", 30, 0.12f);
    waveSprite = FrameSprite::create("wave00.png");
    waveSprite->setPosition(width * 0.5f, height * 0.5f + 155);
    if (waveAnimation) {
        waveSprite->runAction(engine::RepeatForever::create(engine::Animate::create(waveAnimation)));
    }
    addChild(waveSprite, 1);
    engine::Sprite* background = FrameSprite::create("bg_beijing.png");
    background->setAnchorPoint(engine::Point(0, 0));
    background->setPosition(0, -std::trunc((background->getContentSize().height - height) * 0.5f));
    addChild(background, 0);
}

void GamePlayLayer::buildButtons(const engine::Point& origin, float width, float height) {
    engine::MenuItemSprite* pause = buttonOf("btn_pause.png", "btn_pause.png",
                                             [this](engine::Ref* sender) { menuPauseCallback(sender); });
    engine::Size pauseSize = pause->getContentSize();
    pause->setPosition(origin.x + width - pauseSize.width / 2 - 5,
                       origin.y + height - pauseSize.height / 2 - 7);
    engine::Sprite* plate = FrameSprite::create("bg_item.png");
    engine::Size plateSize = plate->getContentSize();
    plate->setPosition(pause->getPositionX() - pauseSize.width - plateSize.width / 2, pause->getPositionY());
    addChild(plate, 0);
    colorToolItem = buttonOf("item_color.png", "item_color.png",
                             [this](engine::Ref* sender) { changeColorBegin(sender); });
    colorToolItem->setPosition(plate->getPositionX(), plate->getPositionY() + 4);
    engine::Point colourTool = colorToolItem->getPosition();
    bombToolItem =
        buttonOf("item_boom.png", "item_boom.png", [this](engine::Ref* sender) { bompBegin(sender); });
    bombToolItem->setPosition(colourTool.x + bombToolItem->getContentSize().width, colourTool.y);
    engine::MenuItemSprite* undo =
        buttonOf("item_redo.png", "item_redo_on.png", [this](engine::Ref* sender) { undoStep(sender); });
    undo->setPosition(colourTool.x - undo->getContentSize().width, colourTool.y);
    engine::MenuItemSprite* coin =
        buttonOf("screenbtncoin.png", "screenbtncoin.png", [this](engine::Ref* sender) { buyCoins(sender); });
    coin->setPosition(coin->getContentSize().width / 2, pause->getPositionY() + 3);
    coinButton = coin;

    if (!VariableBank::sharedBank()->getIsToolUsed()) {
        engine::ParticleSystem* tail = engine::ParticleSystem::create("tooltail.plist");
        if (tail) {
            engine::ParticleBatchNode* tailBatch = engine::ParticleBatchNode::create(tail->getTexture(), 500);
            tail->setPosition(colourTool.x - plateSize.width / 2 + 2, colourTool.y - plateSize.height / 2);
            tailBatch->addChild(tail, 0, 0);
            addChild(tailBatch, 6, kToolHintTag);
            tail->runAction(
                CommonFunction::buildParticleMovePath(7, plateSize.height, plateSize.width - 14, true));
        }
    }

    hudMenu = engine::Menu::create({pause, coin, colorToolItem, bombToolItem, undo});
    hudMenu->setPosition(0, 0);
    addChild(hudMenu, 7, kHudMenuTag);
    tools.build(this, &targetBadge, bombToolItem, colorToolItem);
}

void GamePlayLayer::buildHud(const engine::Point& origin, float width, float) {
    VariableCell* registry = VariableCell::sharedBank();
    auto addPlate = [this](const char* image, const engine::Point& home, int z, const char* digits,
                           engine::LabelAtlas*& label, float labelDrop, const char* captionKey) {
        engine::Sprite* plate = FrameSprite::create(image);
        plate->setPosition(home.x, home.y + kHudSlide);
        addChild(plate, z);
        label = digitLabel(digits, "0");
        if (label) {
            engine::Size size = plate->getContentSize();
            label->setAnchorPoint(engine::Point(0.5f, 0.5f));
            label->setPosition(size.width / 2, size.height / 2 - labelDrop);
            plate->addChild(label);
        }
        hudSlide.push_back(plate);
        if (captionKey) {
            engine::Sprite* caption = FrameSprite::create(LocalizedString(captionKey, ""));
            caption->setPosition(plate->getPositionX() - plate->getContentSize().width / 2 -
                                     caption->getContentSize().width / 2 - 5,
                                 plate->getPositionY());
            addChild(caption, 1);
            hudSlide.push_back(caption);
        }
        return plate;
    };
    // The coin read-out sits on the coin button and does not slide.
    coinsLabel = digitLabel("number1", "0");
    if (coinsLabel && coinButton) {
        engine::Size size = coinButton->getContentSize();
        coinsLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        coinsLabel->setPosition(size.width / 2, size.height / 2 - 3);
        coinButton->addChild(coinsLabel);
    }
    engine::Node* pause = hudMenu->getChildren().front();
    engine::Size targetSize = FrameSprite::create("screennumbg3.png")->getContentSize();
    engine::Point targetHome(origin.x + width - targetSize.width / 2 - 3,
                             pause->getPositionY() - pause->getContentSize().height - 1);
    targetPlate = addPlate("screennumbg3.png", targetHome, 5, "number1", targetLabel, 0, "GameTargetScore");
    addPlate("screennumbg2.png", engine::Point(width * 0.5f + origin.x - 50, targetHome.y), 0, "number1",
             stageLabel, 0, "GameStage");
    engine::Point scoreHome(width * 0.5f + origin.x, targetHome.y - 25);
    addPlate("screennumbg3.png", scoreHome, 6, "number2", scoreLabel, 0, "GameScore");
    registry->setScorePosition(scoreHome);
    registry->setCoinPosition(
        engine::Point(coinButton->getPositionX() - coinButton->getContentSize().width / 2 + 10,
                      coinButton->getPositionY()));
    clearBadgeHome = targetHome;
}

void GamePlayLayer::buildEffectSprites() {
    targetBadge.build(this, clearBadgeCentre, clearBadgeHome);
    praise.build(this, clearBadgeCentre);
}

void GamePlayLayer::startOpeningSlide() {
    for (engine::Node* node : hudSlide) {
        engine::Point home(node->getPositionX(), node->getPositionY() - kHudSlide);
        engine::FiniteTimeAction* slide = engine::EaseOut::create(engine::MoveTo::create(0.3f, home), 1.0f);
        if (node == targetPlate) {
            node->runAction(
                engine::Sequence::create({slide, engine::CallFunc::create([this] { GameScreenInited(); })}));
        } else {
            node->runAction(slide);
        }
    }
}

void GamePlayLayer::onEnter() {
    engine::Layer::onEnter();
    CellSprite::setEffects(this);
    setKeypadEnabled(true);
    // Back from a pushed scene (the daily bonus) the board stays still under a dialog that is open.
    if (dialogs_.empty()) {
        enterGame();
    }
}

void GamePlayLayer::onExit() {
    exitGame();
    CellSprite::setEffects(nullptr);
    engine::Layer::onExit();
}

void GamePlayLayer::enterGame() {
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    scheduleUpdate();
    hudMenu->setEnabled(true);
    tools.setEnabled(true);
}

void GamePlayLayer::exitGame() {
    unscheduleUpdate();
    setTouchEnabled(false);
    hudMenu->setEnabled(false);
    tools.setEnabled(false);
}

void GamePlayLayer::menuPauseCallback(engine::Ref* sender) {
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    dialogs_.open(PauseLayer::create(), kPauseTag, 3);
}

void GamePlayLayer::keyBackClicked() {
    // The top dialog closes as its own close button would; with none open the game pauses.
    if (!dialogs_.back()) {
        menuPauseCallback(nullptr);
    }
}

void GamePlayLayer::closeByBack(engine::Node* top) {
    if (auto* rating = dynamic_cast<RateLayer*>(top)) {
        rating->RateNoCallback(nullptr);
    } else if (auto* pause = dynamic_cast<PauseLayer*>(top)) {
        pause->PlayCallback(nullptr);
    } else if (auto* won = dynamic_cast<WinLayer*>(top)) {
        won->NextLevelCallback(nullptr);
    } else if (auto* help = dynamic_cast<HelpLayer*>(top)) {
        help->CloseCallback(nullptr);
    } else if (auto* lacking = dynamic_cast<NoCoinLayer*>(top)) {
        lacking->BackCallback(nullptr);
    } else if (auto* confirm = dynamic_cast<CoinConfirmLayer*>(top)) {
        confirm->menuCloseCallback(nullptr, engine::TouchEventType::Ended);
    } else if (auto* shop = dynamic_cast<ShopLayer*>(top)) {
        shop->menuCloseCallback(nullptr);
    } else if (auto* lost = dynamic_cast<LoseLayer*>(top)) {
        lost->SkipCallback(nullptr);
    } else if (auto* over = dynamic_cast<GameOverLayer*>(top)) {
        over->MenuCallback(nullptr);
    } else {
        DialogStack::dismiss(top);
    }
}

void GamePlayLayer::keyMenuClicked() {}

void GamePlayLayer::refreshScreen() {
    scoreLabel->setString(decimal(VariableBank::sharedBank()->getScore()));
    showCoins();
}

void GamePlayLayer::showCoins() {
    coinsLabel->setString(decimal(VariableBank::sharedBank()->getCoins() - coinsNotYetShown));
}

// The coins are in the balance already; the read-out holds them back and takes them in as their pictures
// land on it, a share with each coin, so the player sees them arrive.
void GamePlayLayer::showCoinsArriving(int amount) {
    const int pictures = std::min(amount, kArrivingCoinPictures);
    if (pictures <= 0) {
        return;
    }
    coinsNotYetShown += amount;
    showCoins();
    // The pictures fly in a holder of their own: they carry nothing to pay, so the landing of the coins
    // in flight (before a replay, an undo or a save) leaves them to finish their flight.
    engine::Node* holder = engine::Node::create();
    addChild(holder, 6);
    const engine::Point target = VariableCell::sharedBank()->getCoinPosition();
    for (int i = 0; i < pictures; ++i) {
        const int share = amount / pictures + (i < amount % pictures ? 1 : 0);
        CoinSprite* coin = CoinSprite::create();
        if (!coin) {
            coinsNotYetShown -= share;
            continue;
        }
        // Spread on a ring round the screen's centre, at fixed places: the game's random stream, which
        // deals the boards, is left alone.
        const float angle = 2.4f * static_cast<float>(i);
        coin->setPosition(clearBadgeCentre + engine::Point(60 * std::cos(angle), 40 * std::sin(angle)));
        coin->runAction(engine::Sequence::create({
            engine::DelayTime::create(0.6f + 0.06f * i),
            engine::MoveTo::create(0.7f, target),
            engine::CallFuncN::create([this, share, holder](engine::Node* node) {
                coinsNotYetShown -= share;
                showCoins();
                BriagePlatform::playSoundEffect("coins", false, false);
                node->removeFromParent();
                if (holder->getChildren().empty()) {
                    holder->removeFromParent();
                }
            }),
        }));
        holder->addChild(coin);
    }
    showCoins();
}

void GamePlayLayer::GameScreenInited() {
    screenReady = true;
}

void GamePlayLayer::toGameStateStart() {
    VariableBank::sharedBank()->setGameState(GameStateDropIn);
}

void GamePlayLayer::buyCoins(engine::Ref*) {}

void GamePlayLayer::toBlink() {
    targetLabel->runAction(engine::Blink::create(2.0f, 6));
}

void GamePlayLayer::addClearParitle(const engine::Point& point) {
    engine::ParticleSystem* bubbles = engine::ParticleSystem::create(PopAssets::kBubblesFile);
    if (!bubbles || !particleBatch) {
        return;
    }
    bubbles->setPositionType(engine::ParticleSystem::PositionType::Free);
    bubbles->setAutoRemoveOnFinish(true);
    bubbles->setPosition(point);
    particleBatch->addChild(bubbles, 0, engine::Node::kInvalidTag);
}

void GamePlayLayer::PlayFishPaopao(float) {
    praise.addBubbles();
}

void GamePlayLayer::levelClearAniInit() {
    VariableBank* bank = VariableBank::sharedBank();
    stageLabel->setString(decimal(bank->getLevel()));
    targetLabel->setString(decimal(bank->getLevelTargetScore()));
    scoreLabel->setString(decimal(bank->getScore()));
    showCoins();
    stageBanner->setString(localized::formatInts("Stage", {bank->getLevel()}));
    targetBanner->setString(localized::formatInts("Target", {bank->getLevelTargetScore()}));
    engine::Director* director = engine::Director::getInstance();
    float offRight = director->getVisibleOrigin().x + director->getVisibleSize().width + 160;
    for (engine::LabelBMFont* banner : {stageBanner, targetBanner}) {
        banner->stopAllActions();
        banner->setPositionX(offRight);
    }
}

void GamePlayLayer::resetLevelFields() {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setSteps(0);
    bank->setLevelSameReplaceRateWithLevel();
    bank->setBestPopLevel(0);
    bank->setIsTargetCleared(false);
    bank->setEffectType(EffectNone);
    bank->setEffectKeepTimeNow(0);
    bank->setEffectKeepTime(0);
    bank->resetLevelTargetScore();
    bank->setScoreWillAdd(0);
    bank->setScoreLevel(0);
    bank->setCoinsLevel(0);
    bank->setGameState(GameStateIntro);
    bank->setIsHandledClear(false);
    groupSearch.clear();
    bank->setBonus(kLevelBonus);
    bank->setIsBonusAdded(false);
    bank->setLevelPassTime(0);
    bank->setRoundyRemain(0);
    bank->setColorRemainLevel(0);
    bank->setBigWin(0);
}

void GamePlayLayer::nextLevel() {
    VariableBank* bank = VariableBank::sharedBank();
    bonusShown = false;
    targetBadge.park();
    bonusLabel->setOpacity(0);
    remainLabel->setOpacity(0);
    bank->goNextLevel();
    bank->setIsLevelInited(false);
    bank->setGenerateRow(0);
    VariableCell::sharedBank()->clearCellSprites();
    bank->scoreStepsLevel.clear();
    bank->coinsStepsLevel.clear();
    resetLevelFields();
    if (bank->getMaxLevel() < bank->getLevel()) {
        bank->setMaxLevel(bank->getLevel());
    }
    levelClearAniInit();
    if (bank->getIsBomb()) {
        bompOff();
    }
    offChangeColorItems();
    if (bank->getIsChangeColor()) {
        changeColorOff();
    }
    hintLabel->setOpacity(0);
}

void GamePlayLayer::reviveGame() {
    VariableBank* bank = VariableBank::sharedBank();
    bonusShown = false;
    // The level's praise coins still on their way arrive first, so that what the replay takes back is
    // what was paid.
    landCoinsInFlight();
    boardLayer->removeAllChildren();
    bank->setGameState(GameStateIntro);
    bank->setScore(bank->getScore() - bank->getScoreLevel());
    bank->takeBackCoins(bank->getCoinsLevel());
    bank->setFromType(EnterRevive);
    bank->setGenerateRow(0);
    bank->setIsLevelInited(false);
    targetBadge.park();
    bonusLabel->setScaleX(1);
    bonusLabel->setOpacity(0);
    remainLabel->setOpacity(0);
    resetLevelFields();
    levelClearAniInit();
    // A tool armed before the level ended is not carried into the replay.
    if (bank->getIsBomb()) {
        bompOff();
    }
    offChangeColorItems();
    if (bank->getIsChangeColor()) {
        changeColorOff();
    }
}

// ---------------------------------------------------------------- praise of a large pop

void GamePlayLayer::updatePraise(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    EffectType type = bank->getEffectType();
    if (type == EffectNone) {
        return;
    }
    bank->addEffectKeepTimeNow(static_cast<int>(dt * 1000));
    if (bank->getEffectKeepTimeNow() <= bank->getEffectKeepTime() || praise.isShowing()) {
        return;
    }
    if (type >= EffectFish1 && type <= EffectFish5) {
        startPraise(type);
    }
    bank->setEffectType(EffectNone);
}

void GamePlayLayer::startPraise(EffectType type) {
    schedule([this](float elapsed) { PlayFishPaopao(elapsed); }, "PlayFishPaopao", 0.2f);
    praise.start(type, [this] { finishLargeEffect(); });
    const PraiseShow::Reward& reward = PraiseShow::rewardOf(type);
    BriagePlatform::playSoundEffect(reward.sound, false, false);
    generateCoins(reward.coinCount, reward.coinValue);
    VariableBank::sharedBank()->addCoinsLevel(reward.coinCount * reward.coinValue);
}

void GamePlayLayer::finishLargeEffect() {
    praise.finish();
    VariableBank::sharedBank()->setEffectType(EffectNone);
    unschedule("PlayFishPaopao");
}

// ---------------------------------------------------------------- coins in flight

void GamePlayLayer::generateCoins(int count, int value) {
    engine::Point target = VariableCell::sharedBank()->getCoinPosition();
    for (int i = 0; i < count; ++i) {
        CoinSprite* coin = CoinSprite::create();
        if (!coin) {
            continue;
        }
        coin->setCoins(value);
        coin->setPosition(clearBadgeCentre +
                          engine::Point(static_cast<float>(CommonFunction::random(-100, 100)),
                                        -50.0f + CommonFunction::random(-100, 100)));
        float flight = 1.5f - CommonFunction::random(-5, 5) / 10.0f;
        coin->runAction(engine::Sequence::create({
            engine::MoveBy::create(1, engine::Point(0, -3)),
            engine::MoveTo::create(flight, target),
            engine::CallFuncN::create([this](engine::Node* node) { coinReached(node); }),
        }));
        addChild(coin, 6);
    }
}

void GamePlayLayer::coinReached(engine::Node* coin) {
    if (auto* flying = dynamic_cast<CoinSprite*>(coin)) {
        VariableBank::sharedBank()->addCoinWillAdd(flying->getCoins());
    }
    coin->removeFromParent();
}

// ---------------------------------------------------------------- board snapshot

namespace {

std::string writablePathOf(const char* name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

void removeIfPresent(const char* name) {
    const std::string path = writablePathOf(name);
    if (engine::FileUtils::getInstance()->isFileExist(path) &&
        !engine::FileUtils::getInstance()->removeFile(path)) {
        engine::log("board snapshot %s could not be removed", name);
    }
}

}  // namespace

void GamePlayLayer::saveCells() {
    BoardSnapshot::writeCells(VariableCell::sharedBank()->getArrayCell(),
                              writablePathOf(BoardSnapshot::kCellFileName));
}

void GamePlayLayer::saveScores() {
    BoardSnapshot::saveScores(boardLayer, writablePathOf(BoardSnapshot::kScoreFileName));
}

bool GamePlayLayer::resetCells() {
    std::vector<engine::RefPtr<CellSprite>> cells;
    std::string why;
    if (!BoardSnapshot::readCells(writablePathOf(BoardSnapshot::kCellFileName), cells, why)) {
        engine::log("board snapshot %s cannot be used (%s); the level starts afresh",
                    BoardSnapshot::kCellFileName, why.c_str());
        return false;
    }
    // The file is the whole board: cells left from an earlier board in this run would break the
    // registry's order.
    VariableCell* registry = VariableCell::sharedBank();
    registry->clearCellSprites();
    bool won = VariableBank::sharedBank()->getGameState() == GameStateWon;
    for (const engine::RefPtr<CellSprite>& cell : cells) {
        registry->setCellSprite(cell);
        if (!won && cell->isVisible()) {
            boardLayer->addChild(cell, 1);
        }
    }
    return true;
}

bool GamePlayLayer::resetScores() {
    std::vector<engine::RefPtr<ScoreSprite>> scores;
    std::string why;
    if (!BoardSnapshot::readScores(writablePathOf(BoardSnapshot::kScoreFileName),
                                   VariableBank::sharedBank()->getScoresSnapshotStamp(), scores, why)) {
        engine::log("board snapshot %s cannot be used (%s); the board goes on without its pop-ups",
                    BoardSnapshot::kScoreFileName, why.c_str());
        VariableBank::sharedBank()->setIsBonusAdded(false);
        return false;
    }
    for (const engine::RefPtr<ScoreSprite>& score : scores) {
        score->scheduleUpdate();
        boardLayer->addChild(score, 3);
    }
    if (scores.empty()) {
        VariableBank::sharedBank()->setIsBonusAdded(false);
    }
    return true;
}

void GamePlayLayer::endRun() {
    VariableBank::sharedBank()->setIsPlayingGame(false);
    removeIfPresent(BoardSnapshot::kCellFileName);
    removeIfPresent(BoardSnapshot::kScoreFileName);
}

void GamePlayLayer::clearSprites() {
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        static_cast<CellSprite*>(object)->removeFromParent();
    }
}

void GamePlayLayer::continueSavedGame() {
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getGameState() == GameStateIntro) {
        // The level was about to start: it starts afresh.
        bank->setIsLevelInited(false);
        boardLayer->removeAllChildren();
        return;
    }
    int rowsBuilt = bank->getGenerateRow();
    if (bank->getGameState() == GameStateDropIn && (rowsBuilt < 0 || rowsBuilt > kBoardRows)) {
        engine::log("saved drop-in row %d is not a row of the board; the level starts afresh", rowsBuilt);
        restartLevelAfresh();
        return;
    }
    if (bank->getIsHandledClear() && bank->getGameState() != GameStateWon) {
        bonusLabel->setOpacity(255);
        remainLabel->setOpacity(255);
        remainLabel->setString(localized::formatInts("Remain", {bank->getRoundyRemain()}));
    }
    // A won level needs no board: its dialog comes back and the next level builds a new one.
    // Pop-ups that cannot be read cost only their flight: the board itself stays.
    bool restored = resetCells();
    if (restored) {
        resetScores();
    }
    if (!restored && bank->getGameState() != GameStateWon) {
        restartLevelAfresh();
        return;
    }
    if (!is100CellInNormal() && bank->isHitteTarget()) {
        targetBadge.showAtHome();
    }
}

void GamePlayLayer::restartLevelAfresh() {
    // An empty, uninitialised level of the same number: banners, a new board, the level's counters back to
    // their start. What the player has banked (score, coins) stays.
    VariableBank* bank = VariableBank::sharedBank();
    VariableCell::sharedBank()->clearCellSprites();
    boardLayer->removeAllChildren();
    bonusShown = false;
    targetBadge.park();
    bonusLabel->setOpacity(0);
    remainLabel->setOpacity(0);
    bank->setIsLevelInited(false);
    bank->setGenerateRow(0);
    bank->setFallControlKeepTime(0);
    bank->setFromType(EnterContinue);
    bank->scoreStepsLevel.clear();
    bank->coinsStepsLevel.clear();
    resetLevelFields();
    levelClearAniInit();
}
// ---------------------------------------------------------------- board generation

void GamePlayLayer::startGame() {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setLevel(0);
    bank->setScore(0);
    bank->setBombTimes(0);
    bank->setChangeColorTimes(0);
    bank->setUndoTimes(0);
    boardLayer->removeAllChildren();
    bank->setIsPlayingGame(true);
    nextLevel();
}

namespace {

// The dealer of the level being played.
BoardDealer levelDealer() {
    VariableBank* bank = VariableBank::sharedBank();
    return BoardDealer(bank->getLevel(), bank->getLevelSameReplaceRate());
}

}  // namespace

int GamePlayLayer::getRealCellType(int row, int column, int) {
    return VariableCell::sharedBank()->board().dealColour(row, column, levelDealer(),
                                                          SharedRandom::instance());
}

int GamePlayLayer::getIndex(int, int previous, float rate) {
    return levelDealer().draw(previous, rate, SharedRandom::instance());
}

bool GamePlayLayer::is100CellInNormal() const {
    return VariableCell::sharedBank()->board().allHundredIdle();
}

// ---------------------------------------------------------------- groups

bool GamePlayLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Point location = touch->getLocation();
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getGameState() != GameStatePlay) {
        return true;
    }
    groupSearch.clear();
    touchPoint = location;
    if (!tools.takeTap()) {
        tapBoard();
    }
    return true;
}

void GamePlayLayer::ccTouchMoved(engine::Touch*, engine::Event*) {}

void GamePlayLayer::tapBoard() {
    CellSprite* tapped = staticCellUnderTouch();
    bool wasSelected = false;
    if (tapped) {
        wasSelected = tapped->getIsSelected();
        groupSearch.growFrom(tapped);
        engine::Array* group = groupSearch.group();
        if (!VariableBank::sharedBank()->getIsDoubleClick() || wasSelected) {
            popSelectedGroup();
        } else {
            for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
                static_cast<CellSprite*>(object)->setIsSelected(false);
            }
            if (group->count() >= 2) {
                selectHint(static_cast<int>(group->count()));
            }
        }
    }
    if (!tapped || wasSelected) {
        groupSearch.clear();
    }
}

CellSprite* GamePlayLayer::staticCellUnderTouch() const {
    VariableCell* registry = VariableCell::sharedBank();
    return registry->spriteOf(registry->board().staticCellUnder(touchPoint.x, touchPoint.y));
}

void GamePlayLayer::findTouchCell() {
    if (CellSprite* cell = staticCellUnderTouch()) {
        groupSearch.selectOnly(cell);
    }
}

void GamePlayLayer::FindCanDecJewels(CellSprite* cell, CheckDirection, bool probe) {
    if (!probe) {
        groupSearch.growFrom(cell);
    }
}

int GamePlayLayer::checkThisJewels(CellSprite* neighbour, int colour, CheckDirection, bool) {
    return neighbour && neighbour->model().isStatic() && neighbour->getCellType() == colour ? 1 : 0;
}

int GamePlayLayer::FindCanDecJewelsAll() {
    return VariableCell::sharedBank()->board().probe();
}

bool GamePlayLayer::canClearUp(int remaining) {
    return remaining != 0 && FindCanDecJewelsAll() > 1;
}

void GamePlayLayer::ClearFindJewels() {
    groupSearch.deselect();
}

void GamePlayLayer::selectHint(int size) {
    BriagePlatform::playSoundEffect("select", false, false);
    std::string text = localized::formatInts("Blocks", {size, 5 * size * size, size * size});
    hintLabel->stopAllActions();
    hintLabel->setString(text);
    hintLabel->setOpacity(255);
    hintLabel->setScale(0.05f);
    hintLabel->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.2f, 0.75f), engine::DelayTime::create(2.0f),
                                  engine::FadeOut::create(1.0f)}));
    bool doubleTap = VariableBank::sharedBank()->getIsDoubleClick();
    for (engine::Ref* object : *groupSearch.group()) {
        auto* cell = static_cast<CellSprite*>(object);
        if (doubleTap) {
            cell->setIsSelected(true);
        } else {
            cell->setIsSelected();
        }
    }
}

void GamePlayLayer::popSelectedGroup() {
    VariableBank* bank = VariableBank::sharedBank();
    const int size = static_cast<int>(groupSearch.group()->count());
    if (size > bank->getBestPopLevel()) {
        bank->setBestPopLevel(size);
    }
    if (size <= 1) {
        return;
    }
    bank->increaseSteps();
    const BoardModel::Pop pop = VariableCell::sharedBank()->board().pop(
        groupSearch.models(), bank->getSteps(), SharedRandom::instance());
    groupSearch.take(pop.order);
    if (!bank->getIsDoubleClick()) {
        selectHint(size);
    }
    bank->setScoreWillAddFrameNow(0);
    bank->setScoreWillAddFrame(0);
    bank->addScoreLevel(pop.points);
    bank->scoreStepsLevel.push_back(pop.points);
    showTotalLabel(pop);
    bookPraise(size);
}

void GamePlayLayer::showTotalLabel(const BoardModel::Pop& pop) {
    ScoreLSprite* total = ScoreLSprite::create();
    total->setThisScore(engine::String::createWithFormat("%d", pop.points)->getString(),
                        engine::Point(pop.totalX, pop.totalY + 32), pop.totalY + 82, pop.lastScoreTime + 100);
    total->scheduleUpdate();
    addChild(total, 6);
}

void GamePlayLayer::bookPraise(int size) {
    VariableBank* bank = VariableBank::sharedBank();
    const BoardModel::Praise praise = BoardModel::praiseFor(size);
    // Booked before this praise takes the place of one still waiting.
    bank->bookMoveCoins(praise.coins);
    if (praise.effect != EffectNone) {
        bank->setEffectType(praise.effect);
        bank->setEffectKeepTimeNow(0);
        bank->setEffectKeepTime(praise.keepTime);
    }
}

// ---------------------------------------------------------------- play loop

void GamePlayLayer::update(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    switch (bank->getGameState()) {
        case GameStateIntro:
            if (!bank->getIsLevelInited()) {
                bank->setIsLevelInited(true);
                startBanners();
            }
            break;
        case GameStateDropIn:
            updateDropIn(dt);
            break;
        case GameStatePlay:
            updatePlay(dt);
            break;
        case GameStateWon:
            if (screenReady) {
                exitGame();
                addDialog(WinLayer::create(1), kWinTag);
            }
            break;
        default:
            break;
    }
}

void GamePlayLayer::startBanners() {
    float stageY = stageBanner->getPositionY();
    float targetY = targetBanner->getPositionY();
    stageBanner->runAction(engine::Sequence::create({
        engine::EaseOut::create(engine::MoveTo::create(0.3f, engine::Point(160, stageY)), 3.0f),
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([this] { toBlink(); }),
        engine::DelayTime::create(1.8f),
        engine::EaseIn::create(engine::MoveTo::create(0.3f, engine::Point(-160, stageY)), 3.0f),
        engine::CallFunc::create([this] { toGameStateStart(); }),
    }));
    targetBanner->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.3f),
        engine::EaseOut::create(engine::MoveTo::create(0.3f, engine::Point(160, targetY)), 3.0f),
        engine::DelayTime::create(1.5f),
        engine::EaseIn::create(engine::MoveTo::create(0.3f, engine::Point(-160, targetY)), 3.0f),
    }));
}

void GamePlayLayer::updateDropIn(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getGenerateRow() != kBoardRows) {
        HandJewelsAndPosition(dt);
    }
    VariableCell* registry = VariableCell::sharedBank();
    registry->updateCellSprites(dt);
    if (is100CellInNormal()) {
        bank->setGameState(GameStatePlay);
    }
}

void GamePlayLayer::HandJewelsAndPosition(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getGenerateRow() > kBoardRows - 1) {
        bank->plusGenerateRow();
        return;
    }
    if (!(bank->getFallControlKeepTime() > 0.1f)) {
        bank->addFallControlKeepTime(dt);
        return;
    }
    VariableCell* registry = VariableCell::sharedBank();
    int row = bank->getGenerateRow();
    if (row < 0) {
        // Only a damaged progress file gets here; build the board from its first row.
        row = 0;
        bank->setGenerateRow(0);
    }
    for (int column = 0; column < kBoardColumns; ++column) {
        // A replay re-drops the level's own cells. So does a continued replay whose drop-in was cut short:
        // its registry already holds the cells of the rows still to come, and new cells on top of them would
        // never all stand.
        CellSprite* cell = registry->getCellSpriteArray(row, column);
        if (bank->getFromType() == EnterRevive || cell) {
            if (!cell) {
                continue;
            }
            setRoundy(cell, row, column);
            // Reset after the placement: a replayed cell drops from rest. Its record starts again at step 0,
            // so that undo can take the replayed level back to its start.
            cell->model().highlighted = false;
            cell->init();
            cell->resetStatus();
            cell->resetStepsInfo();
            cell->addSteps(row, column, 0);
        } else {
            cell = CellSprite::create(static_cast<CellType>(getRealCellType(row, column, kCellColourCount)));
            if (!cell) {
                continue;
            }
            setRoundy(cell, row, column);
            cell->setTag(row * kBoardColumns + column);
            cell->model().tag = cell->getTag();
            registry->setCellSprite(cell);
        }
        if (cell->getParent()) {
            cell->removeFromParentAndCleanup(false);
        }
        boardLayer->addChild(cell, 1);
    }
    bank->plusGenerateRow();
    bank->setFallControlKeepTime(0);
}

void GamePlayLayer::setRoundy(CellSprite* cell, int row, int column) {
    BoardModel::dropIn(cell->model(), row, column, static_cast<float>(visibleHeight + 96),
                       SharedRandom::instance());
    cell->show();
}

void GamePlayLayer::updatePlay(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    VariableCell* registry = VariableCell::sharedBank();
    bool busy = false;
    releaseFallingCells(busy);
    bank->addLevelPassTime(dt);
    checkTargetReached();
    int remaining = registry->updateCellSprites(dt);
    if (!bank->getIsHandledClear() && remaining < kBoardCells) {
        const bool moving = !busy && registry->board().startSlides();
        if (groupSearch.anyMemberMoving()) {
            ClearFindJewels();
        }
        if (!busy && !moving && !canClearUp(remaining) && bank->getEffectType() == EffectNone) {
            beginEndPhase(remaining);
        }
    }
    if (bank->getIsHandledClear()) {
        settleBonus(dt, remaining);
    }
    updatePraise(dt);
    countUpScore();
    countUpCoins();
}

void GamePlayLayer::releaseFallingCells(bool& busy) {
    busy = VariableCell::sharedBank()->board().releaseFalls() || busy;
}

// ---------------------------------------------------------------- level end

void GamePlayLayer::checkTargetReached() {
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getIsTargetCleared() || !bank->isHitteTarget() || bank->getSteps() <= 0) {
        return;
    }
    BriagePlatform::playSoundEffect("targetclear", false, false);
    bank->setIsTargetCleared(true);
    targetBadge.celebrate([this] { scaleTo(); });
}

void GamePlayLayer::scaleTo() {
    targetBadge.shrink();
}

void GamePlayLayer::beginEndPhase(int remaining) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsHandledClear(true);
    bank->setEffectKeepTime(0);
    bank->setEffectKeepTimeNow(0);
    bonusLabel->setScaleX(1);
    bonusLabel->setOpacity(255);
    bonusLabel->setString(localized::formatInts("Bonus", {kLevelBonus}));
    remainLabel->setOpacity(255);
    remainLabel->setString(localized::formatInts("Remain", {remaining}));
    // The last move's group hint has nothing more to say once the level is counted up.
    hintLabel->stopAllActions();
    hintLabel->setOpacity(0);
    bank->setRoundyRemain(remaining);
    VariableCell::sharedBank()->board().popRemaining(bank->getSteps());
}

void GamePlayLayer::PlayBonusAction() {
    bonusLabel->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.08f, 1.4f), engine::ScaleTo::create(0.12f, 1.1f)}));
}

void GamePlayLayer::settleBonus(float dt, int visibleCells) {
    VariableBank* bank = VariableBank::sharedBank();
    bonusLabel->setString(localized::formatInts("Bonus", {bank->getBonus()}));
    if (bank->getEffectType() != EffectNone || visibleCells != 0) {
        return;
    }
    int elapsedMs = static_cast<int>(dt * 1000);
    if (bank->getBonus() == kLevelBonus && bank->getEffectKeepTimeNow() <= 1299) {
        // A full bonus is shown for 1.3 s before it is paid.
        bank->addEffectKeepTimeNow(elapsedMs);
        return;
    }
    if (bank->getBonus() > 0) {
        if (!bonusShown) {
            bonusShown = true;
            bonusLabel->runAction(engine::Sequence::create({
                engine::ScaleTo::create(0.25f, 0.0f, 1.0f),
                engine::CallFunc::create([this] { startBonusScoreScale(); }),
            }));
            ScoreSprite* bonusScore = ScoreSprite::create(true);
            bonusScore->setThisScore(bank->getBonus(), engine::Point(160, 150));
            bonusScore->setScaleX(0);
            boardLayer->addChild(bonusScore, 3, kBonusScoreTag);
        }
        bank->addScoreLevel(bank->getBonus());
        bank->setIsBonusAdded(true);
        bank->setBonus(0);
    } else if (!bonusShown) {
        // Ten or more cells were left: the empty bonus is shown for 3 s.
        if (bank->getEffectKeepTimeNow() <= 2999) {
            bank->setIsBonusAdded(true);
            bank->addEffectKeepTimeNow(elapsedMs);
        } else {
            bank->setIsBonusAdded(false);
        }
    }
    if (bank->getScoreWillAdd() <= 0 && !bank->getIsBonusAdded() && screenReady) {
        exitGame();
        if (bank->isPassedLevel()) {
            addDialog(WinLayer::create(0), kWinTag);
        } else {
            loseGame();
        }
    }
}

void GamePlayLayer::startBonusScoreScale() {
    engine::Node* bonusScore = boardLayer->getChildByTag(kBonusScoreTag);
    if (!bonusScore) {
        return;
    }
    bonusScore->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.25f, 1.0f),
        engine::DelayTime::create(0.25f),
        engine::CallFuncN::create([this](engine::Node* node) { endBonusScoreScale(node); }),
    }));
}

void GamePlayLayer::endBonusScoreScale(engine::Node* node) {
    node->scheduleUpdate();
}

void GamePlayLayer::loseGame() {
    addDialog(LoseLayer::create(), kLoseTag);
}

void GamePlayLayer::addDialog(engine::Node* dialog, int tag) {
    dialogs_.open(dialog, tag, 3);
}

// ---------------------------------------------------------------- read-outs

void GamePlayLayer::countUpScore() {
    VariableBank* bank = VariableBank::sharedBank();
    if (ReadoutCountUp::stepScore(bank)) {
        scoreLabel->setString(decimal(bank->getScore()));
    }
}

void GamePlayLayer::countUpCoins() {
    VariableBank* bank = VariableBank::sharedBank();
    if (ReadoutCountUp::stepCoins(bank)) {
        showCoins();
    }
}
