/*
 * Rates each group by size alone; picking and tie-breaking are left to best().
 */
#include "GreedyBot.h"

namespace balance {

int GreedyBot::choose(const BoardGrid&, const std::vector<BoardGrid::Group>& groups,
                      RandomSource* ties) const {
    return best(groups, ties, [](const BoardGrid::Group& group) { return static_cast<long>(group.size); });
}

}  // namespace balance
