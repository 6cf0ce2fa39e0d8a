#pragma once

#include <vector>

#include "Common/DialogStack.h"
#include "board/BoardEffects.h"
#include "board/BoardModel.h"
#include "board/BoardPlay.h"
#include "board/BoardTools.h"
#include "board/CellSprite.h"
#include "board/GameControls.h"
#include "board/GameHud.h"
#include "board/LevelEndFlow.h"
#include "board/PopAssets.h"
#include "board/PraiseShow.h"
#include "board/TargetBadge.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Array.h"
#include "engine/scene/Layer.h"
#include "state/EffectType.h"

namespace engine {
class Animation;
class LabelAtlas;
class LabelBMFont;
class Menu;
class MenuItemSprite;
class ParticleBatchNode;
class Scene;
class Sprite;
}  // namespace engine

// The game screen: the board layer with the cells, the head-up display, the tool buttons, the background, and
// the sprites that the level-end and praise effects animate. It takes the board's touches, runs the per-frame
// play loop (banners, drop-in, play, end phase, praise, count-ups) and offers the entry points the dialogs
// call back into (GameControls; it opens its dialogs through GameDialogs). It is the running scene's child
// with tag 1. The pieces with a job and state of their own live beside it: the board's rules are its model
// (BoardModel, in VariableCell), BoardPlay deals the rows and turns taps into picks and pops, GameHud shows
// the read-outs, LevelEndFlow counts a level's end, PraiseShow plays the praise of a large pop, TargetBadge
// marks a reached target and BoardTools runs the bomb, the colour change and undo.
class GamePlayLayer : public engine::Layer, public BoardEffects, public GameControls {
public:
    // Tags of the game screen in its scene, of the dialogs above it and of its own children.
    static constexpr int kTag = 1;
    static constexpr int kPauseTag = 2;
    static constexpr int kWinTag = 3;
    static constexpr int kLoseTag = 4;
    static constexpr int kGameOverTag = 5;
    static constexpr int kNoCoinTag = 6;
    static constexpr int kShopTag = 12;
    static constexpr int kHelpTag = 16;
    static constexpr int kConfirmTag = 20;
    static constexpr int kBoardLayerTag = 11;
    static constexpr int kHudMenuTag = 99;
    static constexpr int kToolHintTag = 50;
    static constexpr int kBonusScoreTag = LevelEndFlow::kBonusScoreTag;
    static constexpr int kBombFlameTag = 98;
    // Places on the board and the bonus a level starts with.
    static constexpr int kBoardRows = 10;
    static constexpr int kBoardColumns = 10;
    static constexpr int kBoardCells = kBoardRows * kBoardColumns;
    static constexpr int kLevelBonus = 2000;

    // A new scene holding a new game screen at z 0, tag 1; nothing when the screen cannot be built.
    static engine::Scene* scene();
    // A new game screen, set up by init(); nothing when init() fails.
    static GamePlayLayer* create();
    // The game screen of the running scene (its child with tag 1), or nothing.
    static GamePlayLayer* runningGamePlayLayer();

    ~GamePlayLayer() override;
    // Per-frame play loop, dispatched on the game state; dt in seconds.
    void update(float dt) override;
    // Builds the whole screen and starts or restores the game according to the entry type.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Closes the topmost dialog as its own close button would, or opens the pause dialog.
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    // The board's touch handler: taps are taken only while playing. Always claims the touch.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}

    // Starts the play loop and board touches, and enables the HUD menu (dialogs call it on closing).
    void enterGame();
    // Stops the play loop and board touches, and disables the HUD menu (dialogs call it on opening).
    void exitGame();
    // The pause button (the back key gives no sender: no click): stops the board and opens the pause dialog.
    void menuPauseCallback(engine::Ref* sender);
    // Rewrites the score and coin read-outs.
    void refreshScreen();
    void showCoins() override;
    // The opening slide of the target plate has finished.
    void GameScreenInited();
    // Ends the banners: the board starts dropping in.
    void toGameStateStart();
    // The coin button: does nothing.
    void buyCoins(engine::Ref*) {}

    // ---- Board generation ----
    // A new game from level 1.
    void startGame();
    // The colour of the new cell for (row, column), biased by the cells below and to the left.
    int getRealCellType(int row, int column, int colourCount);
    // A random colour that leans towards (levels 1-5) or away from (level 6 on) `previous`.
    int getIndex(int colourCount, int previous, float rate);
    // The registry holds 100 cells and every one of them is idle.
    bool is100CellInNormal() const;

    // ---- Groups ---- Makes the first static cell under the touch point the only member of the selected
    // group.
    void findTouchCell();
    // The group search from `cell` (the board's model finds the whole group at once; a probe only asks
    // whether any group is left).
    void FindCanDecJewels(CellSprite* cell, CheckDirection direction, bool probe);
    // Whether `neighbour` (may be nothing) stands still with colour `colour`: 1 when it does.
    int checkThisJewels(CellSprite* neighbour, int colour, CheckDirection direction, bool probe);
    // The size found by the any-group-left probe: 2 as soon as a group exists, 1 when every static cell is
    // alone, 0 without static cells.
    int FindCanDecJewelsAll();
    // Whether `remaining` is not 0 and a group of two or more is left.
    bool canClearUp(int remaining);
    // Deselects the selected group and empties it.
    void ClearFindJewels();
    // Shows the group hint (size, points, size squared) and highlights or selects the group.
    void selectHint(int size);

    // ---- Play loop ---- Drop-in pacing: one row every 0.1 s.
    void HandJewelsAndPosition(float dt);
    // Places `cell` above the board and starts its drop to (row, column).
    void setRoundy(CellSprite* cell, int row, int column);
    // Blinks the target read-out.
    void toBlink();
    // Ends the praise effect of a large pop.
    void finishLargeEffect();
    // One bubble burst behind the praise fish.
    void PlayFishPaopao(float);
    // One bubble burst at `point` (a popping cell).
    void addClearParitle(const engine::Point& point);
    // What the cells ask of the screen (BoardEffects): a popping cell's bubbles, the bonus read-out's bump.
    void popParticlesAt(float x, float y) override { addClearParitle(engine::Point(x, y)); }
    void bonusShareTaken() override { PlayBonusAction(); }

    // ---- Level end ---- Writes the level's read-outs and parks the banners off screen.
    void levelClearAniInit();
    // The next level with a new board.
    void nextLevel() override;
    // The current level again on the same board, taking back what the level earned.
    void reviveGame();
    // Shows the lose dialog.
    void loseGame();
    void scaleTo();
    void PlayBonusAction();
    void startBonusScoreScale();
    void endBonusScoreScale(engine::Node* node);

    // ---- Tools (BoardTools) ---- The tool buttons; no sender (a retry) plays no click.
    void bompBegin(engine::Ref* sender) { tools.bombButtonPressed(sender); }
    void changeColorBegin(engine::Ref* sender) { tools.colourButtonPressed(sender); }
    void undoStep(engine::Ref* sender) { tools.undoButtonPressed(sender); }
    // Accepted in the confirmation dialog: arm the bomb, open the colour choice, undo the last move.
    void doBomp() { tools.armBomb(); }
    void handleChangeColor() { tools.openColourChoice(); }
    void handleUndo() { tools.undoLastMove(); }

    // ---- What the dialogs may ask (GameControls) ----
    void newGame() override { startGame(); }
    void replayLevel() override { reviveGame(); }
    void leaveForMenu() override;
    void useTool(GameTool tool) override;
    void offerTool(GameTool tool) override;
    // The colour choices.
    void changeColorYellow(engine::Ref*) { tools.chooseColour(CellYellow); }
    void changeColorRed(engine::Ref*) { tools.chooseColour(CellRed); }
    void changeColorGreen(engine::Ref*) { tools.chooseColour(CellGreen); }
    void changeColorBlue(engine::Ref*) { tools.chooseColour(CellBlue); }
    void changeColorPink(engine::Ref*) { tools.chooseColour(CellPink); }
    void bompOff() { tools.bombOff(); }
    void changeColorOff() { tools.colourChangeOff(); }
    void offChangeColorItems() { tools.unmarkChoices(); }
    void hideColorItems() { tools.hideChoices(); }
    void bompPlay(CellSprite* cell) { tools.flyFlameTo(cell); }
    void bompPlayOver(engine::Node* cell) { tools.flameLanded(cell); }
    void changeColorEffect(const engine::Point& point) { tools.sparkleAt(point); }
    void changeColorEffectOver(engine::Node* node) { tools.sparkleOver(node); }
    void coinMinusPefect(int amount) { tools.showCharge(amount); }
    void coinMinusPefectOver(engine::Node* label) { tools.chargeShown(label); }
    void removeToolEmitter() { tools.removeToolHint(); }
    // Pays at once the praise coins still flying or counting up, and takes their sprites away (before a
    // replay takes the level's coins back, and before the game is saved or left).
    void landCoinsInFlight() { tools.landCoinsInFlight(); }

    // ---- Board snapshot ---- Write the snapshot files into the writable directory, replacing what was
    // there.
    void saveCells();
    void saveScores();
    // Rebuild the board and the score pop-ups from the snapshot files (BoardSnapshot says what a file
    // must hold). Each returns false, with one log line, when its file cannot be used; nothing of that file
    // is then restored. Without its cells the continue path starts the level afresh; without its
    // pop-ups the board goes on.
    bool resetCells();
    bool resetScores();
    // Removes every cell from the board layer.
    void clearSprites();
    // The run is over (a game over): nothing is left to continue, and the snapshot files go.
    void endRun() override;

    // ---- Pop-ups ---- Flies `count` coins worth `value` each to the coin read-out.
    void generateCoins(int count, int value);
    // A coin arrived: its value goes to the coin count-up.
    void coinReached(engine::Node* coin);
    // Shows `amount` coins already in the balance arriving: pictures fly to the coin read-out, which
    // takes them in as they land.
    void showCoinsArriving(int amount);

    // The dialogs open over the board: only the top one takes touches, and the board is live (play loop,
    // touches, HUD and tools) only while none is open.
    DialogStack& dialogs() { return dialogs_; }

    // Read access for the dialogs and tests.
    engine::Node* getBoardLayer() const { return boardLayer; }
    engine::Array* getSelectedGroup() const { return boardPlay.group().group(); }
    engine::LabelBMFont* getHintLabel() const { return boardPlay.hintLabel(); }
    engine::LabelBMFont* getBonusLabel() const { return levelEnd.bonusLabel(); }
    engine::LabelBMFont* getRemainLabel() const { return levelEnd.remainLabel(); }
    engine::LabelAtlas* getScoreLabel() const { return hud.scoreLabel(); }
    engine::LabelAtlas* getCoinsLabel() const { return hud.coinsLabel(); }
    engine::Sprite* getPraiseText() const { return praise.word(); }
    engine::Sprite* getClearText() const { return targetBadge.word(); }
    bool getScreenReady() const { return screenReady; }

protected:
    GamePlayLayer() = default;

private:
    void buildBackground(float width, float height);
    void buildButtons(const engine::Point& origin, float width, float height);
    void buildEffectSprites();
    void startOpeningSlide();
    void continueSavedGame();
    void restartLevelAfresh();
    void startBanners();
    void tapBoard();
    // The first static cell in registry order under the touch point, or nothing.
    CellSprite* staticCellUnderTouch() const;
    void popSelectedGroup();
    void updateDropIn(float dt);
    void updatePlay(float dt);
    void releaseFallingCells(bool& busy);
    void beginEndPhase(int remaining);
    void settleBonus(float dt, int visibleCells);
    void updatePraise(float dt);
    void startPraise(EffectType type);
    void checkTargetReached();
    void resetLevelFields();
    void addDialog(engine::Node* dialog, int tag);
    // The back key's part: closes `top` as its own close button would.

    engine::ParticleBatchNode* particleBatch = nullptr;
    engine::MenuItemSprite* colorToolItem = nullptr;
    engine::MenuItemSprite* bombToolItem = nullptr;
    engine::Layer* boardLayer = nullptr;
    engine::Point clearBadgeCentre;
    engine::Point clearBadgeHome;
    TargetBadge targetBadge;
    PopAssets popAssets;
    engine::Sprite* bgLight = nullptr;
    engine::RefPtr<engine::Animation> bgLightAnimation;
    PraiseShow praise;
    BoardPlay boardPlay;
    BoardTools tools;
    int visibleHeight = 0;
    bool screenReady = false;
    engine::Point touchPoint;
    engine::RefPtr<engine::Animation> waveAnimation;
    engine::Sprite* waveSprite = nullptr;
    engine::Menu* hudMenu = nullptr;
    engine::MenuItemSprite* coinButton = nullptr;
    GameHud hud;
    LevelEndFlow levelEnd;
    DialogStack dialogs_{this, [this](bool live) { live ? enterGame() : exitGame(); },
                         [](engine::Node* top) { closeByBack(top); }};
    // The back key on the top dialog: closes it as its own close button would.
    static void closeByBack(engine::Node* top);
};
