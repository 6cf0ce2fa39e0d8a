#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "particles/ParticleDefinition.h"

namespace engine {

// One live particle. `offset` is measured from `anchor`, the point the emitter stood on when the
// particle was born, in whatever space the owning system keeps anchors (see ParticleSystem).
struct Particle {
    Point anchor;
    Point offset;
    Point velocity;  // points per second
    float radialAcceleration = 0;
    float tangentialAcceleration = 0;
    Color4F color;
    Color4F colorPerSecond;
    float size = 0;  // side of the square, points
    float sizePerSecond = 0;
    float rotation = 0;  // degrees clockwise
    float rotationPerSecond = 0;
    float timeToLive = 0;  // seconds
};

// The gravity-mode simulation behind a particle system, free of any scene: births at the emission
// rate while active, never more than the maximum alive, and moves, ages and retires particles.
class ParticleEmitter {
public:
    explicit ParticleEmitter(const ParticleDefinition& definition);

    // Advances the simulation by `dt` seconds; particles born in this step get `anchor`.
    void advance(float dt, const Point& anchor);
    // Starts emitting again from time zero; every live particle is dropped.
    void reset();
    // Stops emitting; live particles play out their lives.
    void stop();

    // Whether the emitter is still emitting (its duration has not run out and it was not stopped).
    bool isActive() const { return active_; }
    // Whether it stopped emitting and the last particle is gone.
    bool isFinished() const { return !active_ && particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t getParticleCount() const { return particles_.size(); }

    const ParticleDefinition& definition() const { return definition_; }
    // Seconds to emit, or ParticleDefinition::kEndless; takes effect from now on.
    void setDuration(float seconds) { definition_.duration = seconds; }
    // Births per second (negative counts as zero).
    void setEmissionRate(float perSecond) { definition_.emissionRate = perSecond < 0 ? 0 : perSecond; }
    // Most particles alive at once, clamped to 1 … ParticleDefinition::kMaxParticlesLimit; the
    // youngest particles above a lowered maximum are dropped.
    void setTotalParticles(int count);
    // Constant acceleration, points per second².
    void setGravity(const Point& gravity) { definition_.gravity = gravity; }
    // Base life and its variance of particles born from now on, seconds.
    void setLife(float seconds, float variance);
    // Base speed and its variance of particles born from now on, points per second.
    void setSpeed(float pointsPerSecond, float variance);
    // Base direction and its variance of particles born from now on, degrees counter-clockwise from +x.
    void setAngle(float degrees, float variance);
    // Start and end colours of particles born from now on (0..1 channels).
    void setColors(const Color4F& start, const Color4F& end);
    // Start and end sizes of particles born from now on, points; an end size of -1 keeps the start size.
    void setSizes(float startSize, float endSize);
    // Half-widths of the birth area around the emitter, points.
    void setSourcePositionVariance(const Point& variance) { definition_.sourcePositionVariance = variance; }

private:
    void emit(const Point& anchor);
    void move(Particle& particle, float dt) const;
    // A uniform value in base − variance … base + variance.
    float vary(float base, float variance);

    ParticleDefinition definition_;
    std::vector<Particle> particles_;
    std::minstd_rand random_;
    float elapsed_ = 0;
    float emissionDebt_ = 0;  // births owed by the emission rate, in particles
    bool active_ = true;
};

}  // namespace engine
