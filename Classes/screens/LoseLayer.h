#pragma once

#include <cstddef>

#include "engine/scene/LayerColor.h"
#include "screens/DialogPreparation.h"
#include "screens/NoCoinLayer.h"

namespace engine {
class LabelAtlas;
class Menu;
}  // namespace engine

// The dialog over the game screen when a level ends below its target: five seconds to buy a way on (a replay
// of the same board for 500 coins, or the next level for 5000), then the game-over dialog. It sits in the
// running scene at z 3 with tag 4.
class LoseLayer : public engine::LayerColor {
public:
    static constexpr int kReplayPrice = 500;
    static constexpr int kSkipPrice = 5000;
    static constexpr int kMenuTag = 10;
    static constexpr int kCountDownStart = 5;

    // A new lose dialog; nothing when it cannot be built.
    static LoseLayer* create();
    // Lets go of the sheets the dialog loaded.
    ~LoseLayer() override;
    bool init() override;
    // What the dialog's construction can have done ahead, a step a frame: its sheet and the pictures of
    // its fonts and digits.
    static DialogPreparation::Steps stepsAhead();
    // Starts (or resumes) the countdown and enables the buttons.
    void onEnter() override;
    // Pauses the countdown and disables the buttons.
    void onExit() override;
    // One tick of the countdown (once a second).
    void update(float dt) override;

    // Replay for 500 coins or the next level for 5000; short of coins, the not-enough-coins dialog opens
    // over this one with the countdown stopped until it closes. `sender` is the pressed button (none, the
    // retry after that dialog: no click).
    void RePlayCallback(engine::Ref* sender);
    void NextLevelCallback(engine::Ref* sender);
    // The game-over dialog slides in (only once, and not after a way on was bought); `sender` is the
    // pressed button (none: no click).
    void SkipCallback(engine::Ref* sender);
    void CountDownCallback();
    void ActionCallback();

    engine::LabelAtlas* getCountDownLabel() const { return countDownLabel; }

protected:
    LoseLayer() = default;

private:
    void pause();
    // Stops the countdown and opens the not-enough-coins dialog for `price`.
    void askForCoins(int price, NoCoinsEnterType type);
    void slideOutAndRemove();

    engine::LabelAtlas* countDownLabel = nullptr;
    engine::Menu* menu = nullptr;
    // A way on has been taken (skip, replay or next level): the dialog is leaving and takes no other, so a
    // late tap, the back key or the countdown's end cannot follow a paid replay with the game over.
    bool leaving = false;
    // The game over's construction done ahead, a step a tick of the countdown.
    DialogPreparation::Steps gameOverSteps;
    std::size_t nextGameOverStep = 0;
    bool openedGameOver = false;
};
