#pragma once

#include <functional>

namespace engine {
class Node;
class Sequence;
}  // namespace engine

// The two motions the small dialogs over the game share: the springy pop as one opens, and the closing
// sweep (the dialog breaks into tiles that vanish upwards while it slides up off the screen).
class DialogMotion {
public:
    // The pop: to full size, a little smaller, full, nearly full, full, with short pauses, about 0.6 s in
    // all. `yOffset` is added to every vertical scale (a panel squashed to 0.8 uses -0.2).
    static engine::Sequence* pop(float yOffset = 0);
    // Runs the closing sweep on `dialog` (0.3 s of tiles, 0.5 s of slide); `done` runs when both are over.
    static void closeUpwards(engine::Node* dialog, std::function<void()> done);
};
