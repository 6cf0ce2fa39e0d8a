#pragma once

// How the game screen is entered; stored in the progress file as its number.
enum EnterType {
    EnterNewGame = 1,   // a new game or the next level after a paid skip
    EnterRestart = 2,   // a new game from level 1 started in the pause dialog
    EnterContinue = 3,  // the saved game continued from the main menu
    EnterRevive = 4,    // a lost level continued after paying
    EnterResume = 5,    // back to the running game from a dialog, or on to the next level
};
