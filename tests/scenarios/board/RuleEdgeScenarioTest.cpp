#include <string>
#include <utility>
#include <vector>

#include "BoardScenarioFixture.h"

// The board's rules at their edges, played on the game screen: which cells a tap takes at the board's
// borders and round every turn of a group, the praise tiers from their smallest group, and that a pair
// anywhere keeps the level going.
namespace {

using Places = std::vector<std::pair<int, int>>;  // (row, column)

// A board with no group at all in four colours (neighbours differ by one across, two up), with pink
// at `pinkPlaces`: rows from the top, as paint() takes them.
std::vector<std::string> fourColoursWithPink(const Places& pinkPlaces) {
    std::vector<std::string> rows;
    for (int row = 9; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < 10; ++column) {
            line += "YRGB"[(2 * row + column) % 4];
        }
        rows.push_back(line);
    }
    for (const auto& [row, column] : pinkPlaces) {
        rows[9 - row][column] = 'P';
    }
    return rows;
}

// `size` places winding along the bottom rows: left to right on even rows, back on odd ones.
Places snake(int size) {
    Places places;
    for (int i = 0; i < size; ++i) {
        const int row = i / 10;
        places.emplace_back(row, row % 2 == 0 ? i % 10 : 9 - i % 10);
    }
    return places;
}

TEST_F(BoardScenario, ATapTakesTheWholeGroupAlongEveryBorderAndRoundEveryTurn) {
    struct Case {
        const char* name;
        Places group;
        std::pair<int, int> tap;
    };
    Places topRow;
    Places rightColumn;
    Places bottomRow;
    Places leftColumn;
    for (int i = 0; i < 10; ++i) {
        topRow.emplace_back(9, i);
        rightColumn.emplace_back(i, 9);
        bottomRow.emplace_back(0, i);
        leftColumn.emplace_back(i, 0);
    }
    const Case cases[] = {
        {"the top row, from its left end", topRow, {9, 0}},
        {"the right column, from its foot", rightColumn, {0, 9}},
        {"the bottom row, from its right end", bottomRow, {0, 9}},
        {"the left column, from its top", leftColumn, {9, 0}},
        // Each turn can only be taken one way: right then up, up then left, left then down.
        {"a spiral turning left",
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}},
         {0, 0}},
        // Left then up, up then right, right then down.
        {"a spiral turning right",
         {{0, 9}, {0, 8}, {0, 7}, {0, 6}, {1, 6}, {2, 6}, {3, 6}, {3, 7}, {3, 8}, {3, 9}, {2, 9}},
         {0, 9}},
        // Down then right, right then up; down then left, left then up.
        {"a hook from the top left", {{9, 1}, {8, 1}, {7, 1}, {7, 2}, {7, 3}, {8, 3}}, {9, 1}},
        {"a hook from the top right", {{9, 8}, {8, 8}, {7, 8}, {7, 7}, {7, 6}, {8, 6}}, {9, 8}},
        {"a pair across the middle", {{4, 4}, {4, 5}}, {4, 5}},
        {"a pair up the middle", {{4, 4}, {5, 4}}, {5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        reachPlay();
        paint(fourColoursWithPink(c.group));
        tapPlace(c.tap.first, c.tap.second);
        const int n = static_cast<int>(c.group.size());
        EXPECT_EQ(bank()->getBestPopLevel(), n);
        EXPECT_EQ(bank()->getScoreLevel(), 5 * n * n);
        for (const auto& [row, column] : c.group) {
            EXPECT_EQ(cellMadeFor(row, column)->getActionState(), StateDisappearing) << row << ", " << column;
        }
    }
}

TEST_F(BoardScenario, EachPraiseTierBeginsAtItsSmallestGroup) {
    struct Case {
        int size;
        EffectType effect;
        int coins;
        int waitMs;  // before the praise shows
    };
    const Case cases[] = {
        {2, EffectNone, 0, 0},       {6, EffectNone, 0, 0},        {7, EffectFish1, 4, 460},
        {10, EffectFish1, 4, 760},   {11, EffectFish2, 8, 860},    {14, EffectFish2, 8, 1160},
        {15, EffectFish3, 16, 1260}, {18, EffectFish3, 16, 1560},  {19, EffectFish4, 36, 1660},
        {22, EffectFish4, 36, 1960}, {23, EffectFish5, 100, 2060}, {30, EffectFish5, 100, 2760},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TearDown();
        SetUp();
        reachPlay();
        paint(fourColoursWithPink(snake(c.size)));
        tapPlace(0, 0);
        EXPECT_EQ(bank()->getBestPopLevel(), c.size);
        EXPECT_EQ(bank()->scoreStepsLevel, std::vector<int>{5 * c.size * c.size});
        EXPECT_EQ(bank()->coinsStepsLevel, std::vector<int>{c.coins});
        EXPECT_EQ(bank()->getEffectType(), c.effect);
        if (c.effect != EffectNone) {
            EXPECT_EQ(bank()->getEffectKeepTime(), c.waitMs);
        }
    }
}

TEST_F(BoardScenario, APairAnywhereKeepsTheLevelGoing) {
    reachPlay();
    // Two pairs: one at the very start of the board's cells, one in the top row, where nothing falls.
    paint(fourColoursWithPink({{0, 0}, {0, 1}, {9, 4}, {9, 5}}));
    tapPlace(9, 4);
    settle();
    harness->runSeconds(3);
    EXPECT_FALSE(bank()->getIsHandledClear()) << "the pair at the bottom left is still there";
    tapPlace(0, 0);
    EXPECT_TRUE(harness->runUntil([this] { return bank()->getIsHandledClear(); }, 60 * 10));
    EXPECT_EQ(bank()->getRoundyRemain(), 96);
}

}  // namespace
