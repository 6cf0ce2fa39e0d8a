#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class ParticleEmitter;
struct ParticleDefinition;

// A gravity-mode particle emitter read from a particle file (format in docs/formats.md). It runs in
// its own per-frame update once it is under the running scene and draws its particles as textured,
// tinted, rotated squares. Main thread only.
class ParticleSystem : public Node {
public:
    // Where particles live once born.
    enum class PositionType {
        Free,      // in the scene: they stay where they were born when the emitter moves (trails)
        Relative,  // in the emitter's parent: they move with the parent, not with the emitter
        Grouped,   // in the emitter: they move with it
    };

    // A running system from the particle file `plistFile` (resolved through the search paths); null,
    // with one log line naming the file, when it is missing or breaks the format.
    // Files are read once and shared: a second system from the same file costs no reading or parsing.
    static ParticleSystem* create(const std::string& plistFile);
    // Reads and keeps the particle file `plistFile` and its picture now, so that the first system made
    // from it later costs no file access; false, with one log line, when it cannot be read.
    static bool preload(const std::string& plistFile);
    // Forgets every particle file read so far and lets go of their pictures (to give memory back; a
    // file changed on disk is read again after this).
    static void removeCachedFiles();
    // Number of particle files kept.
    static std::size_t getCachedFileCount();

    // The picture drawn on every particle (null: plain coloured squares). A system in a batch node
    // draws with the batch's texture whatever is set here.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    // When set, the system removes itself from its parent (with clean-up) once it has stopped
    // emitting and its last particle is gone.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // Drops every particle and starts emitting again from time zero.
    void resetSystem();
    // Stops emitting; the live particles play out their lives.
    void stopSystem();
    // Whether the system is still emitting.
    bool isActive() const;
    // Whether it stopped emitting and no particle is left.
    bool isFinished() const;
    // Particles alive now.
    std::size_t getParticleCount() const;

    // Seconds of emission from the start, or -1 for endless.
    void setDuration(float seconds);
    float getDuration() const;
    // Particles born per second.
    void setEmissionRate(float perSecond);
    float getEmissionRate() const;
    // Most particles alive at once (1 … 10000); surplus particles are dropped at once.
    void setTotalParticles(int count);
    int getTotalParticles() const;
    // Constant acceleration in points per second².
    void setGravity(const Point& gravity);
    Point getGravity() const;
    // Life in seconds of particles born from now on, with its variance.
    void setLife(float seconds, float variance = 0);
    // Starting speed in points per second of particles born from now on, with its variance.
    void setSpeed(float pointsPerSecond, float variance = 0);
    // Starting direction in degrees counter-clockwise from +x (90 is up), with its variance.
    void setAngle(float degrees, float variance = 0);
    // Colour at birth and at death of particles born from now on (channels 0..1, no variance).
    void setColors(const Color4F& start, const Color4F& end);
    // Side in points at birth and at death of particles born from now on (-1 at death: unchanged).
    void setSizes(float startSize, float endSize);
    // Particles are born at the emitter's position ± this, in points.
    void setSourcePositionVariance(const Point& variance);

    // Each particle's centre in this node's space, in birth order (for tests and tools).
    std::vector<Point> getParticlePositions() const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;
    // Appends two triangles per particle, mapped by `nodeToTarget`, to the given lists (a batch node
    // gathers its systems this way).
    void appendQuads(const AffineTransform& nodeToTarget, std::vector<Vertex>& vertices,
                     std::vector<int>& indices) const;

protected:
    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithDefinition(const ParticleDefinition& definition, Texture2D* texture);

private:
    // The point new particles are anchored to, in the space their position type keeps them in.
    Point currentAnchor() const;
    // Maps an anchor (in the position type's space) to this node's space.
    AffineTransform anchorToNodeTransform() const;

    std::unique_ptr<ParticleEmitter> emitter_;
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Normal;
    PositionType positionType_ = PositionType::Free;
    bool autoRemoveOnFinish_ = false;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
