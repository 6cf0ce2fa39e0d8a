#pragma once

namespace engine {
class Node;
}

// The game screen's board kept across launches: the registered cells and the score pop-ups in flight
// written to the snapshot files in the writable directory, and read back onto the board layer when a
// saved game continues. A file that cannot be used is logged and leaves the board as it was.
class SavedBoard {
public:
    static void saveCells();
    // The pop-ups among the children of `board`.
    static void saveScores(engine::Node* board);
    // The saved cells become the registry; those still shown go on `board` (none for a won level).
    // False when the file cannot be used.
    static bool restoreCells(engine::Node* board);
    // The saved pop-ups fly on from `board`; without any the bonus counts as landed. False when the file
    // cannot be used.
    static bool restoreScores(engine::Node* board);
    // The files go: the run they held is over.
    static void forget();
    // Every registered cell leaves its parent (the registry keeps them).
    static void takeCellsOff();
};
