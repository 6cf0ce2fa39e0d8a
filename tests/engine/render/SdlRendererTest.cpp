/*
 * Draws triangles into an offscreen renderer and checks the pixels read back, in target pixels
 * with the origin at the top left and four bytes per pixel. The fixture tests start from a new 64
 * × 32 renderer and a white 8 × 8 texture, while the placement test builds larger ones of its own.
 * The drawing tests clear, draw vertices through an index list, then read pixels or the draw call
 * count. In the mesh and placement tests the clear colour differs from what is drawn, so a gap
 * shows up as a wrong pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A quad from (left, top) to (right, bottom) in target pixels over the whole texture.
std::array<Vertex, 4> quad(float left, float top, float right, float bottom, Color4B color) {
    // The corners run top-left, top-right, bottom-left, bottom-right, the order kQuadIndices
    // relies on. Changing one without the other would fold the quad.
    return {Vertex{left, top, 0, 0, color}, Vertex{right, top, 1, 0, color},
            Vertex{left, bottom, 0, 1, color}, Vertex{right, bottom, 1, 1, color}};
}
// Two triangles that share the diagonal from top-right (1) to bottom-left (2).
const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

Color4B pixel(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
    // Rows are packed without padding, so width must be that of the surface that was read: 64 for
    // the screen, 16 for the small target. In a 64-wide buffer, pixel (8, 24) starts at byte (24 *
    // 64 + 8) * 4 = 6176. There is no bounds check here.
    const std::uint8_t* p = pixels.data() + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The slack of 3 per channel leaves room for rounding in the blend arithmetic.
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
        // With white texels the modulated result is just the vertex colour, so the expected values
        // below can be worked out from the quad colours alone.
        const std::vector<std::uint8_t> white(8 * 8 * 4, 255);
        texture = renderer->createTexture(8, 8, white.data());
        ASSERT_TRUE(texture);
    }

    // Passing null for the texture draws the plain vertex colour.
    void drawQuad(float left, float top, float right, float bottom, Color4B color, BlendMode blend,
                  RenderTexture2DHandle* withTexture) {
        const auto corners = quad(left, top, right, bottom, color);
        renderer->drawTriangles(withTexture, corners.data(), 4, kQuadIndices, 6, blend);
    }

    // Members are destroyed in reverse order, so the texture normally goes before the renderer
    // that made it. TextureOutlivingItsRendererIsHarmless turns that order round on purpose.
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTexture2DHandle> texture;
};

TEST_F(SdlRendererTest, OffscreenNeedsNoDisplayAndReportsItsSize) {
    EXPECT_EQ(renderer->getOutputSize(), Size(64, 32));
    EXPECT_EQ(renderer->getDriverName(), "software");
}

TEST_F(SdlRendererTest, ColourModulationNormalAndAdditiveBlending) {
    // The blue background is what tells the blend modes apart: an opaque quad hides it, a half
    // transparent one keeps part of it and an additive one keeps it whole.
    renderer->clear({0, 0, 100, 255});
    drawQuad(0, 0, 16, 16, {255, 0, 0, 255}, BlendMode::Normal, texture.get());     // opaque red
    drawQuad(16, 0, 32, 16, {255, 0, 0, 128}, BlendMode::Normal, texture.get());    // half red over blue
    drawQuad(32, 0, 48, 16, {0, 200, 0, 255}, BlendMode::Additive, texture.get());  // green added on blue
    drawQuad(48, 0, 64, 16, {255, 255, 0, 255}, BlendMode::Normal, nullptr);        // plain yellow
    const std::vector<std::uint8_t> pixels = renderer->readPixels();
    // Has to be an ASSERT, since pixel() would read past the end of a shorter buffer.
    ASSERT_EQ(pixels.size(), 64u * 32 * 4);
    expectNear(pixel(pixels, 64, 8, 8), {255, 0, 0, 255}, "opaque");
    // Alpha 128 weighs red as 255 * 128 / 255 = 128 and leaves the blue at 100 * 127 / 255, about
    // 50.
    expectNear(pixel(pixels, 64, 24, 8), {128, 0, 50, 255}, "half");
    expectNear(pixel(pixels, 64, 40, 8), {0, 200, 100, 255}, "additive");
    expectNear(pixel(pixels, 64, 56, 8), {255, 255, 0, 255}, "untextured");
    // The four quads end at row 16, so row 24 still shows the clear colour.
    expectNear(pixel(pixels, 64, 8, 24), {0, 0, 100, 255}, "untouched");
}

TEST_F(SdlRendererTest, QuadsSharingTextureAndBlendAreOneDrawCall) {
    renderer->clear({0, 0, 0, 255});
    // Counts are compared with the value after the clear, so the test does not depend on whether a
    // clear counts as a call itself.
    const int afterClear = renderer->getDrawCallCount();
    for (int i = 0; i < 10; ++i) {
        drawQuad(i * 4.0f, 0, i * 4.0f + 4, 4, {255, 255, 255, 255}, BlendMode::Normal, texture.get());
    }
    EXPECT_EQ(renderer->getDrawCallCount(), afterClear + 1);
    // The first quad changes the blend mode and the second changes the texture. Each change ends
    // the running batch, which makes 1 + 2 = 3 calls.
    drawQuad(0, 8, 4, 12, {255, 255, 255, 255}, BlendMode::Additive, texture.get());
    drawQuad(0, 8, 4, 12, {255, 255, 255, 255}, BlendMode::Additive, nullptr);
    EXPECT_EQ(renderer->getDrawCallCount(), afterClear + 3);
    // Presenting starts the count again from 0 for the next frame.
    renderer->present();
    EXPECT_EQ(renderer->getDrawCallCount(), 0);
}

TEST_F(SdlRendererTest, RenderTargetAndClip) {
    std::unique_ptr<RenderTexture2DHandle> target = renderer->createTargetTexture(16, 16);
    ASSERT_TRUE(target);
    renderer->pushTarget(target.get());
    // While a target is pushed, getOutputSize and readPixels refer to it and not to the screen, so
    // the reads below use a width of 16.
    EXPECT_EQ(renderer->getOutputSize(), Size(16, 16));
    expectNear(pixel(renderer->readPixels(), 16, 3, 3), {0, 0, 0, 0}, "fresh target is transparent");
    // The clip covers the left 8 of 16 columns while the quad covers them all. Column 4 must
    // therefore turn green and column 12 must stay transparent.
    renderer->pushClip(Rect(0, 0, 8, 16));
    drawQuad(0, 0, 16, 16, {0, 255, 0, 255}, BlendMode::Normal, nullptr);
    renderer->popClip();
    const std::vector<std::uint8_t> inside = renderer->readPixels();
    expectNear(pixel(inside, 16, 4, 4), {0, 255, 0, 255}, "inside clip");
    expectNear(pixel(inside, 16, 12, 4), {0, 0, 0, 0}, "outside clip");
    renderer->popTarget();
    EXPECT_EQ(renderer->getOutputSize(), Size(64, 32));

    // Comes after popTarget, so it clears the screen and leaves the target's picture intact for
    // the draw below.
    renderer->clear({0, 0, 0, 255});
    // White modulation keeps the target's own colours. Its right half has alpha 0 there, so the
    // black background must show through at column 12.
    drawQuad(0, 0, 16, 16, {255, 255, 255, 255}, BlendMode::Normal, target.get());
    const std::vector<std::uint8_t> screen = renderer->readPixels();
    expectNear(pixel(screen, 64, 4, 4), {0, 255, 0, 255}, "target drawn");
    expectNear(pixel(screen, 64, 12, 4), {0, 0, 0, 255}, "transparent part of target");
}

// A grid of quads 64 / 12 pixels wide (so some shared edges fall on whole pixels) must cover the
// target without seams, whichever way its rows run and its quads are split, textured or not.
TEST_F(SdlRendererTest, NeighbouringQuadsLeaveNoSeams) {
    // Column edges lie 64 / 12 = 5.33 pixels apart, so edges 3, 6 and 9 fall on 16, 32 and 48 and
    // the other inner ones between pixels. Row edges lie 6.4 pixels apart, and the inner ones all
    // fall between pixels.
    const int columns = 12;
    const int rows = 5;
    const std::vector<std::uint8_t> white(64 * 64 * 4, 255);
    std::unique_ptr<RenderTexture2DHandle> picture = renderer->createTexture(64, 64, white.data());
    // The three low bits of the variant are independent switches, giving 8 combinations. Variant
    // 5, for instance, is textured, not upside down, with the other diagonal.
    for (int variant = 0; variant < 8; ++variant) {
        const bool textured = variant & 1;
        const bool upsideDown = variant & 2;
        const bool risingSplit = variant & 4;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                const float y = 32.0f * j / rows;
                const float v = static_cast<float>(j) / rows;
                // Turning the grid upside down flips y and v together, so the picture keeps its
                // place on the target and just the order of the rows changes.
                vertices.push_back({64.0f * i / columns,
                                    upsideDown ? 32 - y : y,
                                    static_cast<float>(i) / columns,
                                    upsideDown ? 1 - v : v,
                                    {255, 255, 255, 255}});
            }
        }
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                // A row holds columns + 1 = 13 vertices, so for j = 1, i = 2 the cell's corners
                // are a = 15, b = 16, c = 28 and d = 29.
                const int a = j * (columns + 1) + i;
                const int b = a + 1;
                const int c = a + columns + 1;
                const int d = c + 1;
                // Splits the cell along a to d, or else along b to c. Both triangles of a cell use
                // the same diagonal, otherwise they would not tile it.
                if (risingSplit) {
                    indices.insert(indices.end(), {a, b, d, a, d, c});
                } else {
                    indices.insert(indices.end(), {a, b, c, c, b, d});
                }
            }
        }
        renderer->clear({0, 0, 0, 255});
        renderer->drawTriangles(textured ? picture.get() : nullptr, vertices, indices, BlendMode::Normal);
        const std::vector<std::uint8_t> pixels = renderer->readPixels();
        int holes = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                // White on black: a pixel that was missed or only partly covered has a red value
                // below 250.
                holes += pixel(pixels, 64, x, y).r < 250 ? 1 : 0;
            }
        }
        EXPECT_EQ(holes, 0) << "textured " << textured << ", upside down " << upsideDown << ", rising split "
                            << risingSplit;
    }
}

// A rippling grid: cells stay screen-aligned rectangles while their texture coordinates wander.
// Every pixel must still be covered, and only with texels of the picture.
TEST_F(SdlRendererTest, RectanglesWithSkewedPicturesAreDrawnWhole) {
    const std::vector<std::uint8_t> red = [] {
        std::vector<std::uint8_t> texels(64 * 64 * 4);
        // The vector starts zeroed, so setting red and alpha is enough for opaque red.
        for (std::size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = 255;
            texels[i + 3] = 255;
        }
        return texels;
    }();
    std::unique_ptr<RenderTexture2DHandle> picture = renderer->createTexture(64, 64, red.data());
    const int columns = 12;
    const int rows = 6;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            // Shifts texture coordinates by up to 0.03, about 2 of the 64 texels, with u and v
            // moving in opposite directions. The positions stay on the regular grid, so a cell is
            // a plain rectangle on the target but not in the texture.
            const float wobble = 0.03f * std::sin(i * 1.7f + j * 0.9f);
            // The clamps keep u and v within 0 to 1 at the border, where the wobble would
            // otherwise push them off the picture.
            vertices.push_back({64.0f * i / columns,
                                32 - 32.0f * j / rows,
                                std::clamp(static_cast<float>(i) / columns + wobble, 0.0f, 1.0f),
                                std::clamp(1 - static_cast<float>(j) / rows - wobble, 0.0f, 1.0f),
                                {255, 255, 255, 255}});
        }
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int a = j * (columns + 1) + i;
            indices.insert(indices.end(),
                           {a, a + 1, a + columns + 1, a + columns + 1, a + 1, a + columns + 2});
        }
    }
    // Blue contains no red and the picture no blue, so a gap fails both halves of the check below.
    renderer->clear({0, 0, 255, 255});
    renderer->drawTriangles(picture.get(), vertices, indices, BlendMode::Normal);
    const std::vector<std::uint8_t> pixels = renderer->readPixels();
    int notRed = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Color4B c = pixel(pixels, 64, x, y);
            notRed += c.r < 250 || c.b > 5 ? 1 : 0;
        }
    }
    EXPECT_EQ(notRed, 0);
}

// A quad as a sprite makes it (corners bottom-left, bottom-right, top-left, top-right of a y-up
// picture), placed in many ways, shows at every inner pixel the texel that the affine map puts there.
// The texture encodes each texel's place: red = x, green = y (mod 256), blue = the 256 block.
TEST(SdlRendererPlacementTest, QuadsShowTheRightTexelsHoweverTheyArePlaced) {
    struct Placement {
        float scaleX, scaleY, degrees;
        bool large;
    };
    // Mirroring in x and y, four angles and two sizes make 2 * 2 * 4 * 2 = 32 placements, 16 for
    // each texture size.
    std::vector<Placement> placements;
    for (float scaleX : {1.0f, -1.0f}) {
        for (float scaleY : {1.0f, -1.0f}) {
            for (float degrees : {0.0f, 90.0f, 180.0f, 30.0f}) {
                for (bool large : {false, true}) {
                    placements.push_back(
                        {scaleX * (large ? 1.0f : 1.5f), scaleY * (large ? 1.0f : 1.5f), degrees, large});
                }
            }
        }
    }
    const int target = 400;
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(target, target);
    ASSERT_TRUE(renderer);
    for (int size : {256, 2048}) {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                std::uint8_t* p = &texels[(static_cast<std::size_t>(y) * size + x) * 4];
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                // Packs both block numbers into one byte. At x = 700, y = 300 it is 2 * 32 + 1 =
                // 65, and the largest value for a 2048 texture, 7 * 32 + 7 = 231, still fits.
                p[2] = static_cast<std::uint8_t>((x >> 8) * 32 + (y >> 8));
                p[3] = 255;
            }
        }
        std::unique_ptr<RenderTexture2DHandle> texture = renderer->createTexture(size, size, texels.data());
        ASSERT_TRUE(texture);
        for (const Placement& placement : placements) {
            // Large placements go with the 2048 texture and small ones with the 256 texture,
            // because the large part would not fit inside the small texture.
            if (placement.large != (size == 2048)) {
                continue;
            }
            // A part of the texture: 100 x 60 texels at (40, 30), or 300 x 380 at (642, 100).
            const float width = placement.large ? 300.0f : 100.0f;
            const float height = placement.large ? 380.0f : 60.0f;
            const float left = placement.large ? 642.0f : 40.0f;
            const float top = placement.large ? 100.0f : 30.0f;
            const float radians = placement.degrees * 3.14159265f / 180;
            const float localX[4] = {0, width, 0, width};
            const float localY[4] = {0, 0, height, height};
            Vertex corners[4];
            for (int i = 0; i < 4; ++i) {
                const float x = (localX[i] - width / 2) * placement.scaleX;
                const float y = (localY[i] - height / 2) * placement.scaleY;
                // Turns clockwise as seen with y pointing up: at 90 degrees (1, 0) goes to (0,
                // -1). The sum below is then subtracted from the target height, because target
                // rows count downwards. The centre ends up at 200.3 in both directions, off the
                // pixel grid.
                const float turnedX = x * std::cos(radians) + y * std::sin(radians);
                const float turnedY = -x * std::sin(radians) + y * std::cos(radians);
                corners[i] = {200.3f + turnedX,
                              target - (199.7f + turnedY),
                              (left + localX[i]) / size,
                              (top + height - localY[i]) / size,
                              {255, 255, 255, 255}};
            }
            const int indices[6] = {0, 1, 2, 2, 1, 3};
            renderer->clear({0, 0, 0, 0});
            renderer->drawTriangles(texture.get(), corners, 4, indices, 6, BlendMode::Normal);
            const std::vector<std::uint8_t> pixels = renderer->readPixels();
            // Takes corner 0 as origin and the edges to corners 1 and 2 as axes a and b. Solving d
            // = s * a + t * b for a pixel gives its place in the quad, with s and t between 0 and
            // 1 inside. Mirroring changes the determinant's sign, which the division cancels out.
            const float ax = corners[1].x - corners[0].x, ay = corners[1].y - corners[0].y;
            const float bx = corners[2].x - corners[0].x, by = corners[2].y - corners[0].y;
            const float determinant = ax * by - ay * bx;
            int missing = 0;
            int wrong = 0;
            for (int y = 0; y < target; ++y) {
                for (int x = 0; x < target; ++x) {
                    // Measures from the pixel's centre, hence the half.
                    const float dx = x + 0.5f - corners[0].x;
                    const float dy = y + 0.5f - corners[0].y;
                    const float s = (dx * by - dy * bx) / determinant;
                    const float t = (ax * dy - ay * dx) / determinant;
                    if (s < 0.02f || s > 0.98f || t < 0.02f || t > 0.98f) {
                        continue;  // edges may go either way
                    }
                    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * target + x) * 4];
                    // The target was cleared to alpha 0 and the texels are opaque, so a low alpha
                    // means that nothing covered this inner pixel.
                    if (p[3] < 250) {
                        ++missing;
                        continue;
                    }
                    // Red and green hold the low eight bits of the texel's place. In the middle of
                    // the large part x is 642 + 150 = 792, stored as 24, and y is 480 - 190 = 290,
                    // stored as 34.
                    const int expectedX = static_cast<int>(left + s * width) & 255;
                    const int expectedY = static_cast<int>(top + height - t * height) & 255;
                    const int offX = std::abs(p[0] - expectedX);
                    const int offY = std::abs(p[1] - expectedY);
                    // Compares around the wrap, since the large part crosses x = 768 and y = 256:
                    // 255 against 1 differs by 254, but 256 - 254 = 2 is within the allowed 3.
                    wrong += std::min(offX, 256 - offX) > 3 || std::min(offY, 256 - offY) > 3 ? 1 : 0;
                }
            }
            EXPECT_EQ(missing, 0) << "scale " << placement.scaleX << ", " << placement.scaleY << ", turned "
                                  << placement.degrees;
            EXPECT_EQ(wrong, 0) << "scale " << placement.scaleX << ", " << placement.scaleY << ", turned "
                                << placement.degrees;
        }
    }
}

TEST_F(SdlRendererTest, TextureOutlivingItsRendererIsHarmless) {
    renderer->clear({0, 0, 0, 255});
    drawQuad(0, 0, 4, 4, {255, 255, 255, 255}, BlendMode::Normal, texture.get());
    // The renderer goes first while the texture is still held. There is nothing to compare: the
    // test passes if releasing the texture afterwards does not crash.
    renderer.reset();
    texture.reset();
}

}  // namespace
}  // namespace engine
