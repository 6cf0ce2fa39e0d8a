/*
 * Plays a board to its end by asking choose() for one group at a time until no group is left.
 * play() records the taps; playOut() adds the end bonus instead.
 */
#include "MovePolicy.h"

namespace balance {

int tapPlaceOf(const BoardGrid::Group& group) {
    // Keeps just the lowest set bit: 0b1100 gives 0b0100.
    const BoardGrid::Mask lowest = group.cells & (~group.cells + 1);
    // The ones below a single bit count its index: 0b0100 - 1 = 0b0011, so bit 2. Bits run lane by
    // lane, one lane a column, while tap places run row by row.
    const int bit = BoardGrid::popCount(lowest - 1);
    return (bit % BoardGrid::kLane) * BoardGrid::kColumns + bit / BoardGrid::kLane;
}

PlayedLine MovePolicy::play(const BoardGrid& start, RandomSource* ties) const {
    PlayedLine line;
    BoardGrid board = start;
    std::vector<BoardGrid::Group> groups;
    for (board.groups(groups); !groups.empty(); board.groups(groups)) {
        const BoardGrid::Group& group = groups[choose(board, groups, ties)];
        line.taps.push_back(tapPlaceOf(group));
        line.points += board.pop(group);
    }
    line.cellsLeft = board.cellCount();
    return line;
}

int MovePolicy::playOut(BoardGrid board, std::vector<BoardGrid::Group>& scratch, RandomSource* ties) const {
    int points = 0;
    for (board.groups(scratch); !scratch.empty(); board.groups(scratch)) {
        points += board.pop(scratch[choose(board, scratch, ties)]);
    }
    return points + BoardGrid::endBonus(board.cellCount());
}

int MovePolicy::evaluate(const BoardGrid& board) const {
    std::vector<BoardGrid::Group> scratch;
    return playOut(board, scratch);
}

}  // namespace balance
