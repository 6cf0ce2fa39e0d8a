#pragma once

// What a board cell is doing. The numbers are stored in the board snapshot files; 0 and 1 are
// never used. Only cells in StateIdle or StateSelected are "static": found, grouped and tapped.
enum ActionState {
    StateDropIn = 2,               // dropping onto a new board from above the screen
    StateIdle = 3,                 // resting at its place (may be wobbling after a landing)
    StateSelected = 4,             // member of the selected group: highlighted, one small hop
    StateFalling = 5,              // falling into a gap below it
    StateMovingLeft = 6,           // sliding left into an emptied column
    StateDisappearing = 7,         // popping on its timer: burst, star, score
    StateFallingDisappearing = 8,  // falling while its pop timer keeps running
    StateGone = 9,                 // popped; detaches itself once the cells above are released
};

// Whether a cell in `state` can be found, grouped or tapped.
inline bool isStaticState(int state) {
    return state == StateIdle || state == StateSelected;
}

// Whether `value` is one of the states above (snapshot files are checked with it).
inline bool isKnownActionState(int value) {
    return value >= StateDropIn && value <= StateGone;
}
