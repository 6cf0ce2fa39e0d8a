#include "ToolPlayer.h"

#include <algorithm>
#include <array>

#include "board/ToolPrices.h"

namespace balance {

namespace {

// A move that stands, with what undo returns to.
struct Standing {
    BoardGrid before;
    int pointsBefore = 0;
    int coins = 0;
    // The group it popped; none for a tool's move.
    BoardGrid::Mask popped = 0;
};

// One use of a tool weighed at the last move.
struct Use {
    LevelMove::Kind kind = LevelMove::Kind::Pop;
    int place = -1;
    int colour = -1;
    // Undo: how many moves go back, and the group popped instead.
    int undoDepth = 0;
    BoardGrid::Group instead{};
    // The coins it costs (for undo with the praise it takes back) and the level score it leads to.
    long long cost = 0;
    int value = -1;
};

// Whether `a` is the better buy for a level score of `needed`: reaching it beats not reaching it; of
// those that reach it the cheaper, of those that do not the higher score, the other figure breaking ties.
bool better(const Use& a, const Use& b, long long needed) {
    const bool aReaches = a.value >= needed;
    const bool bReaches = b.value >= needed;
    if (aReaches != bReaches) {
        return aReaches;
    }
    if (aReaches) {
        return a.cost != b.cost ? a.cost < b.cost : a.value > b.value;
    }
    return a.value != b.value ? a.value > b.value : a.cost < b.cost;
}

}  // namespace

BoardGrid ToolPlayer::bombed(const BoardGrid& board, int row, int column) {
    BoardGrid after = board;
    after.pop(BoardGrid::Group{board.colourAt(row, column), BoardGrid::bit(row, column), 1});
    return after;
}

BoardGrid ToolPlayer::recoloured(const BoardGrid& board, int row, int column, int colour) {
    std::array<int, BoardGrid::kRows * BoardGrid::kColumns> colours{};
    for (int r = 0; r < BoardGrid::kRows; ++r) {
        for (int c = 0; c < BoardGrid::kColumns; ++c) {
            colours[r * BoardGrid::kColumns + c] = board.colourAt(r, c);
        }
    }
    colours[row * BoardGrid::kColumns + column] = colour;
    return BoardGrid::fromColours(colours);
}

ToolLevel ToolPlayer::play(const BoardGrid& start, const PlayedLine& line, long long needed,
                           long long& balance, ToolUses& uses, PraisePayer payer) const {
    ToolLevel level;
    BoardGrid board = start;
    std::vector<Standing> standing;
    auto popGroup = [&](const BoardGrid::Group& group) {
        const int coins = payer.coinsFor(group.size);
        standing.push_back({board, level.points, coins, group.cells});
        level.moves.push_back({LevelMove::Kind::Pop, tapPlaceOf(group), -1});
        level.points += board.pop(group);
        balance += coins;
        level.praisePaid += coins;
    };
    auto groupAt = [&board](int place) {
        return board.groupAt(place / BoardGrid::kColumns, place % BoardGrid::kColumns);
    };

    std::vector<int> taps = line.taps;
    std::vector<BoardGrid::Group> groups;
    while (!taps.empty()) {
        for (std::size_t i = 0; i + 1 < taps.size(); ++i) {
            popGroup(groupAt(taps[i]));
        }
        const BoardGrid::Group last = groupAt(taps.back());
        BoardGrid after = board;
        const int lastPoints = after.pop(last);
        const int playingOn = level.points + lastPoints + BoardGrid::endBonus(after.cellCount());
        const long long shortfall = needed - playingOn;
        if (shortfall <= 0 || shortfall >= shortBy_) {
            popGroup(last);
            break;
        }

        Use best;
        auto weigh = [&](const Use& use) {
            if (use.value > playingOn && (best.value < 0 || better(use, best, needed))) {
                best = use;
            }
        };
        const int bombPrice = ToolPrices::bomb(uses.bombs);
        const int colourPrice = ToolPrices::colourChange(uses.colourChanges);
        for (int row = 0; row < BoardGrid::kRows; ++row) {
            for (int column = 0; column < BoardGrid::kColumns; ++column) {
                const int own = board.colourAt(row, column);
                if (own < 0) {
                    continue;
                }
                const int place = row * BoardGrid::kColumns + column;
                if (bombPrice <= balance) {
                    weigh({LevelMove::Kind::Bomb,
                           place,
                           -1,
                           0,
                           {},
                           bombPrice,
                           level.points + bot_.evaluate(bombed(board, row, column))});
                }
                for (int colour = 0; colourPrice <= balance && colour < BoardGrid::kColours; ++colour) {
                    if (colour != own) {
                        weigh({LevelMove::Kind::ColourChange,
                               place,
                               colour,
                               0,
                               {},
                               colourPrice,
                               level.points + bot_.evaluate(recoloured(board, row, column, colour))});
                    }
                }
            }
        }
        // Going back one to three moves, each undo at its own price, each taking back its praise.
        long long purse = balance;
        for (int depth = 1; depth <= std::min<int>(3, static_cast<int>(standing.size())); ++depth) {
            const Standing& back = standing[standing.size() - depth];
            const int price = ToolPrices::undo(uses.undos + depth - 1);
            if (price > purse) {
                break;
            }
            purse -= price;
            purse -= std::min<long long>(purse, back.coins);
            back.before.groups(groups);
            for (const BoardGrid::Group& group : groups) {
                if (group.cells == back.popped) {
                    continue;
                }
                BoardGrid then = back.before;
                const int points = then.pop(group);
                weigh({LevelMove::Kind::Undo, -1, -1, depth, group, balance - purse,
                       back.pointsBefore + points + bot_.evaluate(then)});
            }
        }
        if (best.value < 0) {
            popGroup(last);
            break;
        }

        // Pays for one use and raises the game's and the level's counters of its tool.
        auto pay = [&](int price, int& gameUses, int& levelUses) {
            balance -= price;
            level.spent += price;
            ++gameUses;
            ++levelUses;
        };
        // A bomb or a colour change: a move of its own that undo can take back.
        auto change = [&](const LevelMove& move, const BoardGrid& after) {
            standing.push_back({board, level.points, 0, 0});
            level.moves.push_back(move);
            board = after;
        };
        const int row = best.place / BoardGrid::kColumns;
        const int column = best.place % BoardGrid::kColumns;
        switch (best.kind) {
            case LevelMove::Kind::Bomb:
                pay(bombPrice, uses.bombs, level.used.bombs);
                change({best.kind, best.place, -1}, bombed(board, row, column));
                break;
            case LevelMove::Kind::ColourChange:
                pay(colourPrice, uses.colourChanges, level.used.colourChanges);
                change({best.kind, best.place, best.colour}, recoloured(board, row, column, best.colour));
                break;
            case LevelMove::Kind::Undo:
                for (int i = 0; i < best.undoDepth; ++i) {
                    pay(ToolPrices::undo(uses.undos), uses.undos, level.used.undos);
                    const Standing back = standing.back();
                    standing.pop_back();
                    const long long taken = std::min<long long>(balance, back.coins);
                    balance -= taken;
                    level.praiseTakenBack += taken;
                    board = back.before;
                    level.points = back.pointsBefore;
                    level.moves.push_back({LevelMove::Kind::Undo, -1, -1});
                }
                popGroup(best.instead);
                break;
            case LevelMove::Kind::Pop:
                break;
        }
        taps = bot_.play(board).taps;
    }
    level.end = board;
    for (const Standing& move : standing) {
        level.levelCoins += move.coins;
    }
    return level;
}

}  // namespace balance
