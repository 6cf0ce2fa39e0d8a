#include "GreedyBot.h"

namespace balance {

int GreedyBot::choose(const BoardGrid&, const std::vector<BoardGrid::Group>& groups) const {
    int best = 0;
    for (int i = 1; i < static_cast<int>(groups.size()); ++i) {
        if (groups[i].size > groups[best].size) {
            best = i;
        }
    }
    return best;
}

}  // namespace balance
