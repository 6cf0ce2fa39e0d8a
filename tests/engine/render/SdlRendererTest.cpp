#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A quad from (left, top) to (right, bottom) in target pixels over the whole texture.
std::array<Vertex, 4> quad(float left, float top, float right, float bottom, Color4B color) {
    return {Vertex{left, top, 0, 0, color}, Vertex{right, top, 1, 0, color},
            Vertex{left, bottom, 0, 1, color}, Vertex{right, bottom, 1, 1, color}};
}
const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

Color4B pixel(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
    const std::uint8_t* p = pixels.data() + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void expectNear(Color4B actual, Color4B expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 3) << what;
    EXPECT_NEAR(actual.g, expected.g, 3) << what;
    EXPECT_NEAR(actual.b, expected.b, 3) << what;
    EXPECT_NEAR(actual.a, expected.a, 3) << what;
}

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::createOffscreen(64, 32);
        ASSERT_TRUE(renderer);
        const std::vector<std::uint8_t> white(8 * 8 * 4, 255);
        texture = renderer->createTexture(8, 8, white.data());
        ASSERT_TRUE(texture);
    }

    void drawQuad(float left, float top, float right, float bottom, Color4B color, BlendMode blend,
                  RenderTexture2DHandle* withTexture) {
        const auto corners = quad(left, top, right, bottom, color);
        renderer->drawTriangles(withTexture, corners.data(), 4, kQuadIndices, 6, blend);
    }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTexture2DHandle> texture;
};

TEST_F(SdlRendererTest, OffscreenNeedsNoDisplayAndReportsItsSize) {
    EXPECT_EQ(renderer->getOutputSize(), Size(64, 32));
    EXPECT_EQ(renderer->getDriverName(), "software");
}

TEST_F(SdlRendererTest, ColourModulationNormalAndAdditiveBlending) {
    renderer->clear({0, 0, 100, 255});
    drawQuad(0, 0, 16, 16, {255, 0, 0, 255}, BlendMode::Normal, texture.get());     // opaque red
    drawQuad(16, 0, 32, 16, {255, 0, 0, 128}, BlendMode::Normal, texture.get());    // half red over blue
    drawQuad(32, 0, 48, 16, {0, 200, 0, 255}, BlendMode::Additive, texture.get());  // green added on blue
    drawQuad(48, 0, 64, 16, {255, 255, 0, 255}, BlendMode::Normal, nullptr);        // plain yellow
    const std::vector<std::uint8_t> pixels = renderer->readPixels();
    ASSERT_EQ(pixels.size(), 64u * 32 * 4);
    expectNear(pixel(pixels, 64, 8, 8), {255, 0, 0, 255}, "opaque");
    expectNear(pixel(pixels, 64, 24, 8), {128, 0, 50, 255}, "half");
    expectNear(pixel(pixels, 64, 40, 8), {0, 200, 100, 255}, "additive");
    expectNear(pixel(pixels, 64, 56, 8), {255, 255, 0, 255}, "untextured");
    expectNear(pixel(pixels, 64, 8, 24), {0, 0, 100, 255}, "untouched");
}

TEST_F(SdlRendererTest, QuadsSharingTextureAndBlendAreOneDrawCall) {
    renderer->clear({0, 0, 0, 255});
    const int afterClear = renderer->getDrawCallCount();
    for (int i = 0; i < 10; ++i) {
        drawQuad(i * 4.0f, 0, i * 4.0f + 4, 4, {255, 255, 255, 255}, BlendMode::Normal, texture.get());
    }
    EXPECT_EQ(renderer->getDrawCallCount(), afterClear + 1);
    drawQuad(0, 8, 4, 12, {255, 255, 255, 255}, BlendMode::Additive, texture.get());
    drawQuad(0, 8, 4, 12, {255, 255, 255, 255}, BlendMode::Additive, nullptr);
    EXPECT_EQ(renderer->getDrawCallCount(), afterClear + 3);
    renderer->present();
    EXPECT_EQ(renderer->getDrawCallCount(), 0);
}

TEST_F(SdlRendererTest, RenderTargetAndClip) {
    std::unique_ptr<RenderTexture2DHandle> target = renderer->createTargetTexture(16, 16);
    ASSERT_TRUE(target);
    renderer->pushTarget(target.get());
    EXPECT_EQ(renderer->getOutputSize(), Size(16, 16));
    expectNear(pixel(renderer->readPixels(), 16, 3, 3), {0, 0, 0, 0}, "fresh target is transparent");
    renderer->pushClip(Rect(0, 0, 8, 16));
    drawQuad(0, 0, 16, 16, {0, 255, 0, 255}, BlendMode::Normal, nullptr);
    renderer->popClip();
    const std::vector<std::uint8_t> inside = renderer->readPixels();
    expectNear(pixel(inside, 16, 4, 4), {0, 255, 0, 255}, "inside clip");
    expectNear(pixel(inside, 16, 12, 4), {0, 0, 0, 0}, "outside clip");
    renderer->popTarget();
    EXPECT_EQ(renderer->getOutputSize(), Size(64, 32));

    renderer->clear({0, 0, 0, 255});
    drawQuad(0, 0, 16, 16, {255, 255, 255, 255}, BlendMode::Normal, target.get());
    const std::vector<std::uint8_t> screen = renderer->readPixels();
    expectNear(pixel(screen, 64, 4, 4), {0, 255, 0, 255}, "target drawn");
    expectNear(pixel(screen, 64, 12, 4), {0, 0, 0, 255}, "transparent part of target");
}

// A grid of quads 64 / 12 pixels wide (so some shared edges fall on whole pixels) must cover the
// target without seams, whichever way its rows run and its quads are split.
TEST_F(SdlRendererTest, NeighbouringQuadsLeaveNoSeams) {
    const int columns = 12;
    const int rows = 5;
    for (bool upsideDown : {false, true}) {
        for (bool risingSplit : {false, true}) {
            std::vector<Vertex> vertices;
            std::vector<int> indices;
            for (int j = 0; j <= rows; ++j) {
                for (int i = 0; i <= columns; ++i) {
                    const float y = 32.0f * j / rows;
                    vertices.push_back(
                        {64.0f * i / columns, upsideDown ? 32 - y : y, 0.5f, 0.5f, {255, 255, 255, 255}});
                }
            }
            for (int j = 0; j < rows; ++j) {
                for (int i = 0; i < columns; ++i) {
                    const int a = j * (columns + 1) + i;
                    const int b = a + 1;
                    const int c = a + columns + 1;
                    const int d = c + 1;
                    if (risingSplit) {
                        indices.insert(indices.end(), {a, b, d, a, d, c});
                    } else {
                        indices.insert(indices.end(), {a, b, c, c, b, d});
                    }
                }
            }
            renderer->clear({0, 0, 0, 255});
            renderer->drawTriangles(texture.get(), vertices, indices, BlendMode::Normal);
            const std::vector<std::uint8_t> pixels = renderer->readPixels();
            int holes = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 64; ++x) {
                    holes += pixel(pixels, 64, x, y).r < 250 ? 1 : 0;
                }
            }
            EXPECT_EQ(holes, 0) << "upside down " << upsideDown << ", rising split " << risingSplit;
        }
    }
}

TEST_F(SdlRendererTest, TextureOutlivingItsRendererIsHarmless) {
    renderer->clear({0, 0, 0, 255});
    drawQuad(0, 0, 4, 4, {255, 255, 255, 255}, BlendMode::Normal, texture.get());
    renderer.reset();
    texture.reset();
}

}  // namespace
}  // namespace engine
