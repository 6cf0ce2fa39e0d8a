#pragma once

class GameControls;

// Leaving a level for the main menu from a dialog over the game screen (pause, won): the board and the
// pop-ups are saved first, so continuing later finds the level as it was left.
class MainMenuReturn {
public:
    // Saves `game`'s board and pop-ups (when there is a game) and the progress, drops the cells and
    // replaces the scene with the main menu. Does nothing to the game state itself.
    static void fromGame(GameControls* game);
};
