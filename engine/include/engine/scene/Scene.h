#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows: a node the size of the design resolution, anchored at its
// centre but placed by its bottom-left corner.
class Scene : public Node {
public:
    // A new autoreleased scene; null when init fails.
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
