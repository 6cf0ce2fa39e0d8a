#pragma once

#include "board/GameDialogs.h"

// The game screen's dialogs, as the screens build them: the pause, level-end, tool-confirmation and
// not-enough-coins dialogs, and the back key's close of each dialog that can be open over the board.
class ScreenDialogs final : public GameDialogs {
public:
    // The one maker of the process.
    static ScreenDialogs& shared();

    engine::Node* pause(GameControls& game) override;
    engine::Node* levelWon(GameControls& game, int enterType) override;
    engine::Node* levelLost(GameControls& game) override;
    std::vector<std::function<void()>> levelEndSteps(bool won) override;
    engine::Node* confirmTool(GameControls& game, GameTool tool) override;
    engine::Node* lackingCoins(GameControls& game, GameTool tool) override;
    bool closeByBack(engine::Node* dialog) override;

private:
    ScreenDialogs() = default;
};
