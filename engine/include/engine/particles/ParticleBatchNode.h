#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// Draws every particle system added to it in one pass on one texture, so many small bursts cost a
// few draw calls. Only ParticleSystem children are accepted; they keep running their own updates
// and draw with the batch's texture, in child order, each with its own blend mode.
//
// The capacity is the number of particles the batch expects to draw at once. Adding a system whose
// maximum would take the total past it still succeeds: the capacity grows to fit and the batch logs
// one line (the first time only), so an effect is never dropped. Main thread only.
class ParticleBatchNode : public Node {
public:
    // A batch drawing with `texture` (null: plain coloured squares), `capacity` particles reserved.
    static ParticleBatchNode* create(Texture2D* texture, int capacity);
    // A batch on the image `imageFile` loaded through the texture cache. When the image cannot be
    // loaded (logged once by the cache) the batch still works and draws untextured squares.
    static ParticleBatchNode* create(const std::string& imageFile, int capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    // Particles the batch holds room for now (grows as described above).
    int getCapacity() const { return capacity_; }

    using Node::addChild;
    // Adds `child` when it is a ParticleSystem; anything else is refused with a log line.
    void addChild(Node* child, int zOrder, int tag) override;
    void visit(Renderer& renderer, const AffineTransform& parentToTarget) override;

protected:
    ParticleBatchNode() = default;
    bool initWithTexture(Texture2D* texture, int capacity);

private:
    RefPtr<Texture2D> texture_;
    int capacity_ = 0;
    bool loggedGrowth_ = false;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
