#pragma once

#include <vector>

#include "Bot.h"
#include "PraisePayer.h"
#include "board/BoardGrid.h"

namespace balance {

// How often each tool has been used in the game so far: what sets its next price (ToolPrices). The
// counters only go back to 0 when a new game starts, so prices keep rising from level to level.
struct ToolUses {
    int bombs = 0;
    int colourChanges = 0;
    int undos = 0;
};

// One move of a level as the game's screen takes it: a tap that pops the group at `place` (row * 10 +
// column, as the board stands), the bomb on the cell at `place`, the colour change of the cell at `place`
// to `colour`, or undo (the last move standing taken back).
struct LevelMove {
    enum class Kind { Pop, Bomb, ColourChange, Undo };
    Kind kind = Kind::Pop;
    int place = -1;
    int colour = -1;
};

// A level played with the tools: every move in order (undone moves stay in the list, followed by their
// undo), the board it ends on, and the coins it moved.
struct ToolLevel {
    std::vector<LevelMove> moves;
    BoardGrid end;
    // Points of the pops that stand (undone ones taken off).
    int points = 0;
    // Praise coins paid for every pop, and what undo took back of them (never more than the purse held).
    long long praisePaid = 0;
    long long praiseTakenBack = 0;
    // The praise of the pops that stand: what a replay of the level takes back.
    int levelCoins = 0;
    long long spent = 0;
    ToolUses used;
    int score() const { return points + BoardGrid::endBonus(end.cellCount()); }
};

// A player who buys a tool when the level is about to end short of its target by less than a set margin
// and the purse covers the tool's price. The game ends a level as soon as no group is left, so the tools
// are weighed at the last moment they can be used: with one move of the bot's line left. Every bomb
// spot, every colour change of every cell and taking back one to three moves (then another group) is
// rated by the bot's own judgement of what it would score after it; of the uses that reach the target the
// cheapest is bought, else the one that gets closest, if it scores more than playing on. After a tool the
// bot plays on its own way and the tools are weighed again at the new last move, until the target is
// reached, the purse cannot pay, or no tool helps.
class ToolPlayer {
public:
    // `shortBy`: the largest shortfall (exclusive) that is worth a tool.
    ToolPlayer(const Bot& bot, long long shortBy) : bot_(bot), shortBy_(shortBy) {}

    // Plays `line` (the bot's on `start`) with tools, for a level score of `needed`. `balance` is the
    // purse before the level: the praise coins `payer` pays are paid into it pop by pop and the tools'
    // prices charged from it; `uses` are the game's counters, raised by every use.
    ToolLevel play(const BoardGrid& start, const PlayedLine& line, long long needed, long long& balance,
                   ToolUses& uses, PraisePayer payer = PraisePayer()) const;

    // The board once the cell at (row, column) is bombed: gone without points, the others closing up.
    static BoardGrid bombed(const BoardGrid& board, int row, int column);
    // The board with the cell at (row, column) repainted `colour`.
    static BoardGrid recoloured(const BoardGrid& board, int row, int column, int colour);

private:
    const Bot& bot_;
    long long shortBy_;
};

}  // namespace balance
