#pragma once

#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/RandomSource.h"

namespace balance {

// How a bot played one board: the places it tapped (row * 10 + column of a cell of each group, as the
// board stood at that move), the points of its pops, and the cells left at the end.
struct PlayedLine {
    std::vector<int> taps;
    int points = 0;
    int cellsLeft = 0;
    // The level score: the pops' points and what is left of the end-of-level bonus.
    int score() const { return points + BoardGrid::endBonus(cellsLeft); }
};

// A player of whole boards. Bots hold no state between boards, so one bot serves every thread.
class Bot {
public:
    virtual ~Bot() = default;
    // The short name of the command line and the tables ("greedy", "thumb", "beam").
    virtual std::string name() const = 0;
    // The name in reports, with its settings.
    virtual std::string title() const = 0;
    // How it plays, in a sentence for the report.
    virtual std::string description() const = 0;
    // Plays `start` until no group is left. Moves that rate the same are told apart by their place
    // (see MovePolicy), or at random from `ties` when it is given: another line on the same board, as a
    // player's second go at a replayed level.
    virtual PlayedLine play(const BoardGrid& start, RandomSource* ties = nullptr) const = 0;
    // What the bot expects to score from `board` on: the points it would still win plus the end bonus,
    // by its own quick judgement (what it weighs a tool's use with).
    virtual int evaluate(const BoardGrid& board) const = 0;
};

// The place a tap on `group` goes to: its lowest cell of its leftmost column.
int tapPlaceOf(const BoardGrid::Group& group);

}  // namespace balance
