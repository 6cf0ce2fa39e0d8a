/*
 * Puts a particle emitter into the scene as a node. create() takes settings and picture from the
 * shared file cache, update() advances the simulation with the current anchor, and appendQuads()
 * turns the particles into squares, either for draw() or for a batch node. The position type
 * decides the space in which anchors are kept, so currentAnchor() and anchorToNodeTransform() must
 * change together: one records an anchor, the other brings it back into node space. Setters and
 * getters go straight to the emitter, which exists only after initWithDefinition().
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "particles/ParticleDefinition.h"
#include "particles/ParticleEmitter.h"
#include "particles/ParticleFileCache.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Clamping comes before the rounding, so the result fits a byte: 0.5 becomes 127.5 and rounds to
// 128, and 1.2 becomes 255.
std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, unit)) * 255.0f));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    const ParticleFileCache::File* file = ParticleFileCache::shared().find(plistFile);
    if (!file) {
        return nullptr;
    }
    auto* system = new ParticleSystem();
    // The emitter keeps its own copy of the definition, so setters on one system change neither
    // the cached file nor other systems made from it.
    if (!system->initWithDefinition(file->definition, file->texture)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

// Fills the cache that create() reads, sparing it the reading and parsing later. A file whose
// picture is not found still counts as loaded.
bool ParticleSystem::preload(const std::string& plistFile) {
    return ParticleFileCache::shared().find(plistFile) != nullptr;
}

void ParticleSystem::removeCachedFiles() {
    ParticleFileCache::shared().clear();
}

std::size_t ParticleSystem::getCachedFileCount() {
    return ParticleFileCache::shared().size();
}

// Both are defined here because destroying emitter_ needs the complete ParticleEmitter type.
ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithDefinition(const ParticleDefinition& definition, Texture2D* texture) {
    if (!Node::init()) {
        return false;
    }
    emitter_ = std::make_unique<ParticleEmitter>(definition);
    blend_ = definition.blend;
    texture_ = texture;
    scheduleUpdate();
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
}

void ParticleSystem::resetSystem() {
    emitter_->reset();
}
void ParticleSystem::stopSystem() {
    emitter_->stop();
}
bool ParticleSystem::isActive() const {
    return emitter_->isActive();
}
bool ParticleSystem::isFinished() const {
    return emitter_->isFinished();
}
std::size_t ParticleSystem::getParticleCount() const {
    return emitter_->getParticleCount();
}

void ParticleSystem::setDuration(float seconds) {
    emitter_->setDuration(seconds);
}
float ParticleSystem::getDuration() const {
    return emitter_->definition().duration;
}
void ParticleSystem::setEmissionRate(float perSecond) {
    emitter_->setEmissionRate(perSecond);
}
float ParticleSystem::getEmissionRate() const {
    return emitter_->definition().emissionRate;
}
void ParticleSystem::setTotalParticles(int count) {
    emitter_->setTotalParticles(count);
}
// This is the maximum, not the live count; ParticleBatchNode adds it up to size its capacity.
int ParticleSystem::getTotalParticles() const {
    return emitter_->definition().maxParticles;
}
void ParticleSystem::setGravity(const Point& gravity) {
    emitter_->setGravity(gravity);
}
Point ParticleSystem::getGravity() const {
    return emitter_->definition().gravity;
}
void ParticleSystem::setLife(float seconds, float variance) {
    emitter_->setLife(seconds, variance);
}
void ParticleSystem::setSpeed(float pointsPerSecond, float variance) {
    emitter_->setSpeed(pointsPerSecond, variance);
}
void ParticleSystem::setAngle(float degrees, float variance) {
    emitter_->setAngle(degrees, variance);
}
void ParticleSystem::setColors(const Color4F& start, const Color4F& end) {
    emitter_->setColors(start, end);
}
void ParticleSystem::setSizes(float startSize, float endSize) {
    emitter_->setSizes(startSize, endSize);
}
void ParticleSystem::setSourcePositionVariance(const Point& variance) {
    emitter_->setSourcePositionVariance(variance);
}

void ParticleSystem::update(float dt) {
    // The anchor is taken once per update, so particles born in the same step share it even when
    // the node moves fast.
    emitter_->advance(dt, currentAnchor());
    // Tested after the advance, so the node leaves in the same update in which its last particle
    // dies. An endless emitter does not finish until it is stopped or given a finite duration.
    if (autoRemoveOnFinish_ && emitter_->isFinished() && getParent()) {
        // The scheduler keeps this node alive until the update returns.
        removeFromParent();
    }
}

// Free keeps the birth point in world space, so particles stay behind when the node or its parents
// move. Relative keeps it in the parent's space, so they stay behind the node but follow the
// parent. Grouped uses the node's own origin, so they travel with the node.
Point ParticleSystem::currentAnchor() const {
    switch (positionType_) {
        case PositionType::Free:
            return convertToWorldSpace(Point());
        case PositionType::Relative:
            return getPosition();
        case PositionType::Grouped:
            break;
    }
    return Point();
}

// Undoes the choice made in currentAnchor(), using where the node is now. In Relative mode, a
// particle born with the node at (10, 0) has an anchor at (-20, 0) in node space once an
// unrotated, unscaled node has moved to (30, 0), which is still (10, 0) for the parent.
AffineTransform ParticleSystem::anchorToNodeTransform() const {
    switch (positionType_) {
        case PositionType::Free:
            return worldToNodeTransform();
        case PositionType::Relative:
            return nodeToParentTransform().inverse();
        case PositionType::Grouped:
            break;
    }
    return AffineTransform::identity();
}

std::vector<Point> ParticleSystem::getParticlePositions() const {
    const AffineTransform anchorToNode = anchorToNodeTransform();
    std::vector<Point> positions;
    positions.reserve(emitter_->getParticleCount());
    for (const Particle& particle : emitter_->particles()) {
        // Must match the centre computed in appendQuads(), or the reported positions would differ
        // from the drawn ones.
        positions.push_back(anchorToNode.apply(particle.anchor) + particle.offset);
    }
    return positions;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    vertices_.clear();
    indices_.clear();
    appendQuads(nodeToTarget, vertices_, indices_);
    // Particles without a picture are plain squares; ones whose picture could not be read draw nothing.
    RenderTexture2DHandle* handle = texture_ ? texture_->getHandle() : nullptr;
    if (!indices_.empty() && (handle || !texture_)) {
        renderer.drawTriangles(handle, vertices_, indices_, blend_);
    }
}

// Adds to the buffers without clearing them, because a batch node gathers several systems in the
// same pair; draw() clears its own first.
void ParticleSystem::appendQuads(const AffineTransform& nodeToTarget, std::vector<Vertex>& vertices,
                                 std::vector<int>& indices) const {
    const std::vector<Particle>& particles = emitter_->particles();
    if (particles.empty()) {
        return;
    }
    const AffineTransform anchorToNode = anchorToNodeTransform();
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    vertices.reserve(vertices.size() + particles.size() * 4);
    indices.reserve(indices.size() + particles.size() * 6);
    // Corners in the order bottom-left, bottom-right, top-right, top-left, with the texture's
    // top-left origin.
    static const float kCornerX[4] = {-1, 1, 1, -1};
    static const float kCornerY[4] = {-1, -1, 1, 1};
    static const float kCornerU[4] = {0, 1, 1, 0};
    static const float kCornerV[4] = {1, 1, 0, 0};
    for (const Particle& particle : particles) {
        // Only the anchor goes through the transform. The offset is added along the node's axes,
        // so turning or scaling the node also affects the offsets of live particles.
        const Point centre = anchorToNode.apply(particle.anchor) + particle.offset;
        const float half = particle.size * 0.5f;
        // Clockwise rotation in a y-up space.
        const float radians = particle.rotation * kDegreesToRadians;
        // Half the side is folded into both factors. At 90 degrees the cosine part is about 0 and
        // the sine part is half, so the top-right corner (1, 1) lands at (+half, -half), the
        // bottom right.
        const float cosine = std::cos(radians) * half;
        const float sine = std::sin(radians) * half;
        Color4B color;
        // The particle's channel runs from 0 to 1 and the tint from 0 to 255: 0.5 with a tint of
        // 128 gives about 0.251, stored as 64.
        color.r = toByte(particle.color.r * tint.r / 255.0f);
        color.g = toByte(particle.color.g * tint.g / 255.0f);
        color.b = toByte(particle.color.b * tint.b / 255.0f);
        color.a = toByte(particle.color.a * opacity);
        // Indices count from the current end of the buffer, so squares already there stay intact.
        // For the second particle in an empty buffer, first is 4 and the triangles are 4, 5, 6 and
        // 4, 6, 7.
        const int first = static_cast<int>(vertices.size());
        for (int corner = 0; corner < 4; ++corner) {
            const float x = kCornerX[corner];
            const float y = kCornerY[corner];
            const Point local{centre.x + x * cosine + y * sine, centre.y - x * sine + y * cosine};
            const Point target = nodeToTarget.apply(local);
            vertices.push_back({target.x, target.y, kCornerU[corner], kCornerV[corner], color});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

}  // namespace engine
