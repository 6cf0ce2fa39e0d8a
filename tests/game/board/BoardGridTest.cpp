/*
 * Plays taps on boards drawn as text and compares the points and the board left behind with fixed
 * results. A picture lists its top row first while row numbers count up from the bottom, so row 0
 * is the picture's last line. No state passes between tests: boards are built where needed with
 * fromPicture and read back through picture or the sizes of their groups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardGrid.h"

namespace {

using Picture = std::vector<std::string>;

// A picture of the bottom rows only, topped up with empty rows to the board's ten.
Picture bottom(Picture rows) {
    // Takes ten rows at most: the subtraction is unsigned, so an eleventh row would wrap it to a
    // huge count.
    rows.insert(rows.begin(), 10 - rows.size(), "..........");
    return rows;
}

TEST(BoardGridTest, PopsFallAndCloseUpToTheLeft) {
    struct Case {
        const char* what;
        Picture before;
        int row, column;
        int points;
        Picture after;
    };
    // Points are 5 times the square of the group's size: 20 for two cells, 125 for five, 500 for
    // ten.
    const std::vector<Case> cases = {
        {"cells above a pair fall into the gap", bottom({"Y.........", "R.........", "RB........"}), 1, 0, 20,
         bottom({"YB........"})},
        {"an emptied column closes up from the right", bottom({".G........", "YGBR......"}), 0, 1, 20,
         bottom({"YBR......."})},
        {"two emptied columns shift the ones right of them by one and by two",
         bottom({".PPP......", "YPBPRG...."}), 0, 1, 125, bottom({"YBRG......"})},
        {"a bent group of five across columns and rows", bottom({"R.B.......", "GGGY......", "BGGY......"}),
         1, 1, 125, bottom({"R.Y.......", "BBY......."})},
        {"a full column leaves the board's top rows empty",
         {"Y.........", "Y.........", "Y.........", "Y.........", "Y.........", "Y.........", "Y.........",
          "Y.........", "Y.........", "YB........"},
         4,
         0,
         500,
         bottom({"B........."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardGrid board = BoardGrid::fromPicture(c.before);
        ASSERT_EQ(board.picture(), c.before);
        const BoardGrid::Group group = board.groupAt(c.row, c.column);
        ASSERT_GT(group.size, 1);
        EXPECT_EQ(board.pop(group), c.points);
        EXPECT_EQ(board.picture(), c.after);
    }
}

TEST(BoardGridTest, FindsEveryGroupAndNoLoneCell) {
    // Row 9 of one column and row 0 of the next share no edge, nor do the board's outer columns.
    const BoardGrid board =
        BoardGrid::fromPicture({"Y........Y", "R........R", "..........", "..........", "..........",
                                "..........", "..........", "..........", "GGY......B", "BYGR.....B"});
    std::vector<BoardGrid::Group> groups;
    board.groups(groups);
    std::vector<int> sizes;
    for (const BoardGrid::Group& group : groups) {
        sizes.push_back(group.size);
    }
    EXPECT_EQ(sizes, (std::vector<int>{2, 2}));
    EXPECT_TRUE(board.hasGroup());
    EXPECT_EQ(board.groupAt(0, 0).size, 0);
    // Eleven cells and no pair: colours alternate along row 0, and the R in row 1 stands on a Y.
    EXPECT_FALSE(BoardGrid::fromPicture(bottom({"R.........", "YRYRYRYRYR"})).hasGroup());
}

TEST(BoardGridTest, EndBonusShrinksWithTheCellsLeft) {
    // The bonus is 2000 less 20 times the square of the cells left, cut off at 0: nine leave 2000
    // - 1620 = 380, while twelve would come to -880 and get 0.
    const std::vector<std::pair<int, int>> cases = {{0, 2000}, {1, 1980}, {3, 1820},
                                                    {9, 380},  {10, 0},   {12, 0}};
    for (const auto& [left, bonus] : cases) {
        EXPECT_EQ(BoardGrid::endBonus(left), bonus) << left << " cells left";
    }
}

}  // namespace
