#pragma once

// The colour of a board cell. The numbers are stored in the board snapshot files.
enum CellType {
    CellYellow = 0,
    CellRed = 1,
    CellGreen = 2,
    CellBlue = 3,
    CellPink = 4,
    // No colour: the default before a colour is given, and "no colour chosen" for the colour tool.
    CellNone = 5,
};

// Number of real colours on a board (CellYellow … CellPink).
constexpr int kCellColourCount = 5;
