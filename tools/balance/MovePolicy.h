#pragma once

#include <vector>

#include "Bot.h"
#include "board/BoardGrid.h"

namespace balance {

// A bot that decides one move at a time from the board alone: it picks one of the board's groups, or
// stops when there is none.
class MovePolicy : public Bot {
public:
    // The index in `groups` (all groups of `board`, never empty) of the group to pop.
    virtual int choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups) const = 0;

    PlayedLine play(const BoardGrid& start) const override;
    // Plays `board` out from where it stands without recording the taps; the points won from here on
    // plus the end bonus. `scratch` is reused between calls.
    int playOut(BoardGrid board, std::vector<BoardGrid::Group>& scratch) const;
};

}  // namespace balance
