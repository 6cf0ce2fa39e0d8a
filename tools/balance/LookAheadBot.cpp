/*
 * Rates each group by popping it on a copy of the board and adding the best single pop, or end
 * bonus, that the position left behind offers; MovePolicy's best() picks the winner.
 */
#include "LookAheadBot.h"

namespace balance {

int LookAheadBot::choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups,
                         RandomSource* ties) const {
    std::vector<BoardGrid::Group> next;
    return best(groups, ties, [&board, &next](const BoardGrid::Group& group) {
        BoardGrid after = board;
        long value = after.pop(group);
        after.groups(next);
        if (next.empty()) {
            return value + BoardGrid::endBonus(after.cellCount());
        }
        int largest = 0;
        for (const BoardGrid::Group& each : next) {
            largest = std::max(largest, each.size);
        }
        return value + BoardGrid::points(largest);
    });
}

}  // namespace balance
