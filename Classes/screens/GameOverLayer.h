#pragma once

#include "engine/scene/LayerColor.h"
#include "screens/DialogPreparation.h"

// The dialog that ends a game after a lost level: the total score, the highest score and the level reached, a
// record stamp when the highest score was beaten, and a new game or the main menu. It sits in the running
// scene at z 3 with tag 5.
class GameOverLayer : public engine::LayerColor {
public:
    static constexpr int kPanelTag = 1;
    static constexpr int kTitleTag = 2;
    static constexpr int kRecordTag = 3;

    // The sheet the dialog's frames come from, loaded as it opens and dropped as it goes.
    static constexpr const char* kSheet = "gameover";

    // A new game-over dialog; nothing when it cannot be built.
    static GameOverLayer* create();
    // What the dialog's construction can have done ahead, a step at a time: its sheet, and the pictures
    // of its frames and digits asked for.
    static DialogPreparation::Steps stepsAhead();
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
