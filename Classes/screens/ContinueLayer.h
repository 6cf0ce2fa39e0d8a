#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Ref;
}

// Asks, when play is tapped on the main menu while a saved game exists, whether to continue the saved
// game or to start a new one in its place. Added to the running scene with tag 14 at z 1 over the menu,
// whose menus are off until the prompt closes.
class ContinueLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 14;
    static constexpr int kZOrder = 1;

    // A new prompt; nothing when it cannot be built.
    static ContinueLayer* create();
    bool init() override;

    void ContinueGameCallback(engine::Ref* sender);
    void NewGameCallback(engine::Ref* sender);
    // Closes the prompt and gives the menu back; the back key calls it with no sender (no click).
    void menuCloseCallback(engine::Ref* sender);

protected:
    ContinueLayer() = default;
};
