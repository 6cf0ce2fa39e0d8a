#pragma once

#include <vector>

#include "Bot.h"
#include "board/BoardGrid.h"

namespace balance {

// A bot that decides one move at a time from the board alone: it rates every group and pops one of the
// best rated. Of groups that rate the same it takes the one whose leftmost column is furthest left,
// and of those the one reaching lowest in that column (the place its tap goes to), whatever their
// colours; with a random stream for ties it takes one of them at random instead.
class MovePolicy : public Bot {
public:
    // The index in `groups` (all groups of `board`, never empty) of the group to pop.
    virtual int choose(const BoardGrid& board, const std::vector<BoardGrid::Group>& groups,
                       RandomSource* ties) const = 0;

    PlayedLine play(const BoardGrid& start, RandomSource* ties = nullptr) const override;
    // Plays `board` out from where it stands without recording the taps; the points won from here on
    // plus the end bonus. `scratch` is reused between calls.
    int playOut(BoardGrid board, std::vector<BoardGrid::Group>& scratch, RandomSource* ties = nullptr) const;
    // Its own playout: exactly what it goes on to score.
    int evaluate(const BoardGrid& board) const override;

protected:
    // The index of the group `rating` rates highest, ties broken as above.
    template <typename Rating>
    static int best(const std::vector<BoardGrid::Group>& groups, RandomSource* ties, Rating rating) {
        int chosen = 0;
        long chosenRating = rating(groups[0]);
        int equal = 1;
        for (int i = 1; i < static_cast<int>(groups.size()); ++i) {
            const long value = rating(groups[i]);
            if (value < chosenRating) {
                continue;
            }
            if (value > chosenRating) {
                chosen = i;
                chosenRating = value;
                equal = 1;
            } else if (ties ? ties->next() % ++equal == 0
                            : firstPlace(groups[i]) < firstPlace(groups[chosen])) {
                chosen = i;
            }
        }
        return chosen;
    }

private:
    // The group's cell at its tap place, as a mask: lower means further left, then lower down.
    static BoardGrid::Mask firstPlace(const BoardGrid::Group& group) {
        return group.cells & (~group.cells + 1);
    }
};

}  // namespace balance
