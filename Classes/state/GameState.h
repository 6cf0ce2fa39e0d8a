#pragma once

// Phase of the play loop, kept in VariableBank and stored in the progress file.
enum GameState {
    GameStateNone = 0,    // before the first level
    GameStateIntro = 1,   // stage and target banners
    GameStateDropIn = 2,  // rows of the new board drop in
    GameStatePlay = 3,    // the player taps groups
    GameStateWon = 4,     // the level is over
};
