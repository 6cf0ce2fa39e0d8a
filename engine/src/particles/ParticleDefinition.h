#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// The emitter settings read from a particle file (keys and rules in docs/formats.md).
// Angles in degrees, times in seconds, lengths in points, colours 0..1.
struct ParticleDefinition {
    int maxParticles = 0;
    float duration = -1;
    float emissionRate = 0;
    float life = 0;
    float lifeVariance = 0;
    float speed = 0;
    float speedVariance = 0;
    float angle = 90;
    float angleVariance = 0;
    Point gravity;
    float radialAcceleration = 0;
    float radialAccelerationVariance = 0;
    float tangentialAcceleration = 0;
    float tangentialAccelerationVariance = 0;
    float startSize = 8;
    float startSizeVariance = 0;
    float endSize = -1;
    float endSizeVariance = 0;
    float startRotation = 0;
    float startRotationVariance = 0;
    float endRotation = 0;
    float endRotationVariance = 0;
    Color4F startColor;
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0};
    Color4F endColorVariance{0, 0, 0, 0};
    Point sourcePositionVariance;
    BlendMode blend = BlendMode::Normal;
    std::string textureFileName;

    // The largest count that a file may ask for; more would only flood memory.
    static constexpr int kMaxParticlesLimit = 10000;
    // A `duration` that means "emit until stopped".
    static constexpr float kEndless = -1;

    // Reads a definition from the XML text of a particle file; nothing (and one log line naming
    // `fileName`) when the text breaks the format's rules.
    static std::optional<ParticleDefinition> parse(const std::string& xml, const std::string& fileName);
};

}  // namespace engine
