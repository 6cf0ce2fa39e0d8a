#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The board at rest: 10 x 10 places, row 0 at the bottom, column 0 at the left, each empty or holding one
// of the five colours. These are the board's rules where no cell is on its way: groups of same-coloured
// cells joined by edges, a pop of two or more for 5 x n^2 points, the cells above falling into the gaps,
// emptied columns closing up to the left, and what is left of the end-of-level bonus. Held as one bit mask
// per colour, column by column with a spare bit above each column, so that a group grows by shifts and
// masks; small enough to copy freely in a search.
class BoardGrid {
public:
    using Mask = unsigned __int128;

    static constexpr int kRows = 10;
    static constexpr int kColumns = 10;
    static constexpr int kColours = 5;
    // Bits per column: ten rows and the spare bit that keeps shifts from reaching the next column.
    static constexpr int kLane = 11;
    static constexpr int kFullBonus = 2000;

    // One group of cells: its colour, its places and its size.
    struct Group {
        int colour;
        Mask cells;
        int size;
    };

    // Where the cells left standing go once a set of cells is removed: down by the removed cells below
    // them in their column, then left by the columns emptied to their left.
    class CloseUp {
    public:
        // The place the cell now at (row, column) ends at.
        int rowAfter(int row, int column) const;
        int columnAfter(int column) const { return column - shift_[column]; }
        // Whether `column` loses cells.
        bool losesCells(int column) const { return removed_[column] != 0; }

    private:
        friend class BoardGrid;
        std::array<unsigned, kColumns> removed_{};
        std::array<int, kColumns> shift_{};
    };

    // An empty board.
    BoardGrid() = default;
    // A full board from colours by place, index row * 10 + column; colours outside 0-4 leave the place
    // empty.
    static BoardGrid fromColours(const std::array<int, kRows * kColumns>& colours);
    // A board drawn as text: rows from the top (row 9) down, one letter a column, Y R G B P for the
    // colours and '.' for an empty place. Empty when the picture is malformed.
    static BoardGrid fromPicture(const std::vector<std::string>& rowsTopFirst);

    // Puts `colour` (0-4) at (row, column), which must be empty.
    void put(int row, int column, int colour) { colours_[colour] |= bit(row, column); }
    // The colour at (row, column), or -1 for an empty place.
    int colourAt(int row, int column) const;
    // The board as text, in the form fromPicture reads.
    std::vector<std::string> picture() const;

    int cellCount() const;
    int cellCount(int colour) const;
    bool empty() const { return occupied() == 0; }
    // Whether any group of two or more is left.
    bool hasGroup() const;
    // Every group of two or more, colour by colour, each colour's groups from its lowest place upwards.
    void groups(std::vector<Group>& out) const;
    // The group of two or more that holds (row, column), or one with size 0 when there is none.
    Group groupAt(int row, int column) const;
    // The cells joined to (row, column), the cell itself included (size 1 for a lone cell, 0 for an empty
    // place).
    Group groupOf(int row, int column) const;

    // Removes `group` and closes the board up; returns its points, 5 x n^2.
    int pop(const Group& group);
    // Where the other cells go if `removed` leaves the board.
    CloseUp closeUp(Mask removed) const;

    // What is left of the end-of-level bonus with these many cells left: 2000 - 20 x n^2, nothing from
    // ten cells on.
    static int endBonus(int cellsLeft);
    // What the cell `index` (1 for the first) of the cells left takes off the bonus when it goes: the
    // first ten take 20, 60, 100 ... 380, the others nothing (0 when the cell does not touch the bonus).
    static int bonusShare(int index);
    static int points(int size) { return 5 * size * size; }

    // A hash of the layout, for telling boards apart in a search.
    std::uint64_t hash() const;
    bool operator==(const BoardGrid& other) const { return colours_ == other.colours_; }
    bool operator!=(const BoardGrid& other) const { return !(*this == other); }

    static int bitOf(int row, int column) { return column * kLane + row; }
    static Mask bit(int row, int column) { return static_cast<Mask>(1) << bitOf(row, column); }
    static int popCount(Mask mask) {
        return __builtin_popcountll(static_cast<std::uint64_t>(mask)) +
               __builtin_popcountll(static_cast<std::uint64_t>(mask >> 64));
    }

private:
    Mask occupied() const;
    // The same-coloured neighbourhood of `cells` within `colour`, grown until it stops changing.
    static Mask grow(Mask cells, Mask colour);
    // Cells of `colour` that touch another cell of it.
    static Mask linked(Mask colour);
    void fall(Mask removed);
    void closeEmptyColumns();

    std::array<Mask, kColours> colours_{};
};
