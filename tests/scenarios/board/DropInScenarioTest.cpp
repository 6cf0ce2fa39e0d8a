#include "BoardScenarioFixture.h"
#include "screens/WinLayer.h"

TEST_F(BoardScenario, RowsDropInSevenFramesApartAndStopAtTen) {
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getGameState() == GameStateDropIn; }, 60 * 5));
    std::vector<int> rowFrames;
    int lastRow = bank()->getGenerateRow();
    for (int frame = 0; frame < 120; ++frame) {
        harness->runFrames(1);
        if (bank()->getGenerateRow() != lastRow) {
            lastRow = bank()->getGenerateRow();
            rowFrames.push_back(frame);
        }
    }
    ASSERT_EQ(rowFrames.size(), 10u);
    // Seven frames gather the 0.1 s; the eighth spawns the row and adds no time.
    for (std::size_t i = 1; i < rowFrames.size(); ++i) {
        EXPECT_EQ(rowFrames[i] - rowFrames[i - 1], 8);
    }
    EXPECT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 100u);
    // The cell made for (5, 5) is the one whose score label is marked.
    EXPECT_TRUE(cellMadeFor(5, 5)->getIsTen());
    EXPECT_FALSE(cellMadeFor(5, 4)->getIsTen());
    reachPlay();
    EXPECT_EQ(bank()->getGenerateRow(), 10);
}

TEST_F(BoardScenario, SelectionIsDroppedWhenItsCellsStartToFall) {
    bank()->setIsDoubleClick(true);
    reachPlay();
    std::vector<std::string> rows = noGroups();
    // A pink pair at the bottom of column 0 and a green pair above it.
    rows[9][0] = rows[8][0] = 'P';
    rows[7][0] = rows[6][0] = 'G';
    rows[9][1] = 'Y';
    rows[8][1] = 'R';
    rows[7][1] = 'Y';
    rows[6][1] = 'R';
    rows[5][0] = 'Y';
    paint(rows);
    // Select the green pair, then a lone tap outside the board keeps it selected.
    tapPlace(2, 0);
    ASSERT_EQ(cellMadeFor(2, 0)->getActionState(), StateSelected);
    harness->tap(160, 20);
    EXPECT_EQ(cellMadeFor(2, 0)->getActionState(), StateSelected);
    // Select and pop the pink pair under it: the green cells fall and lose the selection.
    tapPlace(0, 0);
    tapPlace(0, 0);
    EXPECT_EQ(cellMadeFor(0, 0)->getActionState(), StateDisappearing);
    ASSERT_TRUE(
        harness->runUntil([this] { return cellMadeFor(2, 0)->getActionState() == StateFalling; }, 120));
    EXPECT_EQ(screen()->getSelectedGroup()->count(), 0u);
    settle();
    EXPECT_EQ(cellMadeFor(2, 0)->getRow(), 0);
    EXPECT_EQ(cellMadeFor(2, 0)->getActionState(), StateIdle);
}

TEST_F(BoardScenario, ReplayedCellsStartTheirRecordAgainAtStepZero) {
    reachPlay();
    EXPECT_NE(cellMadeFor(4, 4)->getStepsInfo()->objectForKey("step_4_4_0"), nullptr);
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; },
                                  60 * 40));
    bank()->setCoins(100);
    dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag))->RePlayCallback(nullptr);
    reachPlay();
    EXPECT_EQ(bank()->getSteps(), 0);
    // The old level's record is gone; the new one starts at the cell's place, for undo to return to.
    EXPECT_EQ(cellMadeFor(4, 4)->getStepsInfo()->count(), 1u);
    EXPECT_NE(cellMadeFor(4, 4)->getStepsInfo()->objectForKey("step_4_4_0"), nullptr);
}
