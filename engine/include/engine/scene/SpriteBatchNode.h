#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// A parent for many sprites of one texture (a sheet). The renderer draws consecutive quads of one
// texture and blend mode in one call, so the children of a batch node cost one draw call as long as
// they share its texture and blend mode; it refuses children that are not sprites of its texture.
class SpriteBatchNode : public Node {
public:
    // A batch for the picture `file` (through the texture cache); null when it cannot be loaded.
    static SpriteBatchNode* create(const std::string& file);
    // A batch for `texture`; null when `texture` is null.
    static SpriteBatchNode* createWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_; }

    using Node::addChild;
    // Adds `child` when it is a sprite of this batch's texture; logs and ignores anything else.
    void addChild(Node* child, int zOrder, int tag) override;

protected:
    SpriteBatchNode() = default;

private:
    RefPtr<Texture2D> texture_;
};

}  // namespace engine
