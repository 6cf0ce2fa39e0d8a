#pragma once

#include <functional>
#include <vector>

#include "board/GameTool.h"

namespace engine {
class Node;
}

class GameControls;

// The dialogs the game screen opens over the board, made by the screens that know them; each reaches the
// game only through `game`. Installed once at launch (GameApp), before the first game screen is built.
class GameDialogs {
public:
    virtual ~GameDialogs() = default;

    static void install(GameDialogs* dialogs);
    // The installed maker; nothing before install().
    static GameDialogs* installed();

    // New, autoreleased dialogs; nothing when one cannot be built.
    virtual engine::Node* pause(GameControls& game) = 0;
    // `enterType` 0 for a level counted to its end, 1 for a board cleared of every cell.
    virtual engine::Node* levelWon(GameControls& game, int enterType) = 0;
    virtual engine::Node* levelLost(GameControls& game) = 0;
    // What the level's dialog (for a level `won` or lost) can have done in the frames while the level's
    // end is counted, a step a frame, so that the frame it opens in stays short. None by default.
    virtual std::vector<std::function<void()>> levelEndSteps(bool won);
    // The price of `tool` to confirm.
    virtual engine::Node* confirmTool(GameControls& game, GameTool tool) = 0;
    // Not enough coins for `tool` (the price is the bank's notEnoughCoin).
    virtual engine::Node* lackingCoins(GameControls& game, GameTool tool) = 0;
    // Closes `dialog` as its own close button would (the back key); false when it is none of the game's.
    virtual bool closeByBack(engine::Node* dialog) = 0;
};
