/*
 * Steps cell sprites by hand through update(seconds) and checks where they stand, what state they
 * reach and which records they keep. The tests start from restingCell, which puts a motionless
 * cell on a plain node. A test then gives the cell an end place, a pop time or a selection and
 * counts the frames until the state changes. The bonus and the step number live in the shared
 * VariableBank, so a test that depends on one sets it first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/CellSprite.h"
#include "engine/data/String.h"
#include "engine/scene/Node.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CellSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<GameHarness>();
        board = engine::Node::create();
        // Gives the fixture its own reference, paired with the release in TearDown, which runs
        // while the harness still exists.
        board->retain();
    }
    void TearDown() override {
        board->release();
        harness.reset();
    }

    // A resting cell at (row, column) on the test board.
    CellSprite* restingCell(int row, int column) {
        // Current, end and original places are all the same, so the cell has nowhere to go until a
        // test changes one of them. Places are 32 points apart: (5, 3) stands at x = 3 * 32 + 16 =
        // 112 and y = 5 * 32 + 69 = 229.
        CellSprite* cell = CellSprite::create(CellRed);
        cell->setRow(row);
        cell->setCol(column);
        cell->setEndRow(row);
        cell->setEndCol(column);
        cell->setOriRow(row);
        cell->setOriCol(column);
        cell->setPosition(column * 32 + 16, row * 32 + 69);
        cell->resetTargetPositionY();
        board->addChild(cell, 1);
        return cell;
    }

    std::unique_ptr<GameHarness> harness;
    engine::Node* board = nullptr;
};

TEST_F(CellSpriteTest, AFrameLongerThanATenthOfASecondChangesNothing) {
    CellSprite* cell = restingCell(5, 3);
    cell->setEndRow(2);
    cell->ChangeState(StateFalling);
    // One ordinary frame gets the fall going, so y and t are compared in mid-fall and not at their
    // starting values.
    cell->update(kFrame);
    float y = cell->getPositionY();
    float t = cell->getT();
    cell->update(0.2f);
    EXPECT_FLOAT_EQ(cell->getPositionY(), y);
    EXPECT_FLOAT_EQ(cell->getT(), t);
    EXPECT_EQ(cell->getActionState(), StateFalling);
}

TEST_F(CellSpriteTest, SelectedCellHopsOnceAndRests) {
    CellSprite* cell = restingCell(4, 4);
    float base = 4 * 32 + 69;
    cell->setIsSelected(true);
    std::vector<float> lifts;
    for (int frame = 0; frame < 8; ++frame) {
        cell->update(kFrame);
        lifts.push_back(cell->getPositionY() - base);
    }
    // The hop peaks in the third frame and lands in the sixth; the two zeros after that show that
    // it does not repeat while the cell stays selected. Whole numbers this small are exact in a
    // float, so the vectors can be compared for equality.
    EXPECT_EQ(lifts, (std::vector<float>{1, 2, 3, 2, 1, 0, 0, 0}));
    // Selecting again restarts the hop without leaving the selection.
    cell->setIsSelected(true);
    cell->update(kFrame);
    EXPECT_FLOAT_EQ(cell->getPositionY() - base, 1);
    EXPECT_EQ(cell->getActionState(), StateSelected);
    cell->setIsSelected(false);
    EXPECT_EQ(cell->getActionState(), StateIdle);
}

TEST_F(CellSpriteTest, EverySlideTakesTheSameTime) {
    // The slides are 32 and 160 points long, so equal frame counts mean that the speed grows with
    // the distance.
    for (int columns : {1, 5}) {
        SCOPED_TRACE(columns);
        CellSprite* cell = restingCell(0, 6);
        cell->setEndCol(6 - columns);
        cell->ChangeState(StateMovingLeft);
        int frames = 0;
        // The limit turns a slide that never ends into a failed count instead of an endless loop.
        while (cell->getActionState() == StateMovingLeft && frames < 100) {
            cell->update(kFrame);
            ++frames;
        }
        // 0.128 s: the eighth frame of 1/60 s is the first past it.
        EXPECT_EQ(frames, 8);
        EXPECT_EQ(cell->getCol(), 6 - columns);
        EXPECT_FLOAT_EQ(cell->getPositionX(), (6 - columns) * 32 + 16);
    }
}

TEST_F(CellSpriteTest, GroupOfFourPopsOnItsTimeline) {
    // The times of the pop timer (ms) at which each member bursts, shows its score and is done.
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        CellSprite* cell = restingCell(0, index);
        // For index 2 this passes 330, 2, 360 and 25. The third value is the same for the whole
        // group.
        cell->setKeepTime(130.0f + 100 * index, index, 100.0f * 4 - 40, 10 * index + 5);
        float burstAt = -1;
        float scoreAt = -1;
        float overAt = -1;
        for (int ms = 0; ms < 600 && cell->getActionState() != StateGone; ++ms) {
            // Steps of a millisecond let each moment be read off the pop timer closely; the checks
            // below allow 2.5 ms. Each time is stored only while it is still -1, so the first
            // sighting counts.
            cell->update(0.001f);
            if (burstAt < 0 && cell->getEffected()) {
                burstAt = cell->getKeepTimeNow();
            }
            if (scoreAt < 0 && cell->getScoreHandled()) {
                scoreAt = cell->getKeepTimeNow();
            }
            if (overAt < 0 && cell->getWaitTimeOver()) {
                overAt = cell->getKeepTimeNow();
            }
        }
        EXPECT_NEAR(burstAt, 100 * index, 2.5);
        EXPECT_NEAR(scoreAt, 130 + 100 * index, 2.5);
        // The wait ends at 360 for each member, whatever its index. The last one shows its score
        // at 430, after that, so the end of the wait alone does not mean that a cell is gone.
        EXPECT_NEAR(overAt, 360, 2.5);
        EXPECT_EQ(cell->getActionState(), StateGone);
    }
}

TEST_F(CellSpriteTest, EndOfLevelCellsTakeTheirShareOfTheBonus) {
    struct Case {
        int popIndex;
        int bonusTaken;
    };
    // The first three shares fit 40 * popIndex - 20: 1 takes 20, 3 takes 100 and 10 takes 380.
    // Index 11 takes nothing.
    for (const Case& c : {Case{1, 20}, Case{3, 100}, Case{10, 380}, Case{11, 0}}) {
        SCOPED_TRACE(c.popIndex);
        // Refilled for each case, because the bank is shared and the case before has drawn on it.
        VariableBank::sharedBank()->setBonus(2000);
        CellSprite* cell = restingCell(0, 0);
        cell->setKeepTime(500, c.popIndex, 1200, -1);
        for (int frame = 0; frame < 120 && cell->getActionState() != StateGone; ++frame) {
            cell->update(kFrame);
        }
        EXPECT_EQ(VariableBank::sharedBank()->getBonus(), 2000 - c.bonusTaken);
        EXPECT_EQ(cell->getParent(), nullptr);
    }
}

TEST_F(CellSpriteTest, StepHistoryRecordsAndUndoesAStep) {
    VariableBank* bank = VariableBank::sharedBank();
    CellSprite* cell = restingCell(3, 4);
    cell->addSteps(3, 4, 0);
    // The key holds the cell's place and the step number, the value the place it goes to and its
    // type, here red.
    EXPECT_STREQ(cell->getStepsInfo()->valueForKey("step_3_4_0")->getCString(), "3_4_1");
    // A step in which the cell did not move only loses its record.
    cell->addSteps(3, 4, 1);
    // backOneStep takes the step to undo from the bank, so the number is set before the call.
    bank->setSteps(1);
    cell->backOneStep();
    EXPECT_EQ(cell->getStepsInfo()->objectForKey("step_3_4_1"), nullptr);
    EXPECT_EQ(cell->getRow(), 3);
    // A step in which it fell takes it back up.
    cell->setEndRow(1);
    cell->addSteps(1, 4, 1);
    // Stands in for the fall itself, since no update runs here. Undo has to bring back both row
    // and end row, or the cell would set off again.
    cell->setRow(1);
    cell->backOneStep();
    EXPECT_EQ(cell->getRow(), 3);
    EXPECT_EQ(cell->getEndRow(), 3);
    // A step in which it popped brings it back growing from nothing.
    bank->setSteps(2);
    cell->setKeepTime(130, 0, 360, 5);
    cell->addSteps(3, 4, 1);
    cell->setVisible(false);
    cell->backOneStep();
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->getActionState(), StateIdle);
    // Undo only sets the scale to 0; no update has run yet to make the cell grow.
    EXPECT_FLOAT_EQ(cell->getScale(), 0);
    EXPECT_FLOAT_EQ(cell->getPositionY(), 3 * 32 + 69);
    // A snapshot's unreadable earlier record (or one of another cell) is dropped, and undo leaves the cell
    // alone.
    bank->setSteps(3);
    engine::Dictionary* saved = cell->getStepsInfo();
    saved->setObject(engine::String::create("garbage"), "step_3_4_2");
    saved->setObject(engine::String::create("0_0_1"), "step_7_7_2");
    saved->setObject(engine::String::create("-1_-1_1"), "step_3_4_3");
    cell->setStepsInfo(saved);
    EXPECT_EQ(cell->getStepsInfo()->objectForKey("step_3_4_2"), nullptr);
    EXPECT_EQ(cell->getStepsInfo()->objectForKey("step_7_7_2"), nullptr);
    // With the record of step 2 gone there is no earlier place to return to, so the row stays 3,
    // yet the record of step 3 is still removed.
    cell->backOneStep();
    EXPECT_EQ(cell->getRow(), 3);
    EXPECT_EQ(cell->getStepsInfo()->objectForKey("step_3_4_3"), nullptr);
}

}  // namespace
