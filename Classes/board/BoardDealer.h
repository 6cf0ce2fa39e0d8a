#pragma once

#include <array>

#include "board/BoardGrid.h"
#include "board/RandomSource.h"

// Deals a level's board as the game builds it: place by place, bottom row first and each row left to
// right, every colour drawn against the colours already placed below and to the left, leaning towards them
// on the first five levels and away from them by the level's colour-shaping rate later. The draws come from
// the given stream in the order the game makes them.
class BoardDealer {
public:
    // Colours by place (index row * 10 + column); CellNone (5) for a place with no cell yet.
    using Colours = std::array<int, BoardGrid::kRows * BoardGrid::kColumns>;

    // The dealer of `level`, whose colour-shaping rate is `rate`.
    BoardDealer(int level, float rate);

    int level() const { return level_; }
    float rate() const { return rate_; }

    // The colour drawn for (row, column) with `placed` holding the colours placed so far. The game's
    // arithmetic is kept, so on the rare highest draws it can give 5 too (see cellColour).
    int colourFor(int row, int column, const Colours& placed, RandomSource& random) const;
    // The biased draw against one reference colour.
    int draw(int reference, float rate, RandomSource& random) const;
    // The colour a cell is made with from a draw: one that rounds up past the last colour is yellow.
    static int cellColour(int drawn);
    // A whole board of colours 0-4.
    Colours dealColours(RandomSource& random) const;
    BoardGrid deal(RandomSource& random) const { return BoardGrid::fromColours(dealColours(random)); }

private:
    int level_;
    float rate_;
};
