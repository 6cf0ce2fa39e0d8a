#pragma once

#include <array>

#include "PlayBoard.h"
#include "Rand48.h"

namespace balance {

// Deals a level's board as the game screen builds it: place by place, bottom row first and each row
// left to right, every colour drawn against the colours already placed below and to the left, leaning
// towards them on the first five levels and away from them by the level's colour-shaping rate later.
// The draws come from the given stream in the order the game makes them.
class BoardDealer {
public:
    using Colours = std::array<int, PlayBoard::kRows * PlayBoard::kColumns>;

    explicit BoardDealer(int level);

    int level() const { return level_; }
    float rate() const { return rate_; }

    // The colour the game picks for (row, column) with `placed` holding the colours by place (index row
    // * 10 + column; 5 for a place with no cell). The game's arithmetic is kept, so on the rare highest
    // draws it can give 5 too.
    int colourFor(int row, int column, const Colours& placed, Rand48& random) const;
    // The biased draw against one reference colour.
    int draw(int reference, float rate, Rand48& random) const;
    // A whole board of colours 0-4.
    Colours dealColours(Rand48& random) const;
    PlayBoard deal(Rand48& random) const { return PlayBoard::fromColours(dealColours(random)); }

private:
    int level_;
    float rate_;
};

}  // namespace balance
