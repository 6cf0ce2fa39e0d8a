/*
 * Checks grid drawing and render target opacity on a GL renderer that needs no display. The
 * fixture opens a hidden window, wraps its renderer in a TargetScreenRenderer and makes one opaque
 * texture, or skips the test when there is no GL. One test draws the same grid as a grid, as
 * separate triangles and as a few of its rows under a clip, and compares the frames read back. The
 * other follows isOpaque() on a target as it is covered and then partly cleared.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/PixelCompare.h"
#include "support/TargetScreenRenderer.h"

namespace engine {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kColumns = 12;
constexpr int kRows = 9;
constexpr int kTextureWidth = 160;
constexpr int kTextureHeight = 120;

std::vector<std::uint8_t> checker(std::uint8_t alpha) {
    return gradientChecker(kTextureWidth, kTextureHeight, alpha);
}

// A grid over the whole screen, one texel a pixel, its rows 3 to 5 bent when `bent`.
std::vector<Vertex> grid(bool bent) {
    std::vector<Vertex> corners;
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 0; c <= kColumns; ++c) {
            float u = static_cast<float>(c) / kColumns;
            const float v = static_cast<float>(r) / kRows;
            // The outer columns stay unbent, so u still runs from 0 to 1 across each row. The
            // shift is at most 0.02 of the width, about 3 texels of 160.
            if (bent && r >= 3 && r <= 5 && c > 0 && c < kColumns) {
                u += 0.02f * std::sin(static_cast<float>(c));
            }
            corners.push_back({static_cast<float>(kWidth) * c / kColumns,
                               static_cast<float>(kHeight) * r / kRows, u, v, Color4B{255, 255, 255, 255}});
        }
    }
    return corners;
}

std::vector<int> gridTriangles() {
    std::vector<int> indices;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Corners are stored row by row, 13 to a row. For r 1 and c 2, `here` is 15 and
            // `above` is 28, the corner with the larger y, giving the triangles 15 28 16 and 28 16
            // 29.
            const int here = r * (kColumns + 1) + c;
            const int above = here + kColumns + 1;
            indices.insert(indices.end(), {here, above, here + 1, above, here + 1, above + 1});
        }
    }
    return indices;
}

// GL with no display (Mesa's EGL under SDL's offscreen video driver), into a render target as the
// scenario tests draw.
class GlGridRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the window is opened, as SDL picks its driver when video starts. The
        // override priority lets it win over a driver named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        WindowOptions hidden;
        hidden.width = kWidth;
        hidden.height = kHeight;
        hidden.visible = false;
        hidden.resizable = false;
        hidden.vsync = false;
        window_ = Window::open(hidden);
        // Skipping here leaves `screen_` and `opaque_` null; TearDown() still runs and resets them
        // harmlessly.
        if (!window_ || window_->getRenderer().getDriverName() == "software") {
            GTEST_SKIP() << "no GL without a display here (Mesa's EGL)";
        }
        screen_ = std::make_unique<TargetScreenRenderer>(window_->getRenderer());
        ASSERT_TRUE(screen_->isUsable());
        opaque_ = screen_->createTexture(kTextureWidth, kTextureHeight, checker(255).data());
        ASSERT_TRUE(opaque_);
    }
    void TearDown() override {
        // Reverse order of creation: the texture came from `screen_`, which draws through the
        // window's renderer.
        opaque_.reset();
        screen_.reset();
        window_.reset();
    }

    std::vector<std::uint8_t> frame(const std::function<void()>& draw) {
        screen_->clear({10, 20, 90, 255});
        draw();
        return screen_->readPixels();
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<TargetScreenRenderer> screen_;
    std::unique_ptr<RenderTexture2DHandle> opaque_;
};

TEST_F(GlGridRowsTest, RowsShowWhatTheirTrianglesShowAndAPartOfTheRowsWhatTheWholeGridShowsThere) {
    const std::vector<int> triangles = gridTriangles();
    for (const bool bent : {false, true}) {
        const std::vector<Vertex> corners = grid(bent);
        const std::vector<std::uint8_t> drawn = frame(
            [&] { screen_->drawGrid(opaque_.get(), corners.data(), kColumns, kRows, BlendMode::Normal); });
        const std::vector<std::uint8_t> asTriangles = frame([&] {
            screen_->drawTriangles(opaque_.get(), corners.data(), static_cast<int>(corners.size()),
                                   triangles.data(), static_cast<int>(triangles.size()), BlendMode::Normal);
        });
        EXPECT_EQ(pixelsBeyondOnePixel(drawn, asTriangles, kWidth, kHeight, 2), 0u) << "bent " << bent;

        // A clip across rows 2 to 6, the bent ones among them: the rows that reach it, drawn alone,
        // show exactly what the whole grid shows there.
        const Rect clip(37, 29, 61, 40);
        // Stays pushed for both frames, so their clears are under it as well and what lies outside
        // the clip is alike in the two.
        screen_->pushClip(clip);
        const std::vector<std::uint8_t> whole = frame(
            [&] { screen_->drawGrid(opaque_.get(), corners.data(), kColumns, kRows, BlendMode::Normal); });
        const std::vector<std::uint8_t> part = frame([&] {
            // Skipping two corner rows, 26 vertices, starts at band 2. Five bands use corner rows
            // 2 to 7 and end at y 93.3, past the clip's lower edge.
            screen_->drawGrid(opaque_.get(), corners.data() + 2 * (kColumns + 1), kColumns, 5,
                              BlendMode::Normal);
        });
        screen_->popClip();
        EXPECT_EQ(part, whole) << "bent " << bent;
    }
}

TEST_F(GlGridRowsTest, ARenderTargetIsOpaqueWhileEveryPixelIs) {
    std::unique_ptr<RenderTexture2DHandle> canvas = screen_->createTargetTexture(kWidth, kHeight);
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(screen_->isOpaque(opaque_.get()));
    EXPECT_FALSE(screen_->isOpaque(canvas.get())) << "made clear";
    // Unbent and as large as the canvas, so with an opaque texture and white corners it covers
    // every pixel.
    const std::vector<Vertex> corners = grid(false);
    screen_->pushTarget(canvas.get());
    screen_->drawGrid(opaque_.get(), corners.data(), kColumns, kRows, BlendMode::Normal);
    screen_->popTarget();
    // The same question is put twice on purpose: the first answer after a draw is a cautious
    // false, and the next one reflects the pixels.
    EXPECT_FALSE(screen_->isOpaque(canvas.get())) << "not read back while it may be drawn into every frame";
    EXPECT_TRUE(screen_->isOpaque(canvas.get())) << "covered by an opaque picture";
    screen_->pushTarget(canvas.get());
    // The very last pixel, (159, 119), so a check that looked at only part of the target would
    // miss it.
    screen_->pushClip(Rect(kWidth - 1, kHeight - 1, 1, 1));
    screen_->clear({0, 0, 0, 0});
    screen_->popClip();
    screen_->popTarget();
    // Takes the place of that first cautious answer; without it the false expected next would
    // prove nothing about the cleared pixel.
    screen_->isOpaque(canvas.get());
    EXPECT_FALSE(screen_->isOpaque(canvas.get())) << "one pixel cleared again";
    std::unique_ptr<RenderTexture2DHandle> halfClear =
        screen_->createTexture(kTextureWidth, kTextureHeight, checker(128).data());
    EXPECT_FALSE(screen_->isOpaque(halfClear.get()));
}

}  // namespace
}  // namespace engine
