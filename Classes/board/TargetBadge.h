#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The badge that marks a level's target as reached: it swells in the middle of the screen with its light
// turning, then shrinks onto the target plate and stays there for the rest of the level. Between levels it
// waits off screen. Its three sprites (bubble ring, light, word) are children of the game screen at z 4;
// the badge only links to them.
class TargetBadge {
public:
    // Adds the parked badge to `screen`; it celebrates at `centre` and comes to rest at `home`.
    void build(engine::Node* screen, const engine::Point& centre, const engine::Point& home);
    // Stops the badge and sends it off screen at a third of its size.
    void park();
    // The celebration: 0.3 s swelling, 2 s with the light turning, then `shrinkNow` (which should call
    // shrink()) while it moves home in 0.3 s.
    void celebrate(std::function<void()> shrinkNow);
    // Shrinks the ring and the word to a third and the light to nothing, in 0.3 s.
    void shrink();
    // The badge already at rest on the target plate (a continued level whose target was reached).
    void showAtHome();

    engine::Sprite* word() const { return text_; }

private:
    engine::Point centre_;
    engine::Point home_;
    engine::Sprite* popo_ = nullptr;
    engine::Sprite* lighter_ = nullptr;
    engine::Sprite* text_ = nullptr;
};
