/*
 * Runs the game screen: it builds the layers, buttons and read-outs, then starts a new game or
 * restores the saved one. Each frame it acts on the game state held in the shared bank, from the
 * banners through the drop-in of the cells to play and the end of the level. Touches reach the
 * board only during play, and an armed tool gets them first. The work itself is handed to helpers
 * for the board, tools, praise, level end and read-outs, which share the bank and the cell
 * registry. Updates and input stop while the screen is left and before a level's result is shown.
 */
#include "board/GamePlayLayer.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/SpriteHelper.h"
#include "board/BoardGrid.h"
#include "board/CoinSprite.h"
#include "board/FrameSprite.h"
#include "board/GameDialogs.h"
#include "board/SavedBoard.h"
#include "board/SharedRandom.h"
#include "board/VariableCell.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "state/VariableBank.h"

namespace {

engine::MenuItemSprite* buttonOf(const char* normal, const char* selected,
                                 std::function<void(engine::Ref*)> callback) {
    return engine::MenuItemSprite::create(FrameSprite::create(normal), FrameSprite::create(selected),
                                          std::move(callback));
}

}  // namespace

// The layer goes in under kTag as a direct child of the scene, which is how runningGamePlayLayer()
// finds it again.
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

// Gives nothing when no scene runs or when the running one has no game layer under kTag.
GamePlayLayer* GamePlayLayer::runningGamePlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GamePlayLayer*>(scene->getChildByTag(kTag)) : nullptr;
}

GamePlayLayer::~GamePlayLayer() = default;

// The order of the parts matters. The board needs boardLayer and visibleHeight; the read-outs need
// the placed buttons; the badge and the praise need the two badge positions, one of which comes
// from the read-outs. The level is started or restored last, when everything it touches exists.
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
    boardPlay.build(this, boardLayer, visibleHeight);
    buildButtons(origin, visible.width, visible.height);
    particleBatch =
        engine::ParticleBatchNode::create(VariableCell::sharedBank()->getPngFile("blue_particle"), 500);
    addChild(particleBatch, 2);
    // The pause button is the first child of hudMenu because buildButtons() lists it first; the
    // plates are placed below it.
    hud.build(this, hudMenu->getChildren().front(), coinButton);
    clearBadgeHome = hud.targetHome();

    levelEnd.build(this, boardLayer);
    levelClearAniInit();

    clearBadgeCentre = engine::Point(visible.width * 0.5f + origin.x, visible.height * 0.5f + origin.y + 50);
    engine::LabelBMFont* hintLabel = boardPlay.hintLabel();
    hintLabel->setPosition(visible.width * 0.5f + origin.x, 380);
    float scorePlateHome = VariableCell::sharedBank()->getScorePosition().y;
    // On tall screens the hint moves halfway up to the score plate, provided the gap is over 60
    // points: with the plate at 700 it goes to 540. This reads the score position that hud.build()
    // has just registered.
    if (director->getFrameSize().height > 960 && scorePlateHome - 380 > 60) {
        hintLabel->setPositionY((380 + scorePlateHome) / 2);
    }
    buildEffectSprites();
    startOpeningSlide();

    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsPlayingGame(true);
    // Any other entry type starts no level here; the state in the bank stays as it is.
    if (bank->getFromType() == EnterContinue) {
        continueSavedGame();
    } else if (bank->getFromType() == EnterNewGame) {
        startGame();
    }
    // The amount is taken only after the level is set up, so the read-out is first filled and then
    // holds these coins back. An amount of zero shows nothing.
    showCoinsArriving(bank->takeCoinsToShowArriving());
    // The tool flags live in the shared bank and not in this layer, so a new screen may find one
    // still set; it must open with no tool armed.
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
    // The sprite shows its first frame in any case; only the movement depends on the animation
    // having been made.
    if (waveAnimation) {
        waveSprite->runAction(engine::RepeatForever::create(engine::Animate::create(waveAnimation)));
    }
    addChild(waveSprite, 1);
    engine::Sprite* background = FrameSprite::create("bg_beijing.png");
    background->setAnchorPoint(engine::Point(0, 0));
    // Centres the picture vertically, cutting the overhang equally at top and bottom: a height of
    // 1136 on a screen of 960 gives -88. The truncation keeps the offset on a whole point.
    background->setPosition(0, -std::trunc((background->getContentSize().height - height) * 0.5f));
    addChild(background, 0);
}

// Everything is placed from the pause button outwards: the tool plate to its left, the colour tool
// on the plate, then the bomb to the right of the colour tool and undo to its left. The order of
// the statements follows from that.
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

    hudMenu = engine::Menu::create({pause, coin, colorToolItem, bombToolItem, undo});
    // With the menu at the origin, button positions are also layer positions. The read-outs rely
    // on this when they use the buttons' places for sprites added to the screen.
    hudMenu->setPosition(0, 0);
    addChild(hudMenu, 7, kHudMenuTag);
    tools.build(this, &targetBadge, bombToolItem, colorToolItem);
    tools.showToolHint(plate);
}

// Both badge positions must be set before this, since they are handed on here.
void GamePlayLayer::buildEffectSprites() {
    targetBadge.build(this, clearBadgeCentre, clearBadgeHome);
    praise.build(this, clearBadgeCentre);
}

// Until the slide has ended screenReady stays false, and a won level's dialog waits for it.
void GamePlayLayer::startOpeningSlide() {
    hud.slideIn([this] { GameScreenInited(); });
}

void GamePlayLayer::onEnter() {
    engine::Layer::onEnter();
    // The cells report their effects to this layer only while it is on stage; onExit() takes it
    // out again so that no cell calls a layer that has left.
    CellSprite::setEffects(this);
    setKeypadEnabled(true);
    // Back from a pushed scene (the daily bonus) the board stays still under a dialog that is open.
    if (dialogs_.empty()) {
        enterGame();
    }
}

void GamePlayLayer::onExit() {
    // Updates and touches stop before the cells lose their effects receiver.
    exitGame();
    CellSprite::setEffects(nullptr);
    engine::Layer::onExit();
}

// The counterpart of exitGame(): what one switches on the other switches off, so a change to
// either belongs in both. Touches are not swallowed and stay available to other receivers.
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
    // The back key comes here with no sender and so makes no click.
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    if (GameDialogs* dialogs = GameDialogs::installed()) {
        addDialog(dialogs->pause(*this), kPauseTag);
    }
}

void GamePlayLayer::keyBackClicked() {
    // The top dialog closes as its own close button would; with none open the game pauses.
    if (!dialogs_.back()) {
        menuPauseCallback(nullptr);
    }
}

void GamePlayLayer::closeByBack(engine::Node* top) {
    GameDialogs* dialogs = GameDialogs::installed();
    // A dialog the maker does not recognise, or any dialog when no maker is installed, is simply
    // dismissed.
    if (!dialogs || !dialogs->closeByBack(top)) {
        DialogStack::dismiss(top);
    }
}

void GamePlayLayer::refreshScreen() {
    hud.showScore();
    showCoins();
}

void GamePlayLayer::showCoins() {
    hud.showCoins();
}

void GamePlayLayer::showCoinsArriving(int amount) {
    hud.showCoinsArriving(this, clearBadgeCentre, amount);
}

void GamePlayLayer::GameScreenInited() {
    screenReady = true;
}

void GamePlayLayer::toGameStateStart() {
    VariableBank::sharedBank()->setGameState(GameStateDropIn);
}

void GamePlayLayer::toBlink() {
    hud.blinkTarget();
}

void GamePlayLayer::addClearParitle(const engine::Point& point) {
    engine::ParticleSystem* bubbles = engine::ParticleSystem::create(PopAssets::kBubblesFile);
    if (!bubbles || !particleBatch) {
        return;
    }
    // Bubbles already released keep their place on the screen and do not follow the emitter.
    bubbles->setPositionType(engine::ParticleSystem::PositionType::Free);
    // Nobody keeps a pointer to the emitter, so it has to remove itself when it has finished.
    bubbles->setAutoRemoveOnFinish(true);
    bubbles->setPosition(point);
    particleBatch->addChild(bubbles, 0, engine::Node::kInvalidTag);
}

void GamePlayLayer::PlayFishPaopao(float) {
    praise.addBubbles();
}

void GamePlayLayer::levelClearAniInit() {
    hud.showLevel();
}

// Puts the counters of one level back to their start; level number, total score and coin balance
// are left alone. Callers change the level first, and read what the old level earned first too,
// because those amounts are zeroed here. levelClearAniInit() follows it so that the read-outs show
// the new target.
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
    boardPlay.group().clear();
    bank->setBonus(kLevelBonus);
    bank->setIsBonusAdded(false);
    bank->setLevelPassTime(0);
    bank->setRoundyRemain(0);
    bank->setColorRemainLevel(0);
    bank->setBigWin(0);
}

// Also starts the first level, after startGame() has put the level to 0. The state goes back to
// the intro with the level marked as not begun, so the next update() plays the banners and then a
// new board drops in.
void GamePlayLayer::nextLevel() {
    VariableBank* bank = VariableBank::sharedBank();
    targetBadge.park();
    levelEnd.hide();
    bank->goNextLevel();
    bank->setIsLevelInited(false);
    bank->setGenerateRow(0);
    VariableCell::sharedBank()->clearCellSprites();
    bank->scoreStepsLevel.clear();
    bank->coinsStepsLevel.clear();
    resetLevelFields();
    // The best level only grows: a new game from level 1 does not lower it.
    if (bank->getMaxLevel() < bank->getLevel()) {
        bank->setMaxLevel(bank->getLevel());
    }
    levelClearAniInit();
    tools.disarm();
    boardPlay.hintLabel()->setOpacity(0);
}

void GamePlayLayer::reviveGame() {
    VariableBank* bank = VariableBank::sharedBank();
    // The level's praise coins still on their way arrive first, so that what the replay takes back is
    // what was paid.
    landCoinsInFlight();
    boardLayer->removeAllChildren();
    bank->setGameState(GameStateIntro);
    // The earnings must be taken back before resetLevelFields() zeroes them: a score of 3200 with
    // 1200 from this level goes back to 2000.
    bank->setScore(bank->getScore() - bank->getScoreLevel());
    bank->takeBackCoins(bank->getCoinsLevel());
    // The entry type marks this as a replay, which reviveGame() alone sets in this class.
    bank->setFromType(EnterRevive);
    bank->setGenerateRow(0);
    bank->setIsLevelInited(false);
    targetBadge.park();
    levelEnd.hide(true);
    resetLevelFields();
    levelClearAniInit();
    // A tool armed before the level ended is not carried into the replay.
    tools.disarm();
}

// ---------------------------------------------------------------- praise of a large pop

void GamePlayLayer::updatePraise(float dt) {
    praise.advance(dt);
}

void GamePlayLayer::startPraise(EffectType type) {
    praise.begin(type);
}

void GamePlayLayer::finishLargeEffect() {
    praise.end();
}

void GamePlayLayer::generateCoins(int count, int value) {
    praise.flyCoins(count, value);
}

void GamePlayLayer::coinReached(engine::Node* coin) {
    PraiseShow::coinArrived(coin);
}

// ---------------------------------------------------------------- board snapshot

void GamePlayLayer::saveCells() {
    SavedBoard::saveCells();
}

void GamePlayLayer::saveScores() {
    SavedBoard::saveScores(boardLayer);
}

bool GamePlayLayer::resetCells() {
    return SavedBoard::restoreCells(boardLayer);
}

bool GamePlayLayer::resetScores() {
    return SavedBoard::restoreScores(boardLayer);
}

// Clearing the playing flag and dropping the saved board belong together, so that the ended run
// leaves nothing to continue.
void GamePlayLayer::endRun() {
    VariableBank::sharedBank()->setIsPlayingGame(false);
    SavedBoard::forget();
}

void GamePlayLayer::clearSprites() {
    SavedBoard::takeCellsOff();
}

// Takes up a game from the state in the bank. An intro starts over, a bad drop-in row or an
// unreadable board restarts the level, and a won level goes on without its board. Otherwise the
// cells and pop-ups come back and update() carries on in the saved state.
void GamePlayLayer::continueSavedGame() {
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getGameState() == GameStateIntro) {
        // The level was about to start: it starts afresh.
        bank->setIsLevelInited(false);
        boardLayer->removeAllChildren();
        return;
    }
    int rowsBuilt = bank->getGenerateRow();
    // updateDropIn() stops dealing only when the row equals kBoardRows, so a count beyond it must
    // not get through.
    if (bank->getGameState() == GameStateDropIn && (rowsBuilt < 0 || rowsBuilt > kBoardRows)) {
        engine::log("saved drop-in row %d is not a row of the board; the level starts afresh", rowsBuilt);
        restartLevelAfresh();
        return;
    }
    // The game was left while the level's end was being counted; the counting display returns with
    // the saved number of remaining cells.
    if (bank->getIsHandledClear() && bank->getGameState() != GameStateWon) {
        levelEnd.showCounting(bank->getRoundyRemain());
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
    // The celebration was for the moment the target was reached, so the badge goes straight to its
    // resting place. A full board with every cell idle shows no badge.
    if (!is100CellInNormal() && bank->isHitteTarget()) {
        targetBadge.showAtHome();
    }
}

void GamePlayLayer::restartLevelAfresh() {
    // An empty, uninitialised level of the same number: banners, a new board, the level's counters back to
    // their start. What the player has banked (score, coins) stays.
    VariableBank* bank = VariableBank::sharedBank();
    // The registry lets go of its cells as well as the layer, so the new board does not start
    // among partly restored ones.
    VariableCell::sharedBank()->clearCellSprites();
    boardLayer->removeAllChildren();
    targetBadge.park();
    levelEnd.hide();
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
    // nextLevel() moves on from here, so 0 makes the game begin at level 1.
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

// Each call draws from the shared random stream, so an extra call changes the colours dealt after
// it.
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
    // The touch is still claimed outside play, but it leaves the selected group and touchPoint
    // untouched.
    if (bank->getGameState() != GameStatePlay) {
        return true;
    }
    boardPlay.group().clear();
    touchPoint = location;
    // An armed tool has first claim on the tap; only a tap it does not take goes to the board.
    // touchPoint is set before either of them runs.
    if (!tools.takeTap()) {
        tapBoard();
    }
    return true;
}

void GamePlayLayer::tapBoard() {
    boardPlay.tap(touchPoint);
}

CellSprite* GamePlayLayer::staticCellUnderTouch() const {
    return boardPlay.standingCellAt(touchPoint);
}

void GamePlayLayer::findTouchCell() {
    // A touch beside any standing cell leaves the group as it was.
    if (CellSprite* cell = staticCellUnderTouch()) {
        boardPlay.group().selectOnly(cell);
    }
}

void GamePlayLayer::FindCanDecJewels(CellSprite* cell, CheckDirection, bool probe) {
    // A probing call must not alter the group; only a real search grows it.
    if (!probe) {
        boardPlay.group().growFrom(cell);
    }
}

int GamePlayLayer::checkThisJewels(CellSprite* neighbour, int colour, CheckDirection, bool) {
    // Gives 1 only for a cell that exists, stands still and has the wanted colour; a missing
    // neighbour at the board's edge counts as 0.
    return neighbour && neighbour->model().isStatic() && neighbour->getCellType() == colour ? 1 : 0;
}

int GamePlayLayer::FindCanDecJewelsAll() {
    return VariableCell::sharedBank()->board().probe();
}

bool GamePlayLayer::canClearUp(int remaining) {
    // With no cells left the board is not searched at all. A probe result of 1 is not enough to go
    // on, since a lone cell is no group.
    return remaining != 0 && FindCanDecJewelsAll() > 1;
}

void GamePlayLayer::ClearFindJewels() {
    boardPlay.group().deselect();
}

void GamePlayLayer::selectHint(int size) {
    boardPlay.showHint(size);
}

void GamePlayLayer::popSelectedGroup() {
    boardPlay.popGroup();
}

// ---------------------------------------------------------------- play loop

void GamePlayLayer::update(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    switch (bank->getGameState()) {
        case GameStateIntro:
            if (!bank->getIsLevelInited()) {
                // The flag is set as the banners start, because the state stays at the intro until
                // their last callback; without it they would start again every frame.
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
                // Stopping the updates first makes sure the dialog is opened once and not on every
                // frame.
                exitGame();
                addDialog(GameDialogs::installed() ? GameDialogs::installed()->levelWon(*this, 1) : nullptr,
                          kWinTag);
            }
            break;
        default:
            break;
    }
}

void GamePlayLayer::startBanners() {
    hud.playBanners([this] { toBlink(); }, [this] { toGameStateStart(); });
}

void GamePlayLayer::updateDropIn(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    // Rows are dealt before the cells move, so a new row takes part in this frame's movement.
    if (bank->getGenerateRow() != kBoardRows) {
        HandJewelsAndPosition(dt);
    }
    VariableCell* registry = VariableCell::sharedBank();
    registry->updateCellSprites(dt);
    // Play begins only when the whole board is full and idle, so no tap can reach a cell that is
    // still dropping.
    if (is100CellInNormal()) {
        bank->setGameState(GameStatePlay);
    }
}

void GamePlayLayer::HandJewelsAndPosition(float dt) {
    boardPlay.dealRows(dt);
}

void GamePlayLayer::setRoundy(CellSprite* cell, int row, int column) {
    boardPlay.dropIn(cell, row, column);
}

// The order within the frame counts. Falls are released first, then the cells move and are
// counted, and slides start only if nothing was falling. The level can end only when nothing falls
// or slides, no group is left and no praise is running. Praise and rolling read-outs go on while
// the end is counted.
void GamePlayLayer::updatePlay(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    VariableCell* registry = VariableCell::sharedBank();
    bool busy = false;
    releaseFallingCells(busy);
    bank->addLevelPassTime(dt);
    checkTargetReached();
    int remaining = registry->updateCellSprites(dt);
    // A full board is not examined, so a level cannot end before something has been popped.
    if (!bank->getIsHandledClear() && remaining < kBoardCells) {
        const bool moving = !busy && registry->board().startSlides();
        // A selected group is dropped as soon as one of its cells moves, because its cells may no
        // longer be neighbours.
        if (boardPlay.group().anyMemberMoving()) {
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
    hud.countUp();
}

void GamePlayLayer::releaseFallingCells(bool& busy) {
    // releaseFalls() stands first so that it runs even when `busy` is already true; the other way
    // round || would skip it.
    busy = VariableCell::sharedBank()->board().releaseFalls() || busy;
}

// ---------------------------------------------------------------- level end

void GamePlayLayer::checkTargetReached() {
    VariableBank* bank = VariableBank::sharedBank();
    // The celebration comes once a level, and only after at least one step has been made. The flag
    // is cleared by resetLevelFields(), so a replay can celebrate again.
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

// Decides the likely dialog in advance so that its preparation can be spread over the frames of
// the count.
void GamePlayLayer::beginEndPhase(int remaining) {
    VariableBank* bank = VariableBank::sharedBank();
    // Scores still counting up and the end bonus only add: a level already at its target is won.
    const bool won =
        static_cast<long long>(bank->getScore()) + bank->getScoreWillAdd() + BoardGrid::endBonus(remaining) >=
        bank->getLevelTargetScore();
    GameDialogs* dialogs = GameDialogs::installed();
    // Without a dialog maker the step list is empty and the count runs without preparation.
    levelEnd.begin(remaining, dialogs ? dialogs->levelEndSteps(won) : std::vector<std::function<void()>>());
    // The last move's group hint has nothing more to say once the level is counted up.
    boardPlay.hideHint();
}

void GamePlayLayer::PlayBonusAction() {
    levelEnd.bump();
}

// Called every frame of the count. Once there is an outcome the updates stop before the dialog
// opens, so the outcome is acted on a single time. screenReady is passed along so that the flow
// knows whether the opening slide has finished.
void GamePlayLayer::settleBonus(float dt, int visibleCells) {
    const LevelEndFlow::Outcome outcome = levelEnd.settle(dt, visibleCells, screenReady);
    if (outcome == LevelEndFlow::Outcome::Counting) {
        return;
    }
    exitGame();
    if (outcome == LevelEndFlow::Outcome::Lost) {
        loseGame();
    } else if (GameDialogs* dialogs = GameDialogs::installed()) {
        // The 0 tells the dialog that the level was counted to its end; update() passes 1 for a
        // cleared board.
        addDialog(dialogs->levelWon(*this, 0), kWinTag);
    }
}

void GamePlayLayer::startBonusScoreScale() {
    levelEnd.growBonusScore();
}

void GamePlayLayer::endBonusScoreScale(engine::Node* node) {
    node->scheduleUpdate();
}

void GamePlayLayer::loseGame() {
    if (GameDialogs* dialogs = GameDialogs::installed()) {
        addDialog(dialogs->levelLost(*this), kLoseTag);
    }
}

void GamePlayLayer::addDialog(engine::Node* dialog, int tag) {
    dialogs_.open(dialog, tag, 3);
}

// ---------------------------------------------------------------- what the dialogs may ask

void GamePlayLayer::leaveForMenu() {
    landCoinsInFlight();
    saveCells();
    saveScores();
    clearSprites();
}

// Goes straight to the tool because the price has been agreed, whereas offerTool() takes the path
// of a button press.
void GamePlayLayer::useTool(GameTool tool) {
    tools.use(tool);
}

void GamePlayLayer::offerTool(GameTool tool) {
    tools.press(tool);
}
