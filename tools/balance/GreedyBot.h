#pragma once

#include "MovePolicy.h"

namespace balance {

// Always pops the largest group; of equal ones, the one furthest left, then lowest (see MovePolicy).
class GreedyBot : public MovePolicy {
public:
    std::string name() const override { return "greedy"; }
    std::string title() const override { return "greedy"; }
    std::string description() const override {
        return "always pops the largest group; of equal ones, the one whose leftmost column is furthest "
               "left, then the lowest in that column.";
    }
    int choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups,
               RandomSource* ties) const override;
};

}  // namespace balance
