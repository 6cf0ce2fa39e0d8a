/*
 * Lays out boards drawn as text in the shared cell registry, runs a group search, a probe or a
 * close-up on them, and compares the result with another picture or with the cells' step records.
 * lay() turns a picture into cells, and membersOf() and targets() turn cells back into pictures.
 * The registry outlives each board, so lay() empties it before filling it and TearDown clears it
 * before the harness goes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/CellSprite.h"
#include "board/GroupSearch.h"
#include "board/VariableCell.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "support/GameHarness.h"

namespace {

// Boards are drawn as pictures, top row first, the last line being row 0: a colour letter (Y R G B P) is a
// cell at rest, a lower-case letter a cell of that colour that is still falling, '*' a cell that is popping
// (removed from the board) and '.' an empty place.
using Picture = std::vector<std::string>;

const std::map<char, CellType> kColours = {
    {'Y', CellYellow}, {'R', CellRed}, {'G', CellGreen}, {'B', CellBlue}, {'P', CellPink}};

// Searches the map backwards, from type to letter. A type without a letter gives '?', which
// appears in no expected picture and so fails the comparison.
char letterOf(CellType type) {
    for (const auto& [letter, colour] : kColours) {
        if (colour == type) {
            return letter;
        }
    }
    return '?';
}

class GroupSearchTest : public ::testing::Test {
protected:
    void SetUp() override { harness = std::make_unique<GameHarness>(); }
    void TearDown() override {
        VariableCell::sharedBank()->clearCellSprites();
        harness.reset();
    }

    // Fills the registry from `picture`, row by row from the bottom.
    void lay(const Picture& picture) {
        rows = static_cast<int>(picture.size());
        // The width comes from the first line, so the other lines must be at least as long.
        columns = static_cast<int>(picture.front().size());
        VariableCell* registry = VariableCell::sharedBank();
        registry->clearCellSprites();
        for (int row = 0; row < rows; ++row) {
            const std::string& line = picture[rows - 1 - row];
            for (int column = 0; column < columns; ++column) {
                char mark = line[column];
                if (mark == '.') {
                    continue;
                }
                // The cast to unsigned char is needed because toupper is undefined for negative
                // values other than EOF, and char may be signed.
                char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(mark)));
                // '*' names no colour, so a popping cell is made red. An unknown letter makes at()
                // throw, so a mistyped picture cannot pass unnoticed.
                CellSprite* cell = CellSprite::create(mark == '*' ? CellRed : kColours.at(upper));
                cell->setRow(row);
                cell->setCol(column);
                cell->setEndRow(row);
                cell->setEndCol(column);
                cell->setOriRow(row);
                cell->setOriCol(column);
                cell->setPosition(column * 32 + 16, row * 32 + 69);
                cell->resetTargetPositionY();
                // Only the state tells these cells apart: a falling one also has its end place
                // where it stands, so no update is needed to set up a board.
                cell->setActionState(mark == '*'                                      ? StateDisappearing
                                     : std::islower(static_cast<unsigned char>(mark)) ? StateFalling
                                                                                      : StateIdle);
                registry->setCellSprite(cell);
            }
        }
    }

    // Looks a cell up by its original place, the one it was drawn at, so the same coordinates
    // still find it after closeUp has given it a new target. Returns null where no cell was drawn.
    CellSprite* cellAt(int row, int column) const {
        for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
            auto* cell = static_cast<CellSprite*>(object);
            if (cell->getOriRow() == row && cell->getOriCol() == column) {
                return cell;
            }
        }
        return nullptr;
    }

    // The models of the cells marked '*', in registry order.
    std::vector<BoardCell*> removedCells() const {
        std::vector<BoardCell*> removed;
        for (BoardCell* cell : VariableCell::sharedBank()->board().cells()) {
            if (cell->actionState == StateDisappearing) {
                removed.push_back(cell);
            }
        }
        return removed;
    }

    // '#' where a member of `group` stands, '.' elsewhere.
    Picture membersOf(engine::Array* group) const {
        Picture picture(rows, std::string(columns, '.'));
        for (engine::Ref* object : *group) {
            auto* cell = static_cast<CellSprite*>(object);
            picture[rows - 1 - cell->getRow()][cell->getCol()] = '#';
        }
        return picture;
    }

    // Every cell that is not popping, drawn at its target place; '!' where two cells target one place and
    // '?' where a cell's target y is not the y of its target row.
    Picture targets() const {
        Picture picture(rows, std::string(columns, '.'));
        for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
            auto* cell = static_cast<CellSprite*>(object);
            // Relies on the order of the states: resting, falling and moving cells come no later
            // than StateMovingLeft, popping ones after it. A new state has to go on the right side
            // of that line.
            if (cell->getActionState() > StateMovingLeft) {
                continue;
            }
            // at() throws when a target lies outside the board, which fails the test instead of
            // writing past a string.
            char& place = picture.at(rows - 1 - cell->getEndRow()).at(cell->getEndCol());
            bool yRight = cell->getTargetPositionY() == cell->getEndRow() * 32 + 69;
            // The first cell on a place leaves its letter or '?', and a later one finds it taken
            // and writes '!'. Overlaps therefore show whatever the order of the registry.
            place = place != '.' ? '!' : yRight ? letterOf(cell->getCellType()) : '?';
        }
        return picture;
    }

    std::unique_ptr<GameHarness> harness;
    int rows = 0;
    int columns = 0;
};

TEST_F(GroupSearchTest, GrowsTheGroupThroughSharedEdgesOnly) {
    struct Case {
        const char* name;
        Picture board;
        int row;
        int column;
        Picture group;
    };
    // Rows count from the bottom, so the L tapped at its top starts at row 2, the first line of
    // its picture. In the U the search goes down the left arm, along row 0 and up the right arm;
    // one that never turned upward again would miss (1, 2) and (2, 2).
    const Case cases[] = {
        {"a pair; the diagonal red stays out",
         {"GBR",  //
          "RRG"},
         0,
         1,
         {"...",  //
          "##."}},
        {"an L, tapped at its top",
         {"RGB",  //
          "RGB",  //
          "RRR"},
         2,
         0,
         {"#..",  //
          "#..",  //
          "###"}},
        {"a U, which turns up again after going right",
         {"RGR",  //
          "RGR",  //
          "RRR"},
         2,
         0,
         {"#.#",  //
          "#.#",  //
          "###"}},
        {"a falling red is not part of it",
         {"r..",  //
          "RGB",  //
          "RRB"},
         0,
         1,
         {"...",  //
          "#..",  //
          "##."}},
        {"a lone cell",
         {"GR",  //
          "RG"},
         0,
         0,
         {"..",  //
          "#."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.board);
        GroupSearch search;
        CellSprite* tapped = cellAt(c.row, c.column);
        search.growFrom(tapped);
        EXPECT_EQ(membersOf(search.group()), c.group);
        // The picture cannot show order, so this checks separately that the tapped cell comes
        // first in the group.
        EXPECT_EQ(search.group()->objectAtIndex(0), tapped);
    }
}

TEST_F(GroupSearchTest, ANewSearchDeselectsTheOldGroupAndForgetsItsMarks) {
    lay({"GG",  //
         "RR"});
    GroupSearch search;
    search.growFrom(cellAt(0, 0));
    // The test selects the cells itself, so that the next search has a selection to undo.
    for (engine::Ref* object : *search.group()) {
        static_cast<CellSprite*>(object)->setIsSelected(true);
    }
    search.growFrom(cellAt(1, 1));
    EXPECT_EQ(membersOf(search.group()), (Picture{"##", ".."}));
    EXPECT_FALSE(cellAt(0, 0)->getIsSelected());
    EXPECT_FALSE(cellAt(0, 1)->getIsSelected());
    // The same group again: the marks of the last search do not hide it.
    search.growFrom(cellAt(1, 0));
    EXPECT_EQ(search.group()->count(), 2u);
}

TEST_F(GroupSearchTest, ProbeTellsWhetherAnyGroupIsLeft) {
    struct Case {
        const char* name;
        Picture board;
        int found;
    };
    // probe() gives 0 when no cell is at rest, 1 when resting cells exist but no two of one colour
    // touch, and 2 when at least one pair does. In the fourth case the falling reds touch each
    // other and resting reds, yet count for nothing.
    const Case cases[] = {
        {"no cells", {"..", ".."}, 0},
        {"only falling cells", {"rr", "gg"}, 0},
        {"every cell alone", {"GRG", "RGR"}, 1},
        {"the only pair is falling", {"GrG", "RrR"}, 1},
        {"one pair in the far corner", {"GRGG", "RGRY"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.board);
        EXPECT_EQ(VariableCell::sharedBank()->board().probe(), c.found);
    }
}

TEST_F(GroupSearchTest, CloseUpDropsCellsIntoGapsAndClosesEmptiedColumnsFromTheRight) {
    struct Case {
        const char* name;
        Picture board;
        Picture after;
    };
    // In the first case the G at row 3 has two removed cells below it and drops to row 1, while
    // the B at row 1 has one and drops to row 0. In the third, columns 3 and 4 pass one emptied
    // column and move one place left; columns 6 and 7 pass two and move two.
    const Case cases[] = {
        {"cells drop by the removed cells below them",
         {"GY.",  //
          "*P.",  //
          "B*.",  //
          "*R."},
         {"...",  //
          ".Y.",  //
          "GP.",  //
          "BR."}},
        {"one emptied column",
         {"G*Y",  //
          "B*P"},
         {"GY.",  //
          "BP."}},
        {"two emptied columns, 2 and 5",
         {"YR*GB*PY",  //
          "BG*YR*GP"},
         {"YRGBPY..",  //
          "BGYRGP.."}},
        {"a cleared column that keeps a cell stays; the emptied one closes",
         {"Y*G.",  //
          "B**R"},
         {"Y...",  //
          "BGR."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.board);
        VariableCell::sharedBank()->board().closeUp(removedCells(), 3);
        // No update runs after closeUp, so what is compared is the end places it has set, not
        // places the cells have reached.
        EXPECT_EQ(targets(), c.after);
    }
}

TEST_F(GroupSearchTest, CloseUpRecordsEachLiveCellsNewPlaceUnderTheStep) {
    lay({"Y*G",  //
         "B**"});
    VariableCell::sharedBank()->board().closeUp(removedCells(), 4);
    // The green at (1, 2) lands on (0, 1): it drops one row and moves one column left.
    auto* step = dynamic_cast<engine::String*>(cellAt(1, 2)->getStepsInfo()->objectForKey("step_1_2_4"));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getString(), "0_1_" + std::to_string(CellGreen));
    // The blue cell keeps its place, yet it gets a record too, with the same place in key and
    // value.
    auto* stayed = dynamic_cast<engine::String*>(cellAt(0, 0)->getStepsInfo()->objectForKey("step_0_0_4"));
    ASSERT_NE(stayed, nullptr);
    EXPECT_EQ(stayed->getString(), "0_0_" + std::to_string(CellBlue));
}

}  // namespace
