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

int ThumbBot::choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups) const {
    const int saved = commonestColour(board);
    int best = -1;
    int bestSaved = -1;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        int& slot = groups[i].colour == saved ? bestSaved : best;
        if (slot < 0 || groups[i].size > groups[slot].size) {
            slot = i;
        }
    }
    return best >= 0 ? best : bestSaved;
}

}  // namespace balance
