#pragma once

// What the next use of each tool costs. Every use costs more than the last: the price grows with the square
// of the uses so far in this game (the counters in VariableBank, reset only by a new game).
class ToolPrices {
public:
    // 100, 400, 900, ... after `uses` earlier bombs.
    static int bomb(int uses);
    // 200, 800, 1800, ...
    static int colourChange(int uses);
    // 50, 200, 450, ...
    static int undo(int uses);

    // The same, for the next use in the game being played.
    static int nextBomb();
    static int nextColourChange();
    static int nextUndo();
};
