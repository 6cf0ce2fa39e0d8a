#pragma once

#include "MovePolicy.h"

namespace balance {

// Always pops the largest group; of equal ones, the first found.
class GreedyBot : public MovePolicy {
public:
    std::string name() const override { return "greedy"; }
    std::string title() const override { return "greedy"; }
    std::string description() const override { return "always pops the largest group."; }
    int choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups) const override;
};

}  // namespace balance
