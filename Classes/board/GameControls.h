#pragma once

#include "board/GameTool.h"

namespace engine {
class Node;
}

// What a dialog over the board may ask of the game: the one way from a dialog back to the game screen.
class GameControls {
public:
    virtual ~GameControls() = default;

    // The game whose screen's scene holds `node` (a dialog over it), or nothing (over the menu, or a
    // dialog already taken off its scene).
    static GameControls* of(const engine::Node* node);
    // The game of the running scene, or nothing (a dialog being built, not yet shown).
    static GameControls* running();

    // A new game from level 1.
    virtual void newGame() = 0;
    // The next level with a new board.
    virtual void nextLevel() = 0;
    // The level again on the same board, taking back what it earned.
    virtual void replayLevel() = 0;
    // Shows the coin balance as it stands.
    virtual void showCoins() = 0;
    // Lands the coins in flight and saves the board and its pop-ups, then lets the board go, on the way
    // to the menu.
    virtual void leaveForMenu() = 0;
    // The run is over (game over): no continue is offered and the saved board goes.
    virtual void endRun() = 0;
    // Uses `tool` now, its price confirmed.
    virtual void useTool(GameTool tool) = 0;
    // Asks for `tool` again, as its button would (the coins may cover it now).
    virtual void offerTool(GameTool tool) = 0;
};
