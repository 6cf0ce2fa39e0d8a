#pragma once

#include "MovePolicy.h"

namespace balance {

// A player who looks one move ahead: it rates each group by its points plus the best pop it leaves
// standing next (or what is left of the end bonus when it leaves none), and pops the best rated; of equal
// ones, the one furthest left, then lowest (see MovePolicy). It sees big pops coming but not the long
// game of saving a colour.
class LookAheadBot : public MovePolicy {
public:
    std::string name() const override { return "ahead"; }
    std::string title() const override { return "look-ahead"; }
    std::string description() const override {
        return "looks one move ahead: pops the group whose points plus the best pop it leaves next (or the "
               "end bonus when none is left) are highest.";
    }
    int choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups,
               RandomSource* ties) const override;
};

}  // namespace balance
