/*
 * Simulates the particles of one emitter without drawing them. Each advance() ages and moves the
 * live particles, removes the dead ones and then emits, so freed room can be refilled in the same
 * step and newborns first move in the next one. emit() picks the starting values and the rates per
 * second that lead to the end values; move() applies those rates. Births follow a fractional debt
 * carried from step to step. Random numbers come from the emitter's own sequence, so the order of
 * the vary() calls affects the result.
 */
#include "particles/ParticleEmitter.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Each emitter gets its own sequence, and a run of the program always hands out the same ones, so
// headless screenshots come out the same every time.
std::uint32_t nextEmitterSeed() {
    static std::atomic<std::uint32_t> counter{0};
    // fetch_add() returns the old count, so the first emitter gets the base value itself and the
    // next one 7919 more. The seeds therefore depend on the order in which emitters are created.
    return 0x2545F491u + 7919u * counter.fetch_add(1);
}

float clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleDefinition& definition)
    : definition_(definition), random_(nextEmitterSeed()) {
    particles_.reserve(static_cast<std::size_t>(definition_.maxParticles));
}

void ParticleEmitter::advance(float dt, const Point& anchor) {
    if (dt <= 0) {
        return;
    }
    for (Particle& particle : particles_) {
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0) {
            move(particle, dt);
        }
    }
    // remove_if() keeps the survivors in order, so the vector stays sorted from oldest to
    // youngest.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 0; }),
                     particles_.end());
    if (!active_) {
        return;
    }
    // Only the part of this step that lies inside the duration emits, so a burst gives the same
    // count whatever the frame rate.
    float emittingTime = dt;
    // With a duration of 1, 0.75 seconds elapsed and a step of 0.5, only 0.25 seconds emit. The
    // inner maximum covers a duration that setDuration() has cut below the elapsed time.
    if (definition_.duration != ParticleDefinition::kEndless) {
        emittingTime = std::min(dt, std::max(0.0f, definition_.duration - elapsed_));
    }
    elapsed_ += dt;
    const std::size_t maximum = static_cast<std::size_t>(definition_.maxParticles);
    // At 6 births per second, a step of 0.25 owes 1.5 particles: one is born and 0.5 is carried
    // over, so low rates still emit at high frame rates.
    emissionDebt_ += definition_.emissionRate * emittingTime;
    while (emissionDebt_ >= 1 && particles_.size() < maximum) {
        emit(anchor);
        emissionDebt_ -= 1;
    }
    // A full system does not save up births for a burst once room frees up.
    emissionDebt_ = std::min(emissionDebt_, 1.0f);
    // Checked after emitting, so the step that crosses the end still delivers its share. A
    // duration of 0 ends on the first step without a birth.
    if (definition_.duration != ParticleDefinition::kEndless && elapsed_ >= definition_.duration) {
        active_ = false;
    }
}

// The random sequence is not restarted, so a second run varies from the first. Settings changed
// through the setters stay in force.
void ParticleEmitter::reset() {
    particles_.clear();
    elapsed_ = 0;
    emissionDebt_ = 0;
    active_ = true;
}

void ParticleEmitter::stop() {
    active_ = false;
    emissionDebt_ = 0;
}

void ParticleEmitter::setTotalParticles(int count) {
    definition_.maxParticles = std::min(ParticleDefinition::kMaxParticlesLimit, std::max(1, count));
    if (particles_.size() > static_cast<std::size_t>(definition_.maxParticles)) {
        // New particles are added at the end, so cutting there drops the youngest.
        particles_.resize(static_cast<std::size_t>(definition_.maxParticles));
    }
}

void ParticleEmitter::setLife(float seconds, float variance) {
    definition_.life = seconds;
    definition_.lifeVariance = variance;
}

void ParticleEmitter::setSpeed(float pointsPerSecond, float variance) {
    definition_.speed = pointsPerSecond;
    definition_.speedVariance = variance;
}

void ParticleEmitter::setAngle(float degrees, float variance) {
    definition_.angle = degrees;
    definition_.angleVariance = variance;
}

// Clears the variances too, so a spread loaded from a file no longer applies.
void ParticleEmitter::setColors(const Color4F& start, const Color4F& end) {
    definition_.startColor = start;
    definition_.startColorVariance = {0, 0, 0, 0};
    definition_.endColor = end;
    definition_.endColorVariance = {0, 0, 0, 0};
}

void ParticleEmitter::setSizes(float startSize, float endSize) {
    definition_.startSize = startSize;
    definition_.startSizeVariance = 0;
    definition_.endSize = endSize;
    definition_.endSizeVariance = 0;
}

void ParticleEmitter::emit(const Point& anchor) {
    const ParticleDefinition& d = definition_;
    Particle particle;
    particle.timeToLive = vary(d.life, d.lifeVariance);
    // A variance larger than the base life can roll zero or less. Leaving here protects the
    // divisions by life below, and advance() still deducts the birth from the debt, so its loop
    // ends.
    if (particle.timeToLive <= 0) {
        return;
    }
    const float life = particle.timeToLive;
    particle.anchor = anchor;
    particle.offset = {vary(0, d.sourcePositionVariance.x), vary(0, d.sourcePositionVariance.y)};

    const float direction = vary(d.angle, d.angleVariance) * kDegreesToRadians;
    const float speed = vary(d.speed, d.speedVariance);
    particle.velocity = {std::cos(direction) * speed, std::sin(direction) * speed};
    particle.radialAcceleration = vary(d.radialAcceleration, d.radialAccelerationVariance);
    particle.tangentialAcceleration = vary(d.tangentialAcceleration, d.tangentialAccelerationVariance);

    const Color4F start{clamp01(vary(d.startColor.r, d.startColorVariance.r)),
                        clamp01(vary(d.startColor.g, d.startColorVariance.g)),
                        clamp01(vary(d.startColor.b, d.startColorVariance.b)),
                        clamp01(vary(d.startColor.a, d.startColorVariance.a))};
    const Color4F end{
        clamp01(vary(d.endColor.r, d.endColorVariance.r)), clamp01(vary(d.endColor.g, d.endColorVariance.g)),
        clamp01(vary(d.endColor.b, d.endColorVariance.b)), clamp01(vary(d.endColor.a, d.endColorVariance.a))};
    particle.color = start;
    // Both ends are clamped first, so the slope leads to a valid colour: alpha going from 1 to 0
    // over 2 seconds changes by -0.5 per second.
    particle.colorPerSecond = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                               (end.a - start.a) / life};

    particle.size = std::max(0.0f, vary(d.startSize, d.startSizeVariance));
    // An end size of -1 leaves the rate at 0, so the particle keeps the start size it rolled,
    // variance included.
    if (d.endSize != -1) {
        const float endSize = std::max(0.0f, vary(d.endSize, d.endSizeVariance));
        particle.sizePerSecond = (endSize - particle.size) / life;
    }
    particle.rotation = vary(d.startRotation, d.startRotationVariance);
    particle.rotationPerSecond = (vary(d.endRotation, d.endRotationVariance) - particle.rotation) / life;
    particles_.push_back(particle);
}

void ParticleEmitter::move(Particle& particle, float dt) const {
    Point radial;
    const float distance = particle.offset.length();
    // A particle exactly on its anchor has no outward direction; the test avoids a division by
    // zero.
    if (distance > 0) {
        radial = particle.offset / distance;
    }
    // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
    const Point tangential{-radial.y, radial.x};
    // Gravity is read from the settings on each step, so setGravity() also bends the paths of live
    // particles, while the other two accelerations were fixed at birth.
    const Point acceleration = definition_.gravity + radial * particle.radialAcceleration +
                               tangential * particle.tangentialAcceleration;
    // Velocity changes first and the offset uses the new value: from rest, a gravity of -100 and a
    // step of 0.1 give a velocity of -10 and a move of -1.
    particle.velocity = particle.velocity + acceleration * dt;
    particle.offset = particle.offset + particle.velocity * dt;

    particle.color.r = clamp01(particle.color.r + particle.colorPerSecond.r * dt);
    particle.color.g = clamp01(particle.color.g + particle.colorPerSecond.g * dt);
    particle.color.b = clamp01(particle.color.b + particle.colorPerSecond.b * dt);
    particle.color.a = clamp01(particle.color.a + particle.colorPerSecond.a * dt);
    particle.size = std::max(0.0f, particle.size + particle.sizePerSecond * dt);
    particle.rotation += particle.rotationPerSecond * dt;
}

float ParticleEmitter::vary(float base, float variance) {
    // No random number is drawn here, so switching a variance on or off shifts the values that
    // later calls receive.
    if (variance == 0) {
        return base;
    }
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return base + variance * spread(random_);
}

}  // namespace engine
