/*
 * Tests particle systems as scene nodes, from the file on disk to the pixels drawn. Creation reads
 * a file, or takes it from a cache shared by all systems, and finds the texture named in it; after
 * that the director's frames move the system on once it is in the running scene. The tests cover
 * failures and their log lines, the space in which particles stay while nodes move, drawing,
 * removal at the end, and restart. Teardown drops the cache, so each test starts with no file
 * remembered.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

// One still particle at a time that lives long: it shows where the system keeps its particles.
std::string stillParticle() {
    // The rate fills the single place in the first frame. Start and end colour are both opaque red
    // because the end alpha is 0 by default, which would fade the particle over its life.
    return particleFile({{"maxParticles", 1},
                         {"emissionRate", 1000},
                         {"life", 10},
                         {"startSize", 10},
                         {"startColorRed", 1},
                         {"startColorGreen", 0},
                         {"startColorBlue", 0},
                         {"startColorAlpha", 1},
                         {"endColorRed", 1},
                         {"endColorGreen", 0},
                         {"endColorBlue", 0},
                         {"endColorAlpha", 1}});
}

using ParticleSystemTest = ParticleSceneTest;

TEST_F(ParticleSystemTest, CreateGivesNothingAndOneLineForMissingOrBrokenFiles) {
    const std::string broken = writeFile("broken.plist", "<plist><dict><key>life</key>");
    // Well-formed XML, but without the required maxParticles, so it fails on its content and not
    // on its syntax.
    const std::string noMaximum = writeFile("nomax.plist", particleFile({{"life", 1}}));
    for (const std::string& file : {folder.string() + "/absent.plist", broken, noMaximum}) {
        logged.lines.clear();
        EXPECT_EQ(ParticleSystem::create(file), nullptr) << file;
        ASSERT_EQ(logged.lines.size(), 1u) << file;
        // The line must hold the full path as it was passed in, not just the file name.
        EXPECT_NE(logged.lines[0].find(file), std::string::npos) << logged.lines[0];
    }
}

TEST_F(ParticleSystemTest, CreateReadsTheFileAndKeepsRunningWithoutItsTexture) {
    const std::string file =
        writeFile("bubbles.plist",
                  particleFile({{"maxParticles", 30}, {"duration", 0.2}, {"emissionRate", 150}, {"life", 1}},
                               "<key>textureFileName</key><string>no-such-image.png</string>"
                               "<key>blend</key><string>additive</string>"));
    ParticleSystem* system = ParticleSystem::create(file);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 30);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.2f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 150);
    EXPECT_EQ(system->getBlendMode(), BlendMode::Additive);
    // A missing image is no reason to refuse the system: it is created without a texture, and the
    // log line names the image.
    EXPECT_EQ(system->getTexture(), nullptr);
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].find("no-such-image.png"), std::string::npos);

    scene->addChild(system);
    // Six frames are 0.1 s, half of the duration of 0.2 s, so the system is still emitting.
    frames(6);
    EXPECT_EQ(system->getParticleCount(), 15u);  // 150 a second for 0.1 s
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, LoadsTheTextureNamedBesideTheFileAndTakesAnotherLater) {
    // A 2 × 2 picture of four bytes a pixel takes 16 bytes. It is saved in the folder of the
    // particle file, which names it without a path.
    ASSERT_TRUE(Image(2, 2, std::vector<std::uint8_t>(16, 255)).savePng((folder / "dot.png").string()));
    ParticleSystem* system = ParticleSystem::create(
        writeFile("dots.plist", particleFile({{"maxParticles", 4}, {"life", 1}},
                                             "<key>textureFileName</key><string>dot.png</string>")));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    // The width of 2 shows that the texture came from the picture just saved.
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 2);
    EXPECT_TRUE(logged.lines.empty());
    RefPtr<Texture2D> other = Texture2D::createTarget(8, 8);
    system->setTexture(other);
    EXPECT_EQ(system->getTexture(), other.get());
}

// The particle is born at (5, 5) in its parent, which is (15, 15) in the scene. After both moves
// the emitter is at (65, 45) in the scene. A Free particle stays at (15, 15), which is (-50, -30)
// from the emitter; a Relative one stays at (5, 5) in the parent, (-50, 0) from the emitter; a
// Grouped one moves along and stays at (0, 0).
TEST_F(ParticleSystemTest, PositionTypeDecidesWhetherParticlesFollowTheEmitterOrItsParent) {
    const std::string file = writeFile("still.plist", stillParticle());
    const struct {
        ParticleSystem::PositionType type;
        Point expected;  // the particle in the emitter's space after emitter and parent moved
    } cases[] = {
        {ParticleSystem::PositionType::Free, {-50, -30}},
        {ParticleSystem::PositionType::Relative, {-50, 0}},
        {ParticleSystem::PositionType::Grouped, {0, 0}},
    };
    for (const auto& c : cases) {
        Node* parent = Node::create();
        parent->setPosition(10, 10);
        scene->addChild(parent);
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr);
        system->setPositionType(c.type);
        system->setPosition(5, 5);
        parent->addChild(system);
        // The particle has to be born before anything moves, as its place of birth is what the
        // cases compare.
        frames(1);
        ASSERT_EQ(system->getParticleCount(), 1u);
        system->setPosition(55, 5);   // the emitter moves 50 right in its parent
        parent->setPosition(10, 40);  // the parent moves 30 up in the scene
        frames(1);
        const std::vector<Point> positions = system->getParticlePositions();
        ASSERT_EQ(positions.size(), 1u);
        EXPECT_NEAR(positions[0].x, c.expected.x, 1e-3) << static_cast<int>(c.type);
        EXPECT_NEAR(positions[0].y, c.expected.y, 1e-3) << static_cast<int>(c.type);
        // Takes the emitter out of the scene with its parent, so the next case starts with a fresh
        // pair of nodes.
        parent->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, FreeParticlesAreDrawnWhereTheyWereBorn) {
    ParticleSystem* system = ParticleSystem::create(writeFile("still.plist", stillParticle()));
    ASSERT_NE(system, nullptr);
    system->setPosition(20, 44);  // design points, origin bottom-left: pixel (20, 20)
    scene->addChild(system);
    frames(2);
    // The first two frames are not drawn; only the frame after this move is, so the picture shows
    // the particle with its emitter already elsewhere.
    system->setPosition(50, 10);
    frames(1, true);
    const std::vector<std::uint8_t> born = pixel(20, 20);
    // The limits leave a little room for rounding in the red and green values.
    EXPECT_GE(born[0], 250);
    EXPECT_LE(born[1], 5);
    // Design point (50, 10) is pixel (50, 64 - 10).
    EXPECT_EQ(pixel(50, 54)[0], 0) << "nothing is drawn where the emitter went";
    EXPECT_EQ(pixel(30, 20)[0], 0) << "a 10-point square reaches 5 points from its centre only";
}

TEST_F(ParticleSystemTest, RemovesItselfWhenFinishedOnlyWhenAsked) {
    const std::string file = writeFile(
        "burst.plist",
        particleFile({{"maxParticles", 20}, {"duration", 0.1}, {"emissionRate", 200}, {"life", 0.2}}));
    // Both rounds run the same burst: 200 a second for 0.1 s makes the 20 particles of the
    // maximum. Only the removal at the end may differ.
    for (const bool autoRemove : {true, false}) {
        const std::size_t baseline = Ref::liveObjectCount();
        // Holds the system beyond its removal from the scene, so that its state can still be read
        // afterwards.
        RefPtr<ParticleSystem> watched;
        {
            ParticleSystem* system = ParticleSystem::create(file);
            ASSERT_NE(system, nullptr);
            system->setAutoRemoveOnFinish(autoRemove);
            scene->addChild(system);
            watched = system;
        }
        frames(15);  // 0.25 s: emission is over, particles still alive
        EXPECT_FALSE(watched->isActive());
        EXPECT_GT(watched->getParticleCount(), 0u);
        EXPECT_EQ(watched->getParent(), scene.get());
        // 21 frames in all are 0.35 s, past the 0.3 s at which the last particle dies.
        frames(6);  // past 0.1 + 0.2 s
        EXPECT_TRUE(watched->isFinished());
        // Finishing alone does not detach the system: the parent is gone only in the round that
        // asked for it.
        EXPECT_EQ(watched->getParent() == nullptr, autoRemove) << autoRemove;
        watched->removeFromParent();
        // The test's own reference has to go before the count is compared, as it would keep the
        // system among the live objects.
        watched.reset();
        frames(1);
        EXPECT_EQ(Ref::liveObjectCount(), baseline) << autoRemove;
    }
}

TEST_F(ParticleSystemTest, ResetStartsAFinishedBurstAgain) {
    ParticleSystem* system = ParticleSystem::create(writeFile(
        "burst.plist",
        particleFile({{"maxParticles", 20}, {"duration", 0.05}, {"emissionRate", 200}, {"life", 0.1}})));
    ASSERT_NE(system, nullptr);
    scene->addChild(system);
    // 12 frames are 0.2 s, past the 0.05 + 0.1 s that the burst lasts.
    frames(12);
    ASSERT_TRUE(system->isFinished());
    system->resetSystem();
    // One frame at 200 a second makes 3 particles, and 1/60 s is still within the duration of 0.05
    // s.
    frames(1);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
    system->stopSystem();
    // The stop takes effect in the call itself, without waiting for a frame.
    EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleSystemTest, ReadsAFileOnceAndSharesItsTextureUntilTheCacheIsDropped) {
    ASSERT_TRUE(Image(2, 2, std::vector<std::uint8_t>(16, 255)).savePng((folder / "dot.png").string()));
    const std::string texture = "<key>textureFileName</key><string>dot.png</string>";
    const std::string file =
        writeFile("shared.plist", particleFile({{"maxParticles", 4}, {"life", 1}}, texture));
    ASSERT_TRUE(ParticleSystem::preload(file));
    // Preloading alone fills the cache; no system has been created yet.
    EXPECT_EQ(ParticleSystem::getCachedFileCount(), 1u);

    // A file changed on disk is not read again while it is cached...
    writeFile("shared.plist", particleFile({{"maxParticles", 9}, {"life", 1}}, texture));
    // These systems are never added to a scene, so the test holds the references to them.
    RefPtr<ParticleSystem> first = ParticleSystem::create(file);
    RefPtr<ParticleSystem> second = ParticleSystem::create(file);
    ASSERT_TRUE(first && second);
    // 4 is the maximum from the first version of the file; reading it again would give 9.
    EXPECT_EQ(first->getTotalParticles(), 4);
    ASSERT_NE(first->getTexture(), nullptr);
    // The same texture object, not two loaded from the same picture.
    EXPECT_EQ(first->getTexture(), second->getTexture());
    // ... and each system still keeps settings of its own.
    first->setTotalParticles(2);
    // The change to 2 must stay out of the cached definition and out of the other system made from
    // it.
    EXPECT_EQ(second->getTotalParticles(), 4);

    ParticleSystem::removeCachedFiles();
    EXPECT_EQ(ParticleSystem::getCachedFileCount(), 0u);
    // With the cache empty the file is read again, and the new maximum of 9 appears.
    RefPtr<ParticleSystem> third = ParticleSystem::create(file);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getTotalParticles(), 9);
    EXPECT_TRUE(logged.lines.empty());
}

TEST_F(ParticleSystemTest, AMissingTextureIsLoggedOnceForEverySystemOfTheFile) {
    const std::string file =
        writeFile("lost.plist", particleFile({{"maxParticles", 4}, {"life", 1}},
                                             "<key>textureFileName</key><string>gone.png</string>"));
    // The failed texture load is remembered with the file: the second and third system also get no
    // texture, but add no line.
    for (int i = 0; i < 3; ++i) {
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTexture(), nullptr);
    }
    EXPECT_EQ(logged.lines.size(), 1u);
    // Preloading an absent file returns false and logs one line of its own, which brings the total
    // to 2.
    EXPECT_FALSE(ParticleSystem::preload((folder / "absent.plist").string()));
    EXPECT_EQ(logged.lines.size(), 2u);
}

}  // namespace
}  // namespace engine
