/*
 * Checks how a batch node draws several particle systems together and what it does when they need
 * more room than it was made with. Frames run first to fill the systems; then the scene is visited
 * with a renderer that notes the draw calls before passing them on. The capacity test draws
 * nothing and goes by the node's own counts and the captured log lines.
 */
#include "engine/particles/ParticleBatchNode.h"

#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Texture2D.h"
#include "support/ForwardingRenderer.h"

namespace engine {
namespace {

// Passes everything to a real renderer and notes each drawTriangles call.
class RecordingRenderer : public ForwardingRenderer {
public:
    struct Call {
        RenderTexture2DHandle* texture;
        int triangles;
        BlendMode blend;
    };

    using ForwardingRenderer::ForwardingRenderer;
    using Renderer::drawTriangles;
    // Declaring this override hides the inherited overloads of the same name; the using line above
    // makes them visible again.
    void drawTriangles(RenderTexture2DHandle* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override {
        calls.push_back({texture, indexCount / 3, blend});
        ForwardingRenderer::drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }

    std::vector<Call> calls;
};

using ParticleBatchNodeTest = ParticleSceneTest;

TEST_F(ParticleBatchNodeTest, DrawsItsSystemsOnItsTextureInOneCallPerBlendRun) {
    const std::string normal =
        writeFile("normal.plist", particleFile({{"maxParticles", 5}, {"emissionRate", 1000}, {"life", 5}}));
    const std::string additive =
        writeFile("additive.plist", particleFile({{"maxParticles", 3}, {"emissionRate", 1000}, {"life", 5}},
                                                 "<key>blend</key><string>additive</string>"));
    RefPtr<Texture2D> texture = Texture2D::createTarget(4, 4);
    ASSERT_TRUE(texture);
    ParticleBatchNode* batch = ParticleBatchNode::create(texture, 500);
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    // The two normal systems stand next to each other and can share a call; the additive one after
    // them forces a second.
    for (const std::string& file : {normal, normal, additive}) {
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr);
        system->setTexture(Texture2D::createTarget(2, 2));  // ignored inside the batch
        batch->addChild(system);
    }
    // At 1000 a second one frame could make 16 particles, so the systems reach their maximums of 5
    // and 3, and a life of 5 s keeps them full.
    frames(2);

    RecordingRenderer recorder(*renderer);
    // Flips y for the 64-pixel-high target: y becomes 64 - y, from a bottom-left to a top-left
    // origin.
    scene->visit(recorder, AffineTransform{1, 0, 0, -1, 0, 64});
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].texture, texture->getHandle());
    // Two systems of 5 particles, two triangles for each particle.
    EXPECT_EQ(recorder.calls[0].triangles, 2 * 10);
    EXPECT_EQ(recorder.calls[0].blend, BlendMode::Normal);
    EXPECT_EQ(recorder.calls[1].texture, texture->getHandle());
    EXPECT_EQ(recorder.calls[1].triangles, 2 * 3);
    EXPECT_EQ(recorder.calls[1].blend, BlendMode::Additive);
}

TEST_F(ParticleBatchNodeTest, GrowsPastItsCapacityWithOneLineAndRefusesOtherNodes) {
    const std::string file = writeFile("eight.plist", particleFile({{"maxParticles", 8}, {"life", 1}}));
    ParticleBatchNode* batch = ParticleBatchNode::create(static_cast<Texture2D*>(nullptr), 10);
    ASSERT_NE(batch, nullptr);
    batch->addChild(ParticleSystem::create(file));
    EXPECT_EQ(batch->getCapacity(), 10);
    EXPECT_TRUE(logged.lines.empty());
    // The second system raises the need to 16, past the 10 reserved, and the third to 24; both
    // adds together may log one line only.
    batch->addChild(ParticleSystem::create(file));
    batch->addChild(ParticleSystem::create(file));
    EXPECT_EQ(batch->getChildrenCount(), 3u);
    EXPECT_EQ(batch->getCapacity(), 24);
    EXPECT_EQ(logged.lines.size(), 1u);

    logged.lines.clear();
    // A plain node is turned away: the child count stays at 3 and a line is logged.
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 3u);
    EXPECT_EQ(logged.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
