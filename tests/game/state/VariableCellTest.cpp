/*
 * Checks the cell registry on its own, with no game screen running: names built from the resource
 * suffix, lookup by creation place, lookup by where a cell now rests, and the count of updated
 * cells. The registry is one shared object, so the fixture empties it before and after each test
 * and fills it with three rows of ten red, idle cells. Tests then move, hide or pop cells through
 * the returned pointers and ask the registry again.
 */
#include <gtest/gtest.h>

#include "board/CellSprite.h"
#include "board/VariableCell.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace {

class VariableCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The colour sheets are not loaded here: cells show nothing, which the registry does not mind.
        engine::setLogSink([](const std::string&) {});
        cells_ = VariableCell::sharedBank();
        cells_->clearCellSprites();
        cells_->setResPrefix("-hd");
        // The order of creation matters: with rows outside and columns inside, the cell for (2, 3)
        // goes in at index 2 * 10 + 3 = 23.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 10; ++column) {
                CellSprite* cell = CellSprite::create(CellRed);
                ASSERT_NE(cell, nullptr);
                cell->setRow(row);
                cell->setCol(column);
                cell->setActionState(StateIdle);
                cells_->setCellSprite(cell);
            }
        }
    }
    void TearDown() override {
        cells_->clearCellSprites();
        engine::AutoreleasePool::shared().drain();
        // Takes the silent sink out again, since it would otherwise outlast this fixture.
        engine::setLogSink({});
    }

    VariableCell* cells_ = nullptr;
};

}  // namespace

TEST(VariableCellNamesTest, FileNamesCarryTheResourceSuffix) {
    VariableCell* cells = VariableCell::sharedBank();
    cells->setResPrefix("-hd");
    // The 3 leaves no trace in the expected name.
    EXPECT_STREQ(cells->getPngFile("number1", 3), "number1-hd.png");
    EXPECT_STREQ(cells->getPlistFile("gamescreen"), "gamescreen-hd.plist");
    EXPECT_STREQ(cells->getFntFile("font_title"), "font_title-hd.fnt");
    EXPECT_STREQ(cells->getPlistSuffix(), "-hd.plist");
    EXPECT_EQ(cells->getDance(), (std::vector<int>{-3, 0, 3, 0}));
    EXPECT_EQ(cells->getDanceSize(), 4);
    // This test has no fixture, so it drains the shared pool itself.
    engine::AutoreleasePool::shared().drain();
}

TEST_F(VariableCellTest, CellsSitAtTheirCreationIndex) {
    EXPECT_EQ(cells_->getArrayCell()->count(), 30u);
    CellSprite* cell = cells_->getCellSpriteArray(2, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getRow(), 2);
    EXPECT_EQ(cell->getCol(), 3);
    // Row 5 would need index 50 of 30 cells, and row -1 a negative one; both must give null.
    EXPECT_EQ(cells_->getCellSpriteArray(5, 0), nullptr);
    EXPECT_EQ(cells_->getCellSpriteArray(-1, 0), nullptr);
}

TEST_F(VariableCellTest, StaticLookupFollowsFallsAndSkipsPoppedCells) {
    CellSprite* falling = cells_->getCellSpriteArray(2, 3);
    CellSprite* popped = cells_->getCellSpriteArray(1, 3);
    // The cell at (1, 3) has to be gone first, so that the one from (2, 3) is the sole candidate
    // there.
    popped->setActionState(StateGone);
    popped->setVisible(false);
    falling->setActionState(StateFalling);
    falling->setRow(1);
    EXPECT_EQ(cells_->getStaticCellSprite(1, 3), nullptr) << "nothing rests there while the cell falls";
    falling->setActionState(StateIdle);
    EXPECT_EQ(cells_->getStaticCellSprite(1, 3), falling);
    falling->setActionState(StateSelected);
    EXPECT_EQ(cells_->getStaticCellSprite(1, 3), falling);
    // The cell stays visible at row 1 throughout, so its state alone must hide it from the lookup.
    for (ActionState popping : {StateDisappearing, StateFallingDisappearing, StateGone}) {
        falling->setActionState(popping);
        EXPECT_EQ(cells_->getStaticCellSprite(1, 3), nullptr);
    }
    EXPECT_EQ(cells_->getStaticCellSprite(0, 0), cells_->getCellSpriteArray(0, 0));
}

TEST_F(VariableCellTest, OnlyVisibleCellsAreUpdated) {
    cells_->getCellSpriteArray(0, 0)->setVisible(false);
    cells_->getCellSpriteArray(2, 9)->setVisible(false);
    // Two of the 30 cells are hidden, which leaves 28.
    EXPECT_EQ(cells_->updateCellSprites(1.0f / 60), 28);
    cells_->clearCellSprites();
    EXPECT_EQ(cells_->updateCellSprites(1.0f / 60), 0);
    EXPECT_EQ(cells_->getStaticCellSprite(0, 0), nullptr);
}
