// The tools as the lab's players use them: what they buy, what it costs, and that every use is one the
// game's board model plays the same way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "GreedyBot.h"
#include "ThumbBot.h"
#include "ToolPlayer.h"
#include "board/BoardModel.h"
#include "board/Rand48.h"
#include "board/ToolPrices.h"

namespace {

using namespace balance;
using Kind = LevelMove::Kind;

const std::vector<int> kWobble = {-3, 0, 3, 0};
constexpr float kFrame = 1.0f / 60;

// The model holding `board`, every cell standing at its place.
void lay(BoardModel& model, const BoardGrid& board) {
    model.clear();
    for (int row = 0; row < BoardGrid::kRows; ++row) {
        for (int column = 0; column < BoardGrid::kColumns; ++column) {
            const int colour = board.colourAt(row, column);
            if (colour < 0) {
                continue;
            }
            BoardCell& cell = model.addCell(static_cast<CellType>(colour));
            cell.row = cell.endRow = cell.oriRow = row;
            cell.col = cell.endCol = cell.oriCol = column;
            cell.x = BoardCell::restingX(column);
            cell.y = BoardCell::restingY(row);
            cell.resetTargetPositionY();
            cell.actionState = StateIdle;
            cell.addStep(row, column, 0);
        }
    }
}

// Plays frames until every cell in play stands still again; false after ten seconds.
bool settle(BoardModel& model) {
    for (int frame = 0; frame < 600; ++frame) {
        const bool busy = model.releaseFalls();
        for (BoardCell* cell : model.cells()) {
            if (cell->isBomb && cell->isFallingHandled) {
                // The flame has landed and its burst is over: the screen takes the bombed cell away.
                cell->isBomb = false;
                cell->visible = false;
            }
        }
        model.advance(kFrame, kWobble);
        const bool sliding = !busy && model.startSlides();
        bool still = !busy && !sliding;
        for (const BoardCell* cell : model.cells()) {
            still = still && (!cell->visible || cell->isStatic() || cell->actionState == StateGone);
        }
        if (still) {
            return true;
        }
    }
    return false;
}

// Plays `level`'s moves from `start` on the game's board model, tap by tap and tool by tool as the game
// screen does, and checks that it ends on the same board with the same points.
void expectTheModelPlaysIt(const BoardGrid& start, const ToolLevel& level) {
    BoardModel model;
    lay(model, start);
    Rand48 popOrder = Rand48::seeded(5);
    int step = 0;
    std::vector<int> pointsOfStep;
    // The praise of each move that stands: what a replay of the level takes back.
    std::vector<int> coinsOfStep;
    for (const LevelMove& move : level.moves) {
        BoardCell* cell = model.staticCellAt(move.place / 10, move.place % 10);
        switch (move.kind) {
            case Kind::Pop: {
                ASSERT_NE(cell, nullptr);
                const std::vector<BoardCell*> group = model.groupFrom(cell);
                ASSERT_GE(group.size(), 2u) << "a tap on no group";
                coinsOfStep.push_back(BoardModel::praiseFor(static_cast<int>(group.size())).coins);
                pointsOfStep.push_back(model.pop(group, ++step, popOrder).points);
                break;
            }
            case Kind::Bomb:
                ASSERT_NE(cell, nullptr);
                model.bomb(*cell, ++step);
                pointsOfStep.push_back(0);
                coinsOfStep.push_back(0);
                break;
            case Kind::ColourChange:
                ASSERT_NE(cell, nullptr);
                ASSERT_TRUE(model.recolour(*cell, static_cast<CellType>(move.colour), ++step));
                pointsOfStep.push_back(0);
                coinsOfStep.push_back(0);
                break;
            case Kind::Undo:
                ASSERT_GT(step, 0);
                model.undo(step--);
                pointsOfStep.pop_back();
                coinsOfStep.pop_back();
                break;
        }
        ASSERT_TRUE(settle(model));
    }
    int points = 0;
    int coins = 0;
    for (std::size_t i = 0; i < pointsOfStep.size(); ++i) {
        points += pointsOfStep[i];
        coins += coinsOfStep[i];
    }
    EXPECT_EQ(model.settledGrid(), level.end);
    EXPECT_EQ(model.probe(), level.end.empty() ? 0 : 1) << "the level ends with no group left";
    EXPECT_EQ(points, level.points);
    EXPECT_EQ(coins, level.levelCoins);
}

// What the level's tools cost at the game's prices, counters starting at `before`.
long long pricesOf(const ToolLevel& level, ToolUses before) {
    long long total = 0;
    for (const LevelMove& move : level.moves) {
        if (move.kind == Kind::Bomb) {
            total += ToolPrices::bomb(before.bombs++);
        } else if (move.kind == Kind::ColourChange) {
            total += ToolPrices::colourChange(before.colourChanges++);
        } else if (move.kind == Kind::Undo) {
            total += ToolPrices::undo(before.undos++);
        }
    }
    return total;
}

TEST(ToolPlayerTest, TheCheapestUseThatReachesTheTargetElseTheClosest) {
    // Red, red, blue, red along the bottom: greedy pops the reds and leaves two cells, 20 + 1920. Bombing
    // the blue joins three reds (45 + 2000), repainting it joins four (80 + 2000).
    const BoardGrid board =
        BoardGrid::fromPicture({"..........", "..........", "..........", "..........", "..........",
                                "..........", "..........", "..........", "..........", "RRBR......"});
    const GreedyBot greedy;
    const PlayedLine line = greedy.play(board);
    ASSERT_EQ(line.score(), 1940);
    struct Case {
        long long needed;
        long long balance;
        int bombs, colourChanges;
        int score;
    };
    const std::vector<Case> cases = {
        {2040, 1000, 1, 0, 2045},  // the bomb reaches it and is the cheaper
        {2060, 1000, 0, 1, 2080},  // only the colour change reaches it
        {2100, 1000, 0, 1, 2080},  // nothing does: the closest, and nothing after it helps
        {2060, 150, 1, 0, 2045},   // the colour change is out of reach: the bomb still gets closer
        {2060, 99, 0, 0, 1940},    // nothing to pay with
        {1940, 1000, 0, 0, 1940},  // reached without tools
        {5000, 1000, 0, 0, 1940},  // short by more than the tools are bought for
    };
    for (const Case& each : cases) {
        SCOPED_TRACE("needed " + std::to_string(each.needed) + " with " + std::to_string(each.balance));
        long long balance = each.balance;
        ToolUses uses;
        const ToolLevel level = ToolPlayer(greedy, 1000).play(board, line, each.needed, balance, uses);
        EXPECT_EQ(level.used.bombs, each.bombs);
        EXPECT_EQ(level.used.colourChanges, each.colourChanges);
        EXPECT_EQ(level.used.undos, 0);
        EXPECT_EQ(uses.bombs, each.bombs);
        EXPECT_EQ(level.score(), each.score);
        EXPECT_EQ(level.spent, 100 * each.bombs + 200 * each.colourChanges);
        EXPECT_EQ(balance, each.balance - level.spent);
        expectTheModelPlaysIt(board, level);
    }

    // Prices run on from the uses earlier in the game: a third bomb costs 900.
    // (Two colour changes before make the third 1800, out of reach.)
    long long balance = 1000;
    ToolUses uses{2, 2, 0};
    const ToolLevel third = ToolPlayer(greedy, 1000).play(board, line, 2040, balance, uses);
    EXPECT_EQ(third.spent, 900);
    EXPECT_EQ(uses.bombs, 3);
    balance = 800;
    uses = ToolUses{2, 2, 0};
    EXPECT_EQ(ToolPlayer(greedy, 1000).play(board, line, 2040, balance, uses).used.bombs, 0);
}

TEST(ToolPlayerTest, DealtBoardsWithToolsPlayOnTheModelAndBookEveryCoin) {
    // Levels short by a little, for every bot: the tools bought reproduce on the game's board model, each
    // at the game's rising price, and the purse ends with what came in less what went out; with a thin
    // purse undo takes back no more praise than is left in it.
    std::vector<std::unique_ptr<Bot>> bots;
    bots.push_back(std::make_unique<GreedyBot>());
    bots.push_back(std::make_unique<ThumbBot>());
    bots.push_back(std::make_unique<BeamBot>(3));
    ToolUses seen;
    int levelsWithTools = 0;
    for (const auto& bot : bots) {
        ToolUses uses;
        for (int index = 0; index < 12; ++index) {
            SCOPED_TRACE(bot->title() + ", board " + std::to_string(index));
            const BoardGrid start = BalanceLab::boardFor(11, 8, index);
            const PlayedLine line = bot->play(start);
            const long long purse = index % 3 == 0 ? 60 : 3000;
            long long balance = purse;
            const ToolUses before = uses;
            const ToolLevel level =
                ToolPlayer(*bot, 2000)
                    .play(start, line, line.score() + 150 + 40 * index, balance, uses, PraisePayer());
            EXPECT_EQ(level.spent, pricesOf(level, before));
            EXPECT_EQ(balance, purse + level.praisePaid - level.praiseTakenBack - level.spent);
            EXPECT_GE(balance, 0);
            EXPECT_GE(level.score(), line.score());
            expectTheModelPlaysIt(start, level);
            levelsWithTools += level.spent > 0 ? 1 : 0;
            seen.bombs += level.used.bombs;
            seen.colourChanges += level.used.colourChanges;
            seen.undos += level.used.undos;
        }
    }
    // Each tool is worth buying somewhere in the sample.
    EXPECT_GT(levelsWithTools, 12);
    EXPECT_GT(seen.bombs, 0);
    EXPECT_GT(seen.colourChanges, 0);
    EXPECT_GT(seen.undos, 0);
}

}  // namespace
