#pragma once

#include "MovePolicy.h"

namespace balance {

// The rule of thumb of seasoned players: save the commonest colour for one big pop at the end. It pops
// groups of the other colours, largest first, and touches the saved colour only when nothing else is
// left. The saved colour is the commonest one on the board as it stands (the lowest colour number on a
// tie); groups of one size are told apart by place (see MovePolicy).
class ThumbBot : public MovePolicy {
public:
    std::string name() const override { return "thumb"; }
    std::string title() const override { return "rule of thumb"; }
    std::string description() const override {
        return "saves the commonest colour on the board for one big pop at the end and pops the largest "
               "group of the other colours.";
    }
    int choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups,
               RandomSource* ties) const override;
    static int commonestColour(const BoardGrid& board);
};

}  // namespace balance
