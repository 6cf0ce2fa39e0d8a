#pragma once

#include "engine/scene/LayerColor.h"

// The dialog that ends a game after a lost level: the total score, the highest score and the level reached, a
// record stamp when the highest score was beaten, and a new game or the main menu. It sits in the running
// scene at z 3 with tag 5.
class GameOverLayer : public engine::LayerColor {
public:
    static constexpr int kPanelTag = 1;
    static constexpr int kTitleTag = 2;
    static constexpr int kRecordTag = 3;

    // A new game-over dialog; nothing when it cannot be built.
    static GameOverLayer* create();
    // Lets go of the sheets the dialog loaded.
    ~GameOverLayer() override;
    bool init() override;

    // A new game from level 1 on the same game screen.
    void RePlayCallback(engine::Ref* sender);
    // Saves the progress and leaves for the main menu.
    void MenuCallback(engine::Ref* sender);
    // The record stamp lands.
    void newRecord(float);

protected:
    GameOverLayer() = default;
};
