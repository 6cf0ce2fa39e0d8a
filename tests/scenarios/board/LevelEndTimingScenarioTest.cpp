#include "BoardScenarioFixture.h"
#include "engine/text/LabelBMFont.h"
#include "screens/LoseLayer.h"
#include "screens/WinLayer.h"

namespace {

// Frames of the virtual clock in `ms` milliseconds.
int framesIn(float ms) {
    return static_cast<int>(ms / (1000.0f / 60.0f));
}

}  // namespace

TEST_F(BoardScenario, ThreeCellsLeftPopInTurnAndEatIntoTheBonus) {
    reachPlay();
    std::vector<std::string> rows(10, "YYYYYYYYYY");
    rows[9] = "RGBYYYYYYY";
    paint(rows);
    tapPlace(5, 5);
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsHandledClear(); }, 60 * 20));
    EXPECT_EQ(screen()->getRemainLabel()->getOpacity(), 255);
    // The n-th cell leaves at 300 + 200 n ms; the bonus read-out follows.
    const int expectedBonus[] = {1980, 1920, 1820};
    int elapsed = 0;
    for (int n = 1; n <= 3; ++n) {
        int due = framesIn(300 + 200 * n);
        harness->runFrames(due - 1 - elapsed);
        EXPECT_NE(cellMadeFor(0, n - 1)->getParent(), nullptr) << "cell " << n << " left early";
        harness->runFrames(2);
        elapsed = due + 1;
        EXPECT_EQ(cellMadeFor(0, n - 1)->getParent(), nullptr) << "cell " << n << " still on the board";
        EXPECT_EQ(bank()->getBonus(), expectedBonus[n - 1]);
    }
    // The decision waits for the bonus pop-up and the read-out.
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsBonusAdded(); }, 120));
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
    ASSERT_TRUE(
        harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; }, 600));
    EXPECT_EQ(bank()->getScoreWillAdd(), 0);
    EXPECT_EQ(bank()->getScore(), 5 * 97 * 97 + 1820);
}

TEST_F(BoardScenario, NoCellLeftShowsTheFullBonusForOneAndAHalfSecondsBeforePayingIt) {
    reachPlay();
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    tapPlace(5, 5);
    ASSERT_TRUE(
        harness->runUntil([this] { return bank()->getIsHandledClear() && visibleCells() == 0; }, 60 * 20));
    const int shown = static_cast<int>(harness->frame());
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getBonus() == 0; }, 60 * 5));
    // 1.3 s counted in whole milliseconds of 1/60 s frames (16 each): paid on the 82nd frame or so.
    const int waited = static_cast<int>(harness->frame()) - shown;
    EXPECT_GE(waited, 80);
    EXPECT_LE(waited, 84);
    EXPECT_EQ(bank()->getScoreLevel(), 5 * 100 * 100 + 2000);
}

TEST_F(BoardScenario, TwelveCellsLeftPayNothingAndTheLevelEndsThreeSecondsLater) {
    reachPlay();
    std::vector<std::string> rows(10, "YYYYYYYYYY");
    rows[9] = "RGRGRGRGRG";
    rows[8] = "BPYYYYYYYY";
    paint(rows);
    tapPlace(5, 5);
    EXPECT_EQ(bank()->getBestPopLevel(), 88);
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsHandledClear(); }, 60 * 20));
    EXPECT_EQ(bank()->getRoundyRemain(), 12);
    ASSERT_TRUE(harness->runUntil([this] { return visibleCells() == 0; }, 60 * 5));
    EXPECT_EQ(bank()->getBonus(), 0);
    int lastGone = static_cast<int>(harness->frame());
    ASSERT_TRUE(
        harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; }, 600));
    int waited = static_cast<int>(harness->frame()) - lastGone;
    // 3 s counted in whole milliseconds of 1/60 s frames (16 each), plus the frame that hides the
    // last cell.
    EXPECT_GE(waited, 188);
    EXPECT_LE(waited, 192);
    EXPECT_EQ(bank()->getScoreLevel(), 5 * 88 * 88);
    // A largest pop above 19 but twelve cells left: two stars.
    EXPECT_EQ(dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag))->getStarCount(), 2);
}

// The same won level (one star: a largest pop of 19 and more than three cells left) against a stored
// best above it, which must stay, and one below it, which must be raised to this game's.
TEST_F(BoardScenario, BestScoreAndStarsAreOnlyRaised) {
    struct Case {
        int storedScore;
        int storedStars;
        bool raised;
    };
    for (const Case& c : {Case{999999, 3, false}, Case{100, 0, true}}) {
        SCOPED_TRACE(c.storedScore);
        TearDown();
        SetUp();
        bank()->setLevel(1);
        bank()->setBestScoreInLevel(c.storedScore);
        bank()->setBestStarsInLevel(c.storedStars);
        reachPlay();
        // Pink fills the bottom row and nine places of the next; above, four colours that never touch
        // their own kind.
        std::vector<std::string> rows;
        for (int row = 9; row >= 0; --row) {
            std::string line;
            for (int column = 0; column < 10; ++column) {
                bool pink = row == 0 || (row == 1 && column < 9);
                line += pink ? 'P' : "YRGB"[(2 * row + column) % 4];
            }
            rows.push_back(line);
        }
        paint(rows);
        tapPlace(0, 0);
        EXPECT_EQ(bank()->getBestPopLevel(), 19);
        ASSERT_TRUE(harness->runUntil(
            [this] {
                return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr ||
                       harness->sceneChild(GamePlayLayer::kLoseTag) != nullptr;
            },
            60 * 60));
        auto* win = dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag));
        ASSERT_NE(win, nullptr) << "1805 points and more pass level 1's target of 1000";
        EXPECT_EQ(win->getStarCount(), 1);
        const int levelScore = bank()->getScoreLevel();
        EXPECT_GE(levelScore, 5 * 19 * 19);
        EXPECT_EQ(bank()->getBestScoreInLevel(1), c.raised ? levelScore : c.storedScore);
        EXPECT_EQ(bank()->getBestStarsInLevel(1), c.raised ? 1 : c.storedStars);
    }
}

TEST_F(BoardScenario, TapsOutsidePlayChangeNothing) {
    // Banners, then drop-in: taps are ignored.
    tapPlace(0, 0);
    harness->runSeconds(3.5f);
    ASSERT_EQ(bank()->getGameState(), GameStateDropIn);
    tapPlace(0, 0);
    EXPECT_EQ(bank()->getSteps(), 0);
    EXPECT_EQ(bank()->getBestPopLevel(), 0);
    reachPlay();
    // A lone cell raises the best pop level to 1 and nothing else.
    std::vector<std::string> rows = {"RGBPYRGBPY", "GBPYRGBPYR", "BPYRGBPYRG", "PYRGBPYRGB", "YRGBPYRGBP",
                                     "RGBPYRGBPY", "GBPYRGBPYR", "BPYRGBPYRG", "PYRGBPYRGB", "YRGBPYRGBP"};
    paint(rows);
    EXPECT_EQ(screen()->FindCanDecJewelsAll(), 1);
    tapPlace(4, 4);
    EXPECT_EQ(bank()->getBestPopLevel(), 1);
    EXPECT_EQ(bank()->getSteps(), 0);
    // Nothing left to pop and nothing popped yet: the level waits.
    harness->runSeconds(1);
    EXPECT_FALSE(bank()->getIsHandledClear());
}

TEST_F(BoardScenario, BackKeyClosesTheLevelDialogs) {
    reachPlay();
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; },
                                  60 * 40));
    harness->pressBack();
    EXPECT_EQ(bank()->getLevel(), 2);
    EXPECT_EQ(bank()->getGameState(), GameStateIntro);
    harness->runSeconds(0.5f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
    reachPlay();
}

TEST_F(BoardScenario, BackKeySkipsTheLoseCountdownThenLeavesForTheMenu) {
    reachPlay();
    ASSERT_TRUE(loseWithOnePair());
    harness->pressBack();
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kGameOverTag), nullptr);
    EXPECT_GT(bank()->getCountDown(), 0);
    harness->runSeconds(0.5f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr);
    harness->pressBack();
    harness->runFrames(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kTag), nullptr);
    EXPECT_NE(harness->runningScene(), nullptr);
}
