/*
 * Draws several particle systems with one shared picture, in as few draw calls as their blend
 * modes allow. addChild() refuses other kinds of node, and visit() relies on that when it casts
 * children without a check. On each visit the visible children append their squares to one pair of
 * buffers, which goes to the renderer whenever the blend mode changes and once more at the end.
 */
#include "engine/particles/ParticleBatchNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/TextureCache.h"

namespace engine {

ParticleBatchNode* ParticleBatchNode::create(Texture2D* texture, int capacity) {
    auto* batch = new ParticleBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    return create(TextureCache::getInstance()->addImage(imageFile), capacity);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!Node::init()) {
        return false;
    }
    texture_ = texture;
    capacity_ = std::max(0, capacity);
    // Each particle takes four corners and six indices, that is, two triangles.
    vertices_.reserve(static_cast<std::size_t>(capacity_) * 4);
    indices_.reserve(static_cast<std::size_t>(capacity_) * 6);
    return true;
}

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        log("particle batch: refused a child that is not a particle system");
        return;
    }
    Node::addChild(child, zOrder, tag);
    int needed = 0;
    for (const RefPtr<Node>& node : getChildren()) {
        needed += static_cast<ParticleSystem*>(node.get())->getTotalParticles();
    }
    // The total counts each child's maximum, not its live particles: with a capacity of 100,
    // children of 80 and 50 raise it to 130.
    if (needed > capacity_) {
        if (!loggedGrowth_) {
            log("particle batch: capacity of %d particles grown to %d", capacity_, needed);
            loggedGrowth_ = true;
        }
        capacity_ = needed;
    }
}

void ParticleBatchNode::visit(Renderer& renderer, const AffineTransform& parentToTarget) {
    if (!isVisible()) {
        return;
    }
    const AffineTransform nodeToTarget = parentToTarget.concat(nodeToParentTransform());
    RenderTexture2DHandle* handle = texture_ ? texture_->getHandle() : nullptr;
    if (texture_ && !handle) {
        return;  // its picture could not be read again from its file
    }
    BlendMode runBlend = BlendMode::Normal;
    vertices_.clear();
    indices_.clear();
    const auto flush = [&]() {
        if (!indices_.empty()) {
            renderer.drawTriangles(handle, vertices_, indices_, runBlend);
        }
        vertices_.clear();
        indices_.clear();
    };
    // Only the children are drawn: the batch itself has nothing of its own to show.
    for (const RefPtr<Node>& node : getChildren()) {
        auto* system = static_cast<ParticleSystem*>(node.get());
        if (!system->isVisible()) {
            continue;
        }
        // Triangles gathered so far belong to the old mode, so they must go out before the mode
        // changes. Children in the order normal, additive, normal take three draws, which keeps
        // them stacked in child order.
        if (system->getBlendMode() != runBlend) {
            flush();
            runBlend = system->getBlendMode();
        }
        system->appendQuads(nodeToTarget.concat(system->nodeToParentTransform()), vertices_, indices_);
    }
    flush();
}

}  // namespace engine
