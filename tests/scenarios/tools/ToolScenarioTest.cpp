/*
 * Plays the bomb, the colour change and the undo on a real game screen and checks their prices,
 * charges and effects on the board. Each test sets a known purse, buys through the confirmation
 * dialog, taps places or undoes moves, and reads the outcome from the bank, the cells and the
 * scene's children. Later tests cover the dialog for lacking coins and the ways out of it. Places
 * count rows from the bottom, while painted rows are listed from the top, so place (0, 0) is
 * rows[9][0].
 */
#include "ToolScenarioFixture.h"

#include "screens/NoCoinLayer.h"
#include "screens/RateLayer.h"

namespace {

// Indexed by CellType, as is the list of picked frames below: the order of both must follow the
// enumerator values, or a test would press another colour than the one it checks.
const char* const kChoiceFrames[] = {"yellow.png", "red.png", "green.png", "blue.png", "pink.png"};
const char* const kPickedFrames[] = {"yellow_on.png", "red_on.png", "green_on.png", "blue_on.png",
                                     "pink_on.png"};

// The price goes with the square of the uses: 100, 400 and 900 for the first three bombs. Starting
// from 5000 coins, the balance runs 4900, 4500, 3600.
TEST_F(ToolScenario, BombPriceGrowsAcrossLevelsAndStartsAgainInANewGame) {
    bank()->setCoins(5000);
    int coins = 5000;
    for (int price : {100, 400, 900}) {
        buyTool("item_boom.png", price);
        ASSERT_TRUE(bank()->getIsBomb());
        tapPlace(0, 0);
        coins -= price;
        EXPECT_EQ(bank()->getCoins(), coins) << "charged at the tap";
        finishMove();
        EXPECT_FALSE(bank()->getIsBomb()) << "disarmed once the flame has landed";
        EXPECT_EQ(visibleCells(), 99);
        EXPECT_EQ(bank()->getScoreLevel(), 0) << "a bombed cell earns nothing";
        // Moves on without clearing the board, so that each bomb is used on a different level
        // while the count of uses carries over.
        screen()->nextLevel();
        reachPlay();
        settle();
    }
    EXPECT_EQ(bank()->getBombTimes(), 3);
    screen()->startGame();
    reachPlay();
    settle();
    // Fills the purse again so that the check rests on the price alone: buyTool fails unless the
    // confirmation shows 100, the price of a first use.
    bank()->setCoins(5000);
    buyTool("item_boom.png", 100);
}

// Accepting the confirmation arms the bomb but takes no coins, so the balance has to stay at 1000
// through a tap off the board and through disarming.
TEST_F(ToolScenario, ArmedBombWaitsOnEmptyPlacesAndDisarmsForFree) {
    bank()->setCoins(1000);
    buyTool("item_boom.png", 100);
    EXPECT_NE(screen()->getChildByTag(GamePlayLayer::kBombFlameTag), nullptr) << "the flame shows";
    harness->tap(160, 20);  // below the board
    EXPECT_TRUE(bank()->getIsBomb());
    EXPECT_EQ(bank()->getCoins(), 1000);
    EXPECT_EQ(bank()->getSteps(), 0);
    press("item_boom_on.png");  // the button toggles
    EXPECT_FALSE(bank()->getIsBomb());
    EXPECT_EQ(screen()->getChildByTag(GamePlayLayer::kBombFlameTag), nullptr);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
    EXPECT_EQ(bank()->getCoins(), 1000);
    EXPECT_EQ(visibleCells(), 100);
}

// The purse holds exactly one bomb. The second tap comes three frames after the first, and must
// neither charge, count a step nor remove a cell: 99 cells remain, not 98.
TEST_F(ToolScenario, OneBombBlastsOneCellEvenWhenTheBoardIsTappedAgainWhileTheFlameFlies) {
    paint(boardWithSparePair());
    bank()->setCoins(100);
    buyTool("item_boom.png", 100);
    tapPlace(0, 0);
    harness->runFrames(3);
    tapPlace(5, 5);  // a lone cell, while the flame is still on its way to the first one
    EXPECT_EQ(bank()->getCoins(), 0) << "one use, one charge";
    EXPECT_EQ(bank()->getBombTimes(), 1);
    EXPECT_EQ(bank()->getSteps(), 1);
    finishMove();
    EXPECT_EQ(visibleCells(), 99);
    EXPECT_FALSE(bank()->getIsBomb());
    EXPECT_EQ(screen()->getChildByTag(GamePlayLayer::kBombFlameTag), nullptr);
}

TEST_F(ToolScenario, ColourChangeRepaintsAnotherColourOnlyAndClosesTheChoice) {
    paint(boardWithSparePair());
    bank()->setCoins(1000);
    // The colour is read from the painted cell, not written into the test. The board has no groups
    // on the left, so (0, 1) is sure to have another colour and can be repainted to this one.
    const CellType own = cellMadeFor(0, 0)->getCellType();
    buyTool("item_color.png", 200);
    EXPECT_TRUE(bank()->getIsChangeColor());
    // The choice button shows the same frame as the cells of its colour. It is drawn after them,
    // so the last match is the button, where the first would be a cell.
    pressLast(kChoiceFrames[own]);
    EXPECT_EQ(bank()->getColorTag(), own);
    tapPlace(0, 0);  // already that colour
    EXPECT_EQ(bank()->getCoins(), 1000);
    EXPECT_EQ(bank()->getColorTag(), own) << "the choice stays open";
    EXPECT_EQ(bank()->getSteps(), 0);

    tapPlace(0, 1);
    EXPECT_EQ(cellMadeFor(0, 1)->getCellType(), own);
    EXPECT_EQ(bank()->getCoins(), 800);
    EXPECT_EQ(bank()->getChangeColorTimes(), 1);
    EXPECT_EQ(bank()->getSteps(), 1);
    EXPECT_FALSE(bank()->getIsChangeColor());
    EXPECT_EQ(bank()->getColorTag(), CellNone);
    EXPECT_TRUE(showsCharge("/200"));

    // Picking the chosen colour again clears the choice: taps pop groups again, the buttons stay.
    buyTool("item_color.png", 800);
    // The second change costs 800 and the purse holds exactly 800, so the confirmation opens.
    // Clearing the choice before a cell is repainted leaves all of it in place.
    pressLast(kChoiceFrames[own]);
    pressLast(kPickedFrames[own]);
    EXPECT_EQ(bank()->getColorTag(), CellNone);
    EXPECT_TRUE(bank()->getIsChangeColor());
    tapPlace(0, 0);  // (0, 0) and (0, 1) now make a pair
    EXPECT_EQ(bank()->getCoins(), 800);
    EXPECT_EQ(bank()->getSteps(), 2);
}

// Each pair earns 5 + 15 = 20 points, so two moves make 40 and each undo takes off 20. The undos
// cost 50 and then 200, which brings 1000 coins to 950 and then 750.
TEST_F(ToolScenario, UndoTakesBackOneMoveAtATimeEachDearer) {
    std::vector<std::string> rows = boardWithSparePair();
    rows[9][0] = rows[9][1];  // a pair in the bottom row
    rows[0][4] = rows[0][5];  // and one in the top row
    paintAsDealt(rows);
    std::vector<CellType> before;
    for (int index = 0; index < 100; ++index) {
        // Colours are kept under row * 10 + column, so index 94 is row 9, column 4. The loop at
        // the end uses the same numbering to check colour and place together.
        before.push_back(static_cast<CellType>(cellMadeFor(index / 10, index % 10)->getCellType()));
    }
    tapPlace(0, 0);
    finishMove();
    // The first pop lowers columns 0 and 1 alone, so the second pair still lies in the top row at
    // columns 4 and 5.
    tapPlace(9, 4);
    finishMove();
    ASSERT_EQ(bank()->getSteps(), 2);
    ASSERT_EQ(bank()->getScore(), 40);
    bank()->setCoins(1000);
    buyTool("item_redo.png", 50);
    EXPECT_EQ(bank()->getSteps(), 1);
    EXPECT_EQ(bank()->getCoins(), 950);
    EXPECT_EQ(bank()->getScore(), 20);
    finishMove();
    buyTool("item_redo.png", 200);
    EXPECT_EQ(bank()->getSteps(), 0);
    EXPECT_EQ(bank()->getCoins(), 750);
    EXPECT_EQ(bank()->getScore(), 0);
    EXPECT_EQ(bank()->getUndoTimes(), 2);
    EXPECT_EQ(bank()->getUndoTimesAll(), 2);
    finishMove();
    EXPECT_EQ(visibleCells(), 100);
    for (int index = 0; index < 100; ++index) {
        CellSprite* cell = cellMadeFor(index / 10, index % 10);
        EXPECT_EQ(cell->getCellType(), before[index]) << index;
        EXPECT_EQ(cell->getRow() * 10 + cell->getCol(), index) << "back at its place";
    }
    // Nothing left to take back: no dialog, no charge.
    press("item_redo.png");
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_EQ(bank()->getCoins(), 750);
}

TEST_F(ToolScenario, UndoWorksOnAReplayedLevelAsOnANewOne) {
    // A level lost and bought back: the same cells drop in again.
    ASSERT_TRUE(loseWithOnePair());
    bank()->setCoins(1000);
    harness->runSeconds(0.3f);
    press("buy_replay.png");
    ASSERT_TRUE(harness->runUntil([this] { return visibleCells() == 100; }, 60 * 10));
    reachPlay();
    settle();
    std::vector<std::string> rows = boardWithSparePair();
    // Joins the two cells at the bottom left. The other pair, at the top right, stays on the
    // board, so popping this one does not end the level before the undo.
    rows[9][1] = rows[9][0];  // the pair again, and a spare one that keeps the level going
    paint(rows);
    tapPlace(0, 0);
    finishMove();
    ASSERT_EQ(visibleCells(), 98);
    // Exactly the 20 points of this pair: the replayed level has started from a score of 0.
    ASSERT_EQ(bank()->getScore(), 20);
    buyTool("item_redo.png", 50);
    finishMove();
    EXPECT_EQ(visibleCells(), 100) << "the pair is back";
    for (int column : {0, 1}) {
        CellSprite* cell = cellMadeFor(0, column);
        EXPECT_TRUE(cell->isCellVisible()) << column;
        EXPECT_EQ(cell->getRow() * 10 + cell->getCol(), column) << "at its place";
    }
    EXPECT_EQ(bank()->getScore(), 0);
    // The 1000 coins have paid 500 for the replay and 50 for the undo.
    EXPECT_EQ(bank()->getCoins(), 450);
}

TEST_F(ToolScenario, UndoWhileThePointsOfTheMoveAreStillOnTheirWayTakesBackNoMoreThanTheyBring) {
    // Three yellows in the bottom row: 5 + 15 + 25 points, handed out cell by cell as they burst.
    std::vector<std::string> rows = boardWithSparePair();
    rows[9][1] = rows[9][2] = rows[9][0];
    // The undo is asked for at different stages of the burst. The frames that buyTool spends on
    // opening and accepting the dialog come on top of these.
    for (int framesBeforeUndo : {1, 10, 20, 40}) {
        SCOPED_TRACE(framesBeforeUndo);
        paintAsDealt(rows);
        // The loop plays the same board four times within one SetUp, so score, steps and both
        // per-step lists are emptied by hand. Otherwise the earlier rounds would count in the
        // checks below.
        bank()->setScore(0);
        bank()->setScoreLevel(0);
        bank()->setSteps(0);
        bank()->scoreStepsLevel.clear();
        bank()->coinsStepsLevel.clear();
        tapPlace(0, 0);
        ASSERT_EQ(bank()->scoreStepsLevel.back(), 45);
        harness->runFrames(framesBeforeUndo);
        bank()->setCoins(1000);
        // With the use count back at zero each round's undo costs 50 again; left alone, the second
        // would cost 200 and fail the price check.
        bank()->setUndoTimes(0);
        buyTool("item_redo.png", 50);
        finishMove();
        EXPECT_EQ(bank()->getScore(), 0);
        EXPECT_EQ(bank()->getScoreLevel(), 0);
        EXPECT_EQ(bank()->getScoreWillAdd(), 0);
        EXPECT_EQ(visibleCells(), 100);
    }
}

TEST_F(ToolScenario, UndoOfAPraisedPopEmptiesAShortPurseAndLetsTheBadgePlayAgain) {
    // The two left columns in red: 20 cells, 2000 points (past the 1000 target) and 36 praise coins.
    std::vector<std::string> rows = boardWithSparePair();
    for (std::string& line : rows) {
        line[0] = line[1] = 'R';
    }
    // Breaks the red in the third column at rows 2 and 7 from the bottom, so that the group is the
    // two full columns and no more: 20 cells, worth 5 * 20 * 20 = 2000 points.
    rows[9 - 2][2] = rows[9 - 7][2] = 'Y';  // the red neighbours in the third column
    paintAsDealt(rows);
    tapPlace(0, 0);
    finishMove();
    ASSERT_EQ(bank()->coinsStepsLevel.back(), 36);
    ASSERT_TRUE(bank()->getIsTargetCleared());
    // The undo also takes back the 36 praise coins, but after its price just 20 are left. The
    // balance stops at 0, and the charge label shows what was really taken: 50 + 20 = 70.
    bank()->setCoins(70);  // 20 left after the undo's 50
    buyTool("item_redo.png", 50);
    EXPECT_EQ(bank()->getCoins(), 0) << "never below zero";
    EXPECT_TRUE(showsCharge("/70"));
    EXPECT_FALSE(bank()->getIsTargetCleared());
    EXPECT_EQ(screen()->getClearText()->getPosition(), engine::Point(1000, 1000)) << "the badge is parked";
    finishMove();
    // The undo has restored the same 20 cells, so the same tap passes the target a second time.
    tapPlace(0, 0);
    finishMove();
    EXPECT_TRUE(bank()->getIsTargetCleared()) << "the badge celebrates again";
}

TEST_F(ToolScenario, UndoOfAPraisedPopBeforeItsCoinsArriveTakesBackWhatTheyWouldBring) {
    // The 20-cell red pop of 36 praise coins, undone while the praise waits to begin, while its coins fly
    // and once they are in: with 70 coins before the coins come, 20 are left each time.
    std::vector<std::string> rows = boardWithSparePair();
    for (std::string& line : rows) {
        line[0] = line[1] = 'R';
    }
    rows[9 - 2][2] = rows[9 - 7][2] = 'Y';
    // At 0 seconds no frame runs before the undo; by 6 seconds all 36 coins are in, and 70 + 36 -
    // 50 - 36 leaves 20. In between, the coins that have landed are taken back and the rest must
    // not arrive.
    for (float secondsBeforeUndo : {0.0f, 2.2f, 6.0f}) {
        SCOPED_TRACE(secondsBeforeUndo);
        paintAsDealt(rows);
        bank()->setSteps(0);
        bank()->scoreStepsLevel.clear();
        bank()->coinsStepsLevel.clear();
        bank()->setUndoTimes(0);
        tapPlace(0, 0);
        // Set after the tap, so that whatever the purse gains from here on is praise, which is how
        // the arrived coins are measured below.
        bank()->setCoins(70);
        ASSERT_EQ(bank()->coinsStepsLevel.back(), 36);
        harness->runSeconds(secondsBeforeUndo);
        const int arrived = bank()->getCoins() - 70;
        buyTool("item_redo.png", 50);
        finishMove();
        // Praise that the undo failed to cancel would pay out during this wait and lift the
        // balance above 20.
        harness->runSeconds(6);  // long enough for any praise to play out
        finishMove();
        EXPECT_EQ(bank()->getCoins(), 20) << arrived << " of the praise had reached the balance";
        EXPECT_EQ(bank()->getEffectType(), EffectNone);
    }
}

TEST_F(ToolScenario, ShortOfCoinsOpensTheLackingDialogWithTheToolsPrice) {
    struct Case {
        const char* button;
        int coins;
        int price;
        NoCoinsEnterType type;
    };
    const Case cases[] = {
        {"item_boom.png", 99, 100, NoCoinsFromBomb},
        {"item_color.png", 150, 200, NoCoinsFromChangeColor},
        {"item_redo.png", 49, 50, NoCoinsFromUndo},
    };
    // Undo opens no dialog while there is no move to take back, so one is played first. It also
    // accounts for the first of the two steps counted at the end.
    playAMoveToUndo();
    for (const Case& c : cases) {
        bank()->setCoins(c.coins);
        press(c.button);
        auto* lacking = dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag);
        ASSERT_NE(lacking, nullptr) << c.button;
        EXPECT_EQ(lacking->getFromType(), c.type);
        EXPECT_EQ(bank()->getNotEnoughCoin(), c.price);
        // The message must name both numbers, the price and the balance, for example 100 and 99
        // for the bomb.
        EXPECT_NE(NoCoinLayer::message().find(std::to_string(c.price)), std::string::npos);
        EXPECT_NE(NoCoinLayer::message().find(std::to_string(c.coins)), std::string::npos);
        // Lets the dialog finish opening before its button is pressed; the second wait lets it
        // finish closing.
        harness->runSeconds(0.7f);
        press("btn_bplay.png");
        harness->runSeconds(0.7f);
        EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr) << c.button;
        EXPECT_FALSE(bank()->getIsBomb());
        EXPECT_FALSE(bank()->getIsChangeColor());
        EXPECT_EQ(bank()->getCoins(), c.coins);
    }
    EXPECT_TRUE(bank()->getIsToolUsed()) << "the first press ended the tool hint";
    EXPECT_EQ(screen()->getChildByTag(GamePlayLayer::kToolHintTag), nullptr);
    // The board takes taps again.
    tapPlace(9, 8);
    EXPECT_EQ(bank()->getSteps(), 2);
}

TEST_F(ToolScenario, EnoughCoinsOnClosingRetriesTheTool) {
    bank()->setCoins(99);
    press("item_boom.png");
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    // Raises the purse past the bomb's price of 100 while the dialog is open. Closing it must look
    // at the balance anew, and not go by the 99 coins it opened with.
    bank()->setCoins(150);  // coins that came in meanwhile
    harness->runSeconds(0.7f);
    press("btn_bplay.png");
    harness->runSeconds(0.7f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr) << "the bomb is offered again";
}

TEST_F(ToolScenario, RatingFromTheLackingDialogPaysAndTheDialogClosesByItself) {
    bank()->setIsRated(false);
    bank()->setCoins(0);
    press("item_boom.png");
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    press("btn_rate2.png");
    ASSERT_NE(harness->sceneChild(RateLayer::kTag), nullptr);
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr) << "it waits beneath";
    // Calls the rating button's handler directly, without going through a tap.
    dialog<RateLayer>(RateLayer::kTag)->RateUsCallback(nullptr);
    EXPECT_EQ(bank()->getCoins(), 1000);
    // Nothing is pressed here: the lacking dialog has to notice the 1000 coins and close within
    // this second.
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr) << "the reward covers the price";
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr) << "and the bomb is offered again";

    // Rated once, the dialog offers no rating.
    press("btn_close.png");
    // Empties the purse again, so that the same lacking dialog opens and the missing rate button
    // is down to the rating already given.
    bank()->setCoins(0);
    press("item_boom.png");
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_FALSE(harness->tapFrame("btn_rate2.png"));
}

}  // namespace
