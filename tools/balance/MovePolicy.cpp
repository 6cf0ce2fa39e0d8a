/*
 * Plays boards to the end by asking choose for a group, popping it and listing the groups again.
 * Both loops end when no group is left.
 */
#include "MovePolicy.h"

namespace balance {

int tapPlaceOf(const PlayBoard::Group& group) {
    const PlayBoard::Mask lowest = group.cells & (~group.cells + 1);
    // The ones below the lowest set bit count its position: bit 2 x kLane + 3 is row 3, column 2,
    // place 32.
    const int bit = PlayBoard::popCount(lowest - 1);
    return (bit % PlayBoard::kLane) * PlayBoard::kColumns + bit / PlayBoard::kLane;
}

PlayedLine MovePolicy::play(const PlayBoard& start) const {
    PlayedLine line;
    PlayBoard board = start;
    std::vector<PlayBoard::Group> groups;
    for (board.groups(groups); !groups.empty(); board.groups(groups)) {
        const PlayBoard::Group& group = groups[choose(board, groups)];
        // Recorded as the board stood before this pop.
        line.taps.push_back(tapPlaceOf(group));
        line.points += board.pop(group);
    }
    line.cellsLeft = board.cellCount();
    return line;
}

int MovePolicy::playOut(PlayBoard board, std::vector<PlayBoard::Group>& scratch) const {
    int points = 0;
    for (board.groups(scratch); !scratch.empty(); board.groups(scratch)) {
        points += board.pop(scratch[choose(board, scratch)]);
    }
    return points + PlayBoard::endBonus(board.cellCount());
}

}  // namespace balance
