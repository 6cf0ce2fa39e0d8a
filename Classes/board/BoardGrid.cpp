/*
 * Keeps the board as one bit mask per colour, each column a lane of kLane bits with row 0 lowest,
 * so that neighbours are found by shifting whole masks. linked() and grow() find groups this way;
 * pop() removes one by letting the cells above fall and then closing empty columns. closeUp()
 * works out the same movement as row and column offsets without changing the board. A place
 * belongs to at most one colour, and all the masks must be shifted alike to keep it so.
 */
#include "board/BoardGrid.h"

namespace {

// One bit for each row; the spare bit of the lane is left out.
constexpr unsigned kLaneBits = (1u << BoardGrid::kRows) - 1;
const char kLetters[] = "YRGBP";

unsigned laneOf(BoardGrid::Mask mask, int column) {
    return static_cast<unsigned>(mask >> (column * BoardGrid::kLane)) & kLaneBits;
}

// The old lane is cleared before the new one is put in. `lane` must fit in the row bits, or it
// would spill into the next column.
BoardGrid::Mask withLane(BoardGrid::Mask mask, int column, unsigned lane) {
    const int shift = column * BoardGrid::kLane;
    return (mask & ~(static_cast<BoardGrid::Mask>(kLaneBits) << shift)) |
           (static_cast<BoardGrid::Mask>(lane) << shift);
}

// Drops the bits of `removed` out of `lane`, moving the bits above each one down by one place.
unsigned squeeze(unsigned lane, unsigned removed) {
    while (removed != 0) {
        // Highest first, so that the positions still to remove stay where they were.
        const int place = 31 - __builtin_clz(removed);
        // Lane 1101 with 0101 removed becomes 101 after place 2 goes and 10 after place 0 goes:
        // the cell of row 3 ends in row 1. The loop condition also keeps zero away from
        // __builtin_clz, which is undefined for it.
        const unsigned below = lane & ((1u << place) - 1);
        lane = below | ((lane >> (place + 1)) << place);
        removed &= ~(1u << place);
    }
    return lane;
}

// Each step can be reversed, so different inputs always give different outputs, while a change in
// one bit spreads over the word.
std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDULL;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ULL;
    value ^= value >> 33;
    return value;
}

}  // namespace

BoardGrid BoardGrid::fromColours(const std::array<int, kRows * kColumns>& colours) {
    BoardGrid board;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int colour = colours[row * kColumns + column];
            // Any value outside the colour range, such as -1 or CellNone, leaves the place empty.
            if (colour >= 0 && colour < kColours) {
                board.put(row, column, colour);
            }
        }
    }
    return board;
}

// A wrong number of rows or a row of the wrong length gives an empty board, never a partial one.
// Characters that are not colour letters become empty places.
BoardGrid BoardGrid::fromPicture(const std::vector<std::string>& rowsTopFirst) {
    std::array<int, kRows * kColumns> colours;
    colours.fill(-1);
    if (rowsTopFirst.size() != static_cast<std::size_t>(kRows)) {
        return BoardGrid();
    }
    for (int line = 0; line < kRows; ++line) {
        const std::string& text = rowsTopFirst[line];
        if (text.size() != static_cast<std::size_t>(kColumns)) {
            return BoardGrid();
        }
        for (int column = 0; column < kColumns; ++column) {
            for (int colour = 0; colour < kColours; ++colour) {
                if (text[column] == kLetters[colour]) {
                    colours[(kRows - 1 - line) * kColumns + column] = colour;
                }
            }
        }
    }
    return fromColours(colours);
}

int BoardGrid::colourAt(int row, int column) const {
    const Mask place = bit(row, column);
    for (int colour = 0; colour < kColours; ++colour) {
        if (colours_[colour] & place) {
            return colour;
        }
    }
    return -1;
}

std::vector<std::string> BoardGrid::picture() const {
    std::vector<std::string> rows;
    for (int row = kRows - 1; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < kColumns; ++column) {
            const int colour = colourAt(row, column);
            line += colour < 0 ? '.' : kLetters[colour];
        }
        rows.push_back(line);
    }
    return rows;
}

int BoardGrid::cellCount() const {
    return popCount(occupied());
}

// `colour` indexes the masks directly and must be from 0 to kColours - 1.
int BoardGrid::cellCount(int colour) const {
    return popCount(colours_[colour]);
}

bool BoardGrid::hasGroup() const {
    for (const Mask colour : colours_) {
        if (linked(colour) != 0) {
            return true;
        }
    }
    return false;
}

void BoardGrid::groups(std::vector<Group>& out) const {
    out.clear();
    for (int colour = 0; colour < kColours; ++colour) {
        const Mask cells = colours_[colour];
        // Starting from linked cells only keeps single cells out of the list.
        Mask unvisited = linked(cells);
        while (unvisited != 0) {
            // Isolates the lowest set bit, for example 0100 from 1100; the whole group grown from
            // it is then struck off, so it is listed once.
            const Mask seed = unvisited & (~unvisited + 1);
            const Mask group = grow(seed, cells);
            out.push_back(Group{colour, group, popCount(group)});
            unvisited &= ~group;
        }
    }
}

// A cell without a matching neighbour yields its colour with no cells and size 0, whereas
// groupOf() returns that cell as a group of 1.
BoardGrid::Group BoardGrid::groupAt(int row, int column) const {
    const int colour = colourAt(row, column);
    if (colour < 0) {
        return Group{-1, 0, 0};
    }
    const Mask group = grow(bit(row, column), colours_[colour]);
    const int size = popCount(group);
    return size < 2 ? Group{colour, 0, 0} : Group{colour, group, size};
}

BoardGrid::Group BoardGrid::groupOf(int row, int column) const {
    const int colour = colourAt(row, column);
    if (colour < 0) {
        return Group{-1, 0, 0};
    }
    const Mask group = grow(bit(row, column), colours_[colour]);
    return Group{colour, group, popCount(group)};
}

// The fall comes first because a column shows as empty only once its cells are gone. The points
// rely on group.size, which must match the bits in group.cells.
int BoardGrid::pop(const Group& group) {
    fall(group.cells);
    closeEmptyColumns();
    return points(group.size);
}

BoardGrid::CloseUp BoardGrid::closeUp(Mask removed) const {
    CloseUp closeUp;
    const Mask left = occupied() & ~removed;
    int emptied = 0;
    for (int column = 0; column < kColumns; ++column) {
        closeUp.removed_[column] = laneOf(removed, column);
        closeUp.shift_[column] = emptied;
        // Only columns emptied by this removal count; one that was empty before adds no shift. If
        // columns 2 and 4 are emptied, column 3 moves by 1 and column 5 by 2.
        if (closeUp.removed_[column] != 0 && laneOf(left, column) == 0) {
            ++emptied;
        }
    }
    return closeUp;
}

int BoardGrid::CloseUp::rowAfter(int row, int column) const {
    // A cell drops by the number of removed cells below it: with rows 0 and 2 removed, row 3
    // becomes 1, as squeeze() would have it.
    return row - __builtin_popcount(removed_[column] & ((1u << row) - 1));
}

// Index 3 gives 100, and the shares of 1 to 3 add up to 20 + 60 + 100 = 180. An index of -2, as a
// bombed cell has, gives 0.
int BoardGrid::bonusShare(int index) {
    // 20 x i^2 - 20 x (i - 1)^2, so that the cells 1 ... n together take 20 x n^2.
    return index >= -1 && index <= 10 ? 40 * index - 20 : 0;
}

int BoardGrid::endBonus(int cellsLeft) {
    // The shares of the first ten cells left add up to 20 x n^2.
    return cellsLeft < 10 ? kFullBonus - 20 * cellsLeft * cellsLeft : 0;
}

// The running value goes into each round, so the same cells in another colour hash differently.
// Both halves of each mask are mixed in, since a mask is wider than 64 bits.
std::uint64_t BoardGrid::hash() const {
    std::uint64_t value = 0x9E3779B97F4A7C15ULL;
    for (const Mask colour : colours_) {
        value = mix(value ^ static_cast<std::uint64_t>(colour));
        value = mix(value ^ static_cast<std::uint64_t>(colour >> 64));
    }
    return value;
}

BoardGrid::Mask BoardGrid::occupied() const {
    Mask all = 0;
    for (const Mask colour : colours_) {
        all |= colour;
    }
    return all;
}

BoardGrid::Mask BoardGrid::grow(Mask cells, Mask colour) {
    // The spare bit above every column is never set, so row shifts die there instead of wrapping.
    Mask before;
    // Each pass reaches one cell further in the four directions and the colour mask cuts off the
    // rest; a pass that adds nothing ends the search.
    do {
        before = cells;
        cells = (cells | cells << 1 | cells >> 1 | cells << kLane | cells >> kLane) & colour;
    } while (cells != before);
    return cells;
}

BoardGrid::Mask BoardGrid::linked(Mask colour) {
    return colour & (colour << 1 | colour >> 1 | colour << kLane | colour >> kLane);
}

void BoardGrid::fall(Mask removed) {
    for (int column = 0; column < kColumns; ++column) {
        const unsigned gone = laneOf(removed, column);
        if (gone == 0) {
            continue;
        }
        // Every colour is squeezed by the same removed places, including those that lost no cell,
        // because their cells may rest on the removed ones.
        for (Mask& colour : colours_) {
            const unsigned lane = laneOf(colour, column);
            if (lane != 0) {
                colour = withLane(colour, column, squeeze(lane, gone));
            }
        }
    }
}

void BoardGrid::closeEmptyColumns() {
    const Mask all = occupied();
    // From the right, so that the columns still to look at keep their numbers.
    for (int column = kColumns - 1; column >= 0; --column) {
        if (laneOf(all, column) != 0) {
            continue;
        }
        const int shift = column * kLane;
        const Mask keep = (static_cast<Mask>(1) << shift) - 1;
        for (Mask& colour : colours_) {
            // Lanes below the empty one stay and those above move down by one lane, so with column
            // 2 empty column 3 becomes 2.
            colour = (colour & keep) | ((colour >> (shift + kLane)) << shift);
        }
    }
}
