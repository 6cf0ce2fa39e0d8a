/*
 * Plays level ends through to the dialogs that follow: wins with a set number of cells left, a
 * loss that runs on into game over, and a paid replay. Frames run until a flag or dialog turns up,
 * and then the bank's totals are compared. The frame counts given to runUntil are upper limits, so
 * a level that stalls fails an assertion instead of hanging the run.
 */
#include "BoardScenarioFixture.h"
#include "engine/scene/Scene.h"
#include "screens/GameOverLayer.h"
#include "screens/LoseLayer.h"
#include "screens/WinLayer.h"

TEST_F(BoardScenario, EndPhaseBonusByCellsLeft) {
    // The bonus ends at 2000 less 20 times the square of the cells left, 0 from ten cells on; a pop of
    // more than 19 earns a star, and so do 3 cells left or fewer.
    struct Case {
        const char* bottomRow;  // the rest of the board is yellow and pops in one group
        const char* secondRow;
        int left;
        int bonusPaid;
        int stars;
    };
    const Case cases[] = {
        {"YYYYYYYYYY", "YYYYYYYYYY", 0, 2000, 3}, {"RYYYYYYYYY", "YYYYYYYYYY", 1, 1980, 3},
        {"RGBYYYYYYY", "YYYYYYYYYY", 3, 1820, 3}, {"RGBPYYYYYY", "YYYYYYYYYY", 4, 1680, 2},
        {"RGBPRGBPRY", "YYYYYYYYYY", 9, 380, 2},  {"RGBPRGBPRG", "YYYYYYYYYY", 10, 0, 2},
        {"RGBPRGBPRG", "PYYYYYYYYY", 11, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The fixture is rebuilt by hand so that each case starts a new game: the total can equal
        // the level's score below only if it began at zero.
        TearDown();
        SetUp();
        reachPlay();
        std::vector<std::string> rows(10, "YYYYYYYYYY");
        rows[9] = c.bottomRow;
        rows[8] = c.secondRow;
        paint(rows);
        tapPlace(5, 5);
        int popped = 100 - c.left;
        // The pop's points are in the level's score right after the tap, before any bonus. With 3
        // cells left, 97 popped give 5 * 97 * 97 = 47045, and the win dialog later finds 47045 +
        // 1820 = 48865.
        EXPECT_EQ(bank()->getScoreLevel(), 5 * popped * popped);
        ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsHandledClear(); }, 60 * 20));
        EXPECT_EQ(bank()->getRoundyRemain(), c.left);
        ASSERT_TRUE(harness->runUntil(
            [this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; }, 60 * 30));
        EXPECT_EQ(bank()->getScoreLevel(), 5 * popped * popped + c.bonusPaid);
        EXPECT_EQ(bank()->getScore(), bank()->getScoreLevel());
        EXPECT_EQ(bank()->getGameState(), GameStateWon);
        auto* win = dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag));
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->getStarCount(), c.stars);
        EXPECT_EQ(bank()->getBestStarsInLevel(1), c.stars);
    }
}

TEST_F(BoardScenario, LostLevelCountsDownToGameOverThenNewGame) {
    reachPlay();
    ASSERT_TRUE(loseWithOnePair());
    EXPECT_EQ(bank()->getScore(), 20);
    EXPECT_EQ(bank()->getCountDown(), 5);
    // Three one-second ticks, with 0.05 s over so that the third has passed: 5 becomes 2.
    harness->runSeconds(3.05f);
    EXPECT_EQ(bank()->getCountDown(), 2);
    ASSERT_TRUE(harness->runUntil(
        [this] { return harness->sceneChild(GamePlayLayer::kGameOverTag) != nullptr; }, 60 * 5));
    EXPECT_EQ(bank()->getHighestScore(), 20);
    harness->runSeconds(0.5f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr);
    auto* over = dynamic_cast<GameOverLayer*>(harness->sceneChild(GamePlayLayer::kGameOverTag));
    ASSERT_NE(over, nullptr);
    over->RePlayCallback(nullptr);
    // No frame runs between the callback and these checks, so the reset has to happen inside the
    // call.
    EXPECT_EQ(bank()->getLevel(), 1);
    EXPECT_EQ(bank()->getScore(), 0);
    EXPECT_EQ(bank()->getGameState(), GameStateIntro);
    reachPlay();
}

TEST_F(BoardScenario, ReplayTakesBackTheLevelsPointsAndCoins) {
    reachPlay();
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    bank()->setCoins(100);
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; },
                                  60 * 40));
    EXPECT_EQ(bank()->getCoinsLevel(), 100);
    auto* win = dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag));
    ASSERT_NE(win, nullptr);
    int coins = bank()->getCoins();
    win->RePlayCallback(nullptr);
    EXPECT_EQ(bank()->getScore(), 0);
    // The replay charges 20 and takes back the 100 coins that the 100-cell pop earned in this
    // level.
    EXPECT_EQ(bank()->getCoins(), coins - 20 - 100);
    EXPECT_EQ(bank()->getFromType(), EnterRevive);
    reachPlay();
    // The same board comes back in its present colours.
    EXPECT_EQ(cellMadeFor(3, 3)->getCellType(), CellYellow);
}
