#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/SdlGridWarp.h"
#include "engine/render/Renderer.h"
#include "support/PixelCompare.h"

namespace engine {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kColumns = 12;
constexpr int kRows = 9;
// One texel a pixel, as the menu shows its background.
constexpr int kTextureWidth = 144;
constexpr int kTextureHeight = 108;

std::vector<std::uint8_t> picture(std::uint8_t alpha) {
    return gradientChecker(kTextureWidth, kTextureHeight, alpha);
}

// Where the wave below bends hardest, SDL's triangle filler and the grid may part by a little more
// than a pixel, in a handful of pixels: at most one in a thousand.
constexpr std::size_t kAllowedBeyond = kWidth * kHeight / 1000;

using Bend = std::function<void(float& u, float& v)>;

// A grid over the target from (left, top) to (right, bottom) (either way round), showing the whole
// texture, each corner's texture coordinates bent by `bend` and held inside the texture.
std::vector<Vertex> grid(float left, float top, float right, float bottom, const Bend& bend,
                         Color4B color = {255, 255, 255, 255}) {
    std::vector<Vertex> corners;
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 0; c <= kColumns; ++c) {
            float u = static_cast<float>(c) / kColumns;
            float v = static_cast<float>(r) / kRows;
            bend(u, v);
            corners.push_back({left + (right - left) * c / kColumns, top + (bottom - top) * r / kRows,
                               std::fmin(1.0f, std::fmax(0.0f, u)), std::fmin(1.0f, std::fmax(0.0f, v)),
                               color});
        }
    }
    return corners;
}

const Bend kUnbent = [](float&, float&) {};
// A wave like a ripple's, strong enough to move texels by a few places, through the middle rows only.
const Bend kWave = [](float& u, float& v) {
    const float dx = u - 0.5f;
    const float dy = v - 0.5f;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < 0.3f) {
        const float push = 0.08f * std::sin(distance * 30) * (0.3f - distance);
        u += dx * push * 10;
        v += dy * push * 10;
    }
};

// The triangles Renderer::drawGrid promises to show.
std::vector<int> gridTriangles() {
    std::vector<int> indices;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int here = r * (kColumns + 1) + c;
            const int above = here + kColumns + 1;
            indices.insert(indices.end(), {here, above, here + 1, above, here + 1, above + 1});
        }
    }
    return indices;
}

// The frame an opaque, untinted grid should give over the dark blue background.
std::vector<std::uint8_t> exactMapping(const std::vector<Vertex>& corners,
                                       const std::vector<std::uint8_t>& texels) {
    return exactGridFrame(corners, kColumns, kRows, texels, kTextureWidth, kTextureHeight, kWidth, kHeight,
                          {10, 20, 90, 255});
}

class GridDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::createOffscreen(kWidth, kHeight);
        ASSERT_TRUE(renderer);
        opaque = renderer->createTexture(kTextureWidth, kTextureHeight, picture(255).data());
        halfClear = renderer->createTexture(kTextureWidth, kTextureHeight, picture(128).data());
        ASSERT_TRUE(opaque && halfClear);
    }

    // The frame drawn by `draw` over a dark blue background.
    std::vector<std::uint8_t> frame(const std::function<void()>& draw) {
        renderer->clear({10, 20, 90, 255});
        draw();
        return renderer->readPixels();
    }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTexture2DHandle> opaque;
    std::unique_ptr<RenderTexture2DHandle> halfClear;
};

TEST_F(GridDrawTest, ShowsTheTexelUnderEveryPixelCentreAsItsTrianglesDo) {
    // `today`: compared with the same triangles drawn one by one (SDL's triangle filler), which itself
    // lands a texel or so off the exact mapping where the picture is magnified or mirrored; there
    // only the exact mapping is the yardstick. `exact`: compared with the texel under every pixel
    // centre worked out here (opaque, untinted pictures).
    struct Case {
        const char* what;
        std::vector<Vertex> corners;
        bool translucent;
        BlendMode blend;
        bool today;
        bool exact;
    };
    const Case cases[] = {
        {"unbent", grid(8.3f, 5.7f, 152.3f, 113.7f, kUnbent), false, BlendMode::Normal, true, true},
        {"bent", grid(8.3f, 5.7f, 152.3f, 113.7f, kWave), false, BlendMode::Normal, true, true},
        {"bent and magnified", grid(-30, -20, 190, 140, kWave), false, BlendMode::Normal, false, true},
        {"mirrored both ways", grid(152.3f, 113.7f, 8.3f, 5.7f, kWave), false, BlendMode::Normal, false,
         true},
        {"tinted and translucent", grid(8.3f, 5.7f, 152.3f, 113.7f, kWave, {200, 255, 120, 180}), true,
         BlendMode::Normal, true, false},
        {"added", grid(8.3f, 5.7f, 152.3f, 113.7f, kWave, {255, 255, 255, 200}), false, BlendMode::Additive,
         true, false},
    };
    const std::vector<int> triangles = gridTriangles();
    const std::vector<std::uint8_t> texels = picture(255);
    for (const Case& c : cases) {
        RenderTexture2DHandle* texture = c.translucent ? halfClear.get() : opaque.get();
        const std::vector<std::uint8_t> drawn =
            frame([&] { renderer->drawGrid(texture, c.corners.data(), kColumns, kRows, c.blend); });
        if (c.today) {
            const std::vector<std::uint8_t> today = frame([&] {
                renderer->drawTriangles(texture, c.corners.data(), static_cast<int>(c.corners.size()),
                                        triangles.data(), static_cast<int>(triangles.size()), c.blend);
            });
            EXPECT_LE(pixelsBeyondOnePixel(drawn, today, kWidth, kHeight, 6), kAllowedBeyond) << c.what;
            EXPECT_LE(pixelsBeyondOnePixel(today, drawn, kWidth, kHeight, 6), kAllowedBeyond) << c.what;
        }
        if (c.exact) {
            const std::vector<std::uint8_t> exact = exactMapping(c.corners, texels);
            EXPECT_EQ(pixelsBeyondOnePixel(drawn, exact, kWidth, kHeight, 0), 0u) << c.what;
            EXPECT_EQ(pixelsBeyondOnePixel(exact, drawn, kWidth, kHeight, 0), 0u) << c.what;
        }
    }
}

TEST_F(GridDrawTest, KeepsToTheClipAndDrawsIntoRenderTargets) {
    const std::vector<Vertex> corners = grid(8.3f, 5.7f, 152.3f, 113.7f, kWave);
    std::unique_ptr<RenderTexture2DHandle> target = renderer->createTargetTexture(kWidth, kHeight);
    ASSERT_TRUE(target);
    const SDL_Rect clip{30, 25, 70, 50};
    // Inside the clip the picture; outside, what the target was cleared to: transparent.
    std::vector<std::uint8_t> expected = exactMapping(corners, picture(255));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) {
                std::fill_n(&expected[(y * kWidth + x) * 4], 4, 0);
            }
        }
    }
    for (RenderTexture2DHandle* into : {target.get(), static_cast<RenderTexture2DHandle*>(nullptr)}) {
        if (into) {
            renderer->pushTarget(into);
        }
        renderer->clear({0, 0, 0, 0});
        renderer->pushClip(Rect(clip.x, clip.y, clip.w, clip.h));
        const std::vector<std::uint8_t> drawn = frame(
            [&] { renderer->drawGrid(opaque.get(), corners.data(), kColumns, kRows, BlendMode::Normal); });
        renderer->popClip();
        if (into) {
            renderer->popTarget();
        }
        EXPECT_EQ(pixelsBeyondOnePixel(drawn, expected, kWidth, kHeight, 0), 0u)
            << (into ? "target" : "surface");
        EXPECT_EQ(pixelsBeyondOnePixel(expected, drawn, kWidth, kHeight, 0), 0u)
            << (into ? "target" : "surface");
    }
}

TEST_F(GridDrawTest, TurnedGridIsDrawnAsItsTriangles) {
    std::vector<Vertex> corners = grid(20, 15, 140, 105, kWave);
    for (Vertex& corner : corners) {  // a quarter-turn's worth of shear: no longer on screen-aligned rows
        corner.x += (corner.y - 60) * 0.3f;
    }
    const std::vector<int> triangles = gridTriangles();
    const std::vector<std::uint8_t> expected = frame([&] {
        renderer->drawTriangles(opaque.get(), corners.data(), static_cast<int>(corners.size()),
                                triangles.data(), static_cast<int>(triangles.size()), BlendMode::Normal);
    });
    EXPECT_EQ(
        frame([&] { renderer->drawGrid(opaque.get(), corners.data(), kColumns, kRows, BlendMode::Normal); }),
        expected);
}

TEST_F(GridDrawTest, ShowsARenderTargetAsItIsNowNotAsItWasFirstShown) {
    std::unique_ptr<RenderTexture2DHandle> canvas =
        renderer->createTargetTexture(kTextureWidth, kTextureHeight);
    ASSERT_TRUE(canvas);
    const std::vector<Vertex> corners = grid(0, 0, kWidth, kHeight, kWave);
    const std::size_t middle = (kHeight / 2 * kWidth + kWidth / 2) * 4;
    for (const Color4B& paint : {Color4B{250, 0, 0, 255}, Color4B{0, 0, 250, 255}}) {
        renderer->pushTarget(canvas.get());
        renderer->clear(paint);
        renderer->popTarget();
        const std::vector<std::uint8_t> drawn = frame(
            [&] { renderer->drawGrid(canvas.get(), corners.data(), kColumns, kRows, BlendMode::Normal); });
        EXPECT_EQ(drawn[middle], paint.r);
        EXPECT_EQ(drawn[middle + 2], paint.b);
    }
}

// The bands a grid is cut into: unbent stretches become copies, bent ones are warped.
TEST(SdlGridWarpTest, CutsTheGridIntoCopiedAndWarpedStretches) {
    // Bend only the corner rows 3 to 5: bands 2 to 5 touch them.
    const Bend middleRows = [](float& u, float& v) {
        const float row = v * kRows;
        if (row > 2.5f && row < 5.5f) {
            u += 0.01f * std::sin(u * 20);
        }
    };
    std::vector<Vertex> corners = grid(0, 0, 120, 90, middleRows);
    SdlGridWarp warp;
    ASSERT_TRUE(warp.read(corners.data(), kColumns, kRows, kTextureWidth, kTextureHeight));
    ASSERT_EQ(warp.runs().size(), 3u);
    EXPECT_TRUE(warp.runs()[0].plain);
    EXPECT_EQ(warp.runs()[0].endBand, 2);
    EXPECT_FALSE(warp.runs()[1].plain);
    EXPECT_EQ(warp.runs()[1].endBand, 6);
    EXPECT_TRUE(warp.runs()[2].plain);
    // The copies show the picture one texel for every 120 / 64 pixels, band by band.
    EXPECT_EQ(warp.runs()[0].pixels.y, 0);
    EXPECT_EQ(warp.runs()[0].pixels.h, 20);
    EXPECT_EQ(warp.runs()[0].source.w, kTextureWidth);
    EXPECT_EQ(warp.runs()[0].source.h, 24);  // two ninths of 108 texels

    // Corners off screen-aligned rows, or of different colours, are not its to draw.
    std::vector<Vertex> skewed = corners;
    skewed[20].y += 0.5f;
    EXPECT_FALSE(warp.read(skewed.data(), kColumns, kRows, kTextureWidth, kTextureHeight));
    std::vector<Vertex> mixed = corners;
    mixed[7].color = Color4B{255, 0, 0, 255};
    EXPECT_FALSE(warp.read(mixed.data(), kColumns, kRows, kTextureWidth, kTextureHeight));
}

}  // namespace
}  // namespace engine
