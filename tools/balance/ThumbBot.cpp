#include "ThumbBot.h"

namespace balance {

int ThumbBot::commonestColour(const BoardGrid& board) {
    int commonest = 0;
    int most = board.cellCount(0);
    for (int colour = 1; colour < BoardGrid::kColours; ++colour) {
        const int count = board.cellCount(colour);
        if (count > most) {
            commonest = colour;
            most = count;
        }
    }
    return commonest;
}

int ThumbBot::choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups,
                     RandomSource* ties) const {
    const int saved = commonestColour(board);
    // Any group of another colour before any of the saved one, then the larger.
    return best(groups, ties, [saved](const BoardGrid::Group& group) {
        return static_cast<long>(group.size) + (group.colour == saved ? 0L : 1000L);
    });
}

}  // namespace balance
