/*
 * Draws a board's colours in a fixed order: colourFor() picks a reference colour and a rate from
 * the neighbours already placed, and draw() makes the biased choice. dealColours() stores each
 * result before asking for the next, so every draw depends on the earlier ones. Adding, dropping
 * or reordering a random call changes the whole board that a given seed produces.
 */
#include "board/BoardDealer.h"

namespace {

constexpr int kColourCount = BoardGrid::kColours;

}  // namespace

BoardDealer::BoardDealer(int level, float rate) : level_(level), rate_(rate) {}

int BoardDealer::colourFor(int row, int column, const Colours& placed, RandomSource& random) const {
    if (row == 0 && column == 0) {
        return random.random(0, kColourCount);
    }
    auto colourAt = [&placed](int r, int c) { return placed[r * BoardGrid::kColumns + c]; };
    if (column == 0 && row == 1) {
        return draw(colourAt(0, 0), rate_, random);
    }
    // The two bottom rows lack two cells below, so only the left neighbours steer the draw.
    if (row < 2) {
        const int left1 = colourAt(row, column - 1);
        if (column == 1) {
            return draw(left1, rate_, random);
        }
        const int left2 = colourAt(row, column - 2);
        return draw(left1, rate_ + (left1 == left2 ? 0.2f : 0.1f), random);
    }
    const int below1 = colourAt(row - 1, column);
    const int below2 = colourAt(row - 2, column);
    if (column < 2) {
        return draw(below1, below1 == below2 ? rate_ + 0.1f : rate_, random);
    }
    const int left1 = colourAt(row, column - 1);
    const int left2 = colourAt(row, column - 2);
    const bool belowPair = below1 == below2;
    const bool leftPair = left1 == left2;
    if (belowPair && leftPair) {
        if (below1 == left1) {
            return draw(below1, rate_ + 0.2f, random);
        }
        // Two pairs of different colours compete, and an extra random number picks which one is
        // the reference.
        const int reference = random.unit() < 0.5f ? below1 : left1;
        return draw(reference, rate_ + 0.1f, random);
    }
    if (belowPair != leftPair && below1 == left1) {
        return draw(below1, rate_ + 0.1f, random);
    }
    return draw(below1, rate_, random);
}

int BoardDealer::draw(int reference, float rate, RandomSource& random) const {
    const int colour = random.random(0, kColourCount);
    if (level_ > 5) {
        if (colour == reference && random.unit() < rate) {
            // One of the other four colours, each as likely.
            const int other = random.random(0, kColourCount - 1);
            // Steps over the rejected colour: with colour 2, the draws 0, 1, 2, 3 become 0, 1, 3,
            // 4.
            return other >= colour ? other + 1 : other;
        }
        return colour;
    }
    if (colour == reference) {
        return colour;
    }
    // The rate plays no part on these levels. Level 1 redraws a non-matching colour with chance
    // 0.8, level 4 with 0.2, and at level 5 the lean is gone.
    if (random.unit() < 1.0f - 0.2f * static_cast<float>(level_)) {
        return random.random(0, kColourCount);
    }
    return colour;
}

int BoardDealer::cellColour(int drawn) {
    return drawn >= 0 && drawn < kColourCount ? drawn : 0;
}

BoardDealer::Colours BoardDealer::dealColours(RandomSource& random) const {
    Colours colours;
    colours.fill(kColourCount);
    for (int row = 0; row < BoardGrid::kRows; ++row) {
        for (int column = 0; column < BoardGrid::kColumns; ++column) {
            // The colour is corrected before it is stored, so later neighbours compare against
            // what the cell will really show.
            colours[row * BoardGrid::kColumns + column] = cellColour(colourFor(row, column, colours, random));
        }
    }
    return colours;
}
