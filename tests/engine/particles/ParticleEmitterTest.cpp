/*
 * Drives the particle emitter by itself, without a scene or renderer, by advancing it in steps of
 * 1/60 s and reading its particles and state. The tests follow its life cycle: it emits while
 * active, is finished once it has stopped and its last particle has died, and starts over after a
 * reset. They also check the motion and blending of a single particle and the effect of changing
 * the maximum. Expected numbers come from rate, duration and life, with tolerances where stepping
 * or rounding shifts them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "particles/ParticleEmitter.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// Sets the values that decide how many particles live as parameters, and gives the particles a
// varied motion that must not affect those counts.
ParticleDefinition burst(int maxParticles, float rate, float duration, float life, float lifeVariance) {
    ParticleDefinition definition;
    definition.maxParticles = maxParticles;
    definition.emissionRate = rate;
    definition.duration = duration;
    definition.life = life;
    definition.lifeVariance = lifeVariance;
    definition.speed = 50;
    definition.speedVariance = 20;
    definition.angleVariance = 180;
    definition.gravity = {0, -30};
    definition.radialAcceleration = 10;
    definition.tangentialAccelerationVariance = 20;
    return definition;
}

TEST(ParticleEmitterTest, CountStaysWithinTheMaximumAndEmptiesAfterDurationPlusLife) {
    const struct {
        const char* what;
        ParticleDefinition definition;
        std::size_t expectedPeak;  // the most particles alive at any frame
    } cases[] = {
        // 150 a second for 0.2 s: 30 births, all alive together.
        {"burst", burst(30, 150, 0.2f, 1.2f, 0.4f), 30},
        // The rate would make 200, the maximum caps the crowd.
        {"capped", burst(25, 1000, 0.2f, 1.0f, 0), 25},
        // A slow trickle that lives shorter than the gaps between births... one at a time.
        {"trickle", burst(10, 2, 3, 0.3f, 0), 1},
        // A burst far larger than a frame can hold: everything in the first frame, never more.
        {"instant", burst(50, 100000, 0.1f, 0.5f, 0.1f), 50},
    };
    for (const auto& c : cases) {
        ParticleEmitter emitter(c.definition);
        // The latest possible death: a particle born at the very end of the emission with the
        // longest life. For the first case that is 0.2 + 1.2 + 0.4 = 1.8 s.
        const float lastDeath = c.definition.duration + c.definition.life + c.definition.lifeVariance;
        std::size_t peak = 0;
        // Runs slightly past the last death, so that the emitter has a frame in which to become
        // empty.
        for (int frame = 1; frame * kFrame < lastDeath + 2 * kFrame; ++frame) {
            emitter.advance(kFrame, {100, 100});
            peak = std::max(peak, emitter.getParticleCount());
            ASSERT_LE(emitter.getParticleCount(), static_cast<std::size_t>(c.definition.maxParticles))
                << c.what;
            const float elapsed = frame * kFrame;
            // A duration of 0.2 s falls on frame 12, where float rounding decides whether the
            // emitter has just ended. That frame is left out of the comparison.
            if (std::abs(elapsed - c.definition.duration) > 1e-3f) {
                EXPECT_EQ(emitter.isActive(), elapsed < c.definition.duration) << c.what << " at " << elapsed;
            }
        }
        EXPECT_EQ(peak, c.expectedPeak) << c.what;
        EXPECT_EQ(emitter.getParticleCount(), 0u) << c.what;
        EXPECT_TRUE(emitter.isFinished()) << c.what;
    }
}

TEST(ParticleEmitterTest, EndlessEmitterRunsUntilStoppedAndResetStartsAgain) {
    // 600 frames are 10 s, twenty lives of 0.5 s, so births and deaths have long been in balance
    // at 60 × 0.5 = 30.
    ParticleEmitter emitter(burst(40, 60, ParticleDefinition::kEndless, 0.5f, 0));
    for (int frame = 0; frame < 600; ++frame) {
        emitter.advance(kFrame, {});
    }
    EXPECT_TRUE(emitter.isActive());
    EXPECT_NEAR(static_cast<double>(emitter.getParticleCount()), 30.0, 2.0);  // rate × life

    emitter.stop();
    const std::size_t atStop = emitter.getParticleCount();
    // No particle may be born after the stop, so the count can only stay or fall.
    emitter.advance(kFrame, {});
    EXPECT_LE(emitter.getParticleCount(), atStop);
    // 40 frames are about 0.67 s, longer than the life of 0.5 s, so the particles alive at the
    // stop are gone.
    for (int frame = 0; frame < 40; ++frame) {
        emitter.advance(kFrame, {});
    }
    EXPECT_TRUE(emitter.isFinished());

    emitter.reset();
    emitter.advance(kFrame, {});
    EXPECT_TRUE(emitter.isActive());
    // One frame at 60 a second makes one particle.
    EXPECT_EQ(emitter.getParticleCount(), 1u);
}

TEST(ParticleEmitterTest, ParticlesFollowGravityAndInterpolateToTheirEndValues) {
    ParticleDefinition definition;
    // A maximum of one with a high rate gives a single particle in the first frame, and the life
    // of 1 s keeps it from being replaced during the test.
    definition.maxParticles = 1;
    definition.emissionRate = 1000;
    definition.life = 1;
    definition.speed = 0;
    definition.gravity = {0, -100};
    definition.startSize = 10;
    definition.endSize = 30;
    definition.startColor = {1, 0, 0, 1};
    definition.endColor = {0, 0, 1, 0};
    definition.startRotation = 0;
    definition.endRotation = 90;
    ParticleEmitter emitter(definition);
    emitter.advance(kFrame, {5, 7});
    ASSERT_EQ(emitter.getParticleCount(), 1u);
    EXPECT_EQ(emitter.particles()[0].anchor, Point(5, 7));
    // These frames pass a different emitter position. The offset is counted from the anchor fixed
    // at birth, so it must show the fall alone.
    for (int frame = 0; frame < 30; ++frame) {
        emitter.advance(kFrame, {});
    }
    const Particle& halfway = emitter.particles()[0];
    EXPECT_NEAR(halfway.offset.x, 0, 1e-4);
    // The exact value is -12.5. Summing 30 steps misses it by about 0.42, to one side or the other
    // depending on whether speed or position is updated first.
    EXPECT_NEAR(halfway.offset.y, -0.5 * 100 * 0.5 * 0.5, 1.0);  // ½ g t², up to the stepping error
    // The size grows by 20 / 60, about 0.33, in a frame, so this tolerance demands an age of 30
    // frames: the frame of birth adds none.
    EXPECT_NEAR(halfway.size, 20, 0.01);
    EXPECT_NEAR(halfway.color.r, 0.5, 0.01);
    EXPECT_NEAR(halfway.color.b, 0.5, 0.01);
    EXPECT_NEAR(halfway.color.a, 0.5, 0.01);
    EXPECT_NEAR(halfway.rotation, 45, 0.1);
}

TEST(ParticleEmitterTest, LoweringTheMaximumDropsTheSurplusAtOnce) {
    ParticleEmitter emitter(burst(100, 100000, 1, 5, 0));
    emitter.advance(kFrame, {});
    ASSERT_EQ(emitter.getParticleCount(), 100u);
    // The surplus goes inside the call, with no advance in between.
    emitter.setTotalParticles(10);
    EXPECT_EQ(emitter.getParticleCount(), 10u);
    // A negative maximum is raised to 1 instead of being stored.
    emitter.setTotalParticles(-5);
    EXPECT_EQ(emitter.definition().maxParticles, 1);
}

}  // namespace
}  // namespace engine
