/*
 * Follows a level from its last pop to the dialog that closes it, and then to what the dialog's
 * callback does to the shared bank. It covers a won level, a lost one that counts down to game
 * over, and a replay. Dialogs are looked up by tag in the running scene and their callbacks are
 * called directly, so no button has to be hit.
 */
#include "BoardScenarioFixture.h"
#include "engine/scene/Scene.h"
#include "screens/GameOverLayer.h"
#include "screens/LoseLayer.h"
#include "screens/WinLayer.h"

TEST_F(BoardScenario, EndPhaseBonusByCellsLeft) {
    struct Case {
        const char* bottomRow;  // the rest of the board is yellow and pops in one group
        int left;
        int bonusPaid;
    };
    // Worked through: 100 popped give 50000 and end at 52000; 97 popped give 47045 and end at
    // 48865.
    const Case cases[] = {{"YYYYYYYYYY", 0, 2000}, {"RGBYYYYYYY", 3, 1820}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // Each case needs a fresh harness and game, because the checks below expect level 1 with
        // no earlier score.
        TearDown();
        SetUp();
        reachPlay();
        std::vector<std::string> rows(10, "YYYYYYYYYY");
        rows[9] = c.bottomRow;
        paint(rows);
        tapPlace(5, 5);
        int popped = 100 - c.left;
        // The level's points are credited by the tap itself, while the total that getScore()
        // returns rolls up over later frames.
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
        EXPECT_EQ(win->getStarCount(), 3);
        EXPECT_EQ(bank()->getBestStarsInLevel(1), 3);
    }
}

TEST_F(BoardScenario, LostLevelCountsDownToGameOverThenNewGame) {
    reachPlay();
    ASSERT_TRUE(loseWithOnePair());
    // Twenty points stay below level 1's target of 1000, so the level is lost.
    EXPECT_EQ(bank()->getScore(), 20);
    EXPECT_EQ(bank()->getCountDown(), 5);
    // The extra 0.05 s puts the check just past the third tick instead of on it: 5 - 3 = 2.
    harness->runSeconds(3.05f);
    EXPECT_EQ(bank()->getCountDown(), 2);
    ASSERT_TRUE(harness->runUntil(
        [this] { return harness->sceneChild(GamePlayLayer::kGameOverTag) != nullptr; }, 60 * 5));
    EXPECT_EQ(bank()->getHighestScore(), 20);
    // The game over dialog can open while the lose dialog is still in the scene, so the latter
    // gets time to go.
    harness->runSeconds(0.5f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr);
    auto* over = dynamic_cast<GameOverLayer*>(harness->sceneChild(GamePlayLayer::kGameOverTag));
    ASSERT_NE(over, nullptr);
    over->RePlayCallback(nullptr);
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
    // Read just before the replay, so the result does not depend on how far the coins have rolled.
    // The replay takes the 100 earned in this level and a further 20.
    int coins = bank()->getCoins();
    win->RePlayCallback(nullptr);
    EXPECT_EQ(bank()->getScore(), 0);
    EXPECT_EQ(bank()->getCoins(), coins - 20 - 100);
    EXPECT_EQ(bank()->getFromType(), EnterRevive);
    reachPlay();
    // The same board comes back in its present colours.
    EXPECT_EQ(cellMadeFor(3, 3)->getCellType(), CellYellow);
}
