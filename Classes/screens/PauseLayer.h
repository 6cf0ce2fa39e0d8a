#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class MenuItemSprite;
}

// The dialog over the stopped game screen when the player pauses (the pause button or the back key): resume,
// a new game from level 1, or back to the main menu with the game saved, and the music, sound and
// one-tap/double-tap switches. Opening it records a new highest score. It sits in the running scene at z 3
// with tag 2.
class PauseLayer : public engine::LayerColor {
public:
    // Tag of the label that explains the tap mode.
    static constexpr int kModeLabelTag = 11;

    // A new pause dialog; nothing when it cannot be built.
    static PauseLayer* create();
    // Lets go of the dialog's sheet texture.
    ~PauseLayer() override;
    bool init() override;

    // Resume (the back key gives no sender: no click), after the closing sweep.
    void PlayCallback(engine::Ref* sender);
    void ActionPlayCallback();
    // A new game from level 1, after the closing sweep.
    void RePlayCallback(engine::Ref* sender);
    void ActionRePlayCallback();
    // Saves the board and the progress and leaves for the main menu.
    void MenuCallback(engine::Ref* sender);
    // The switches: sound effects, music, and one tap or two to pop a group.
    void SoundCallback(engine::Ref* sender);
    void MusicCallback(engine::Ref* sender);
    void ClickCallback(engine::Ref* sender);

protected:
    PauseLayer() = default;

private:
    // Whether a close has begun (further presses are ignored).
    bool closing = false;
};
