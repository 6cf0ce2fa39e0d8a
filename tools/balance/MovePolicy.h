#pragma once

#include <vector>

#include "Bot.h"
#include "PlayBoard.h"

namespace balance {

// A bot that decides one move at a time from the board alone: it picks one of the board's groups, or
// stops when there is none.
class MovePolicy : public Bot {
public:
    // The index in `groups` (all groups of `board`, never empty) of the group to pop.
    virtual int choose(const PlayBoard& board, const std::vector<PlayBoard::Group>& groups) const = 0;

    PlayedLine play(const PlayBoard& start) const override;
    // Plays `board` out from where it stands without recording the taps; the points won from here on
    // plus the end bonus. `scratch` is reused between calls.
    int playOut(PlayBoard board, std::vector<PlayBoard::Group>& scratch) const;
};

}  // namespace balance
