/*
 * Drives a ChangedAreaRenderer stacked on a software renderer and checks the pixels that reach the
 * surface, the areas reported as changed and whether a frame was drawn at all. Every frame passes
 * through drawFrame(), which begins it, clears it, runs a drawing callback and finishes it. Calls
 * go from the ChangedAreaRenderer through KeptSurface to the 64 by 48 software surface, and the
 * pixels are read straight from that surface. State carries over from one frame to the next, so
 * the order of the frames within a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "render/ChangedAreaRenderer.h"
#include "support/ForwardingRenderer.h"

namespace engine {
namespace {

// The software renderer's surface, told to keep its picture between frames as a window that shows
// changed areas does. Plain-colour quads are filled exactly under a clip, so pictures compare exactly.
class KeptSurface : public ForwardingRenderer {
public:
    explicit KeptSurface(Renderer& inner) : ForwardingRenderer(inner) {}
    bool keepsFrameAfterPresent() const override { return keeps; }
    // Tests flip this between frames to play a screen that loses its picture once it is shown.
    bool keeps = true;
};

void quad(Renderer& renderer, float left, float top, float size, Color4B color) {
    // Corners run top left, top right, bottom left, bottom right, so the triangles 0 1 2 and 1 3 2
    // share the diagonal from top right to bottom left.
    const std::vector<Vertex> corners = {{left, top, 0, 0, color},
                                         {left + size, top, 0, 0, color},
                                         {left, top + size, 0, 0, color},
                                         {left + size, top + size, 0, 0, color}};
    renderer.drawTriangles(nullptr, corners, {0, 1, 2, 1, 3, 2}, BlendMode::Normal);
}

const Color4B kSea{20, 60, 120, 255};
const Color4B kSand{200, 180, 120, 255};
const Color4B kRed{220, 30, 30, 255};
// Half transparent on purpose: blended a second time over its own old pixels it gives another
// colour, so an area redrawn without being cleared first shows up.
const Color4B kHalfGreen{0, 255, 0, 128};

// `draw` must depend on nothing but the frame number, because each frame is drawn twice and the
// two pictures are compared.
struct FrameCase {
    const char* name;
    // Draws frame `frame` (0, 1, 2, ...) of the case.
    std::function<void(Renderer&, int frame)> draw;
    int frames;
};

class ChangedAreaRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        software_ = Renderer::createOffscreen(64, 48);
        ASSERT_TRUE(software_);
        screen_ = std::make_unique<KeptSurface>(*software_);
        drawing_ = std::make_unique<ChangedAreaRenderer>(*screen_);
    }

    // Draws a frame as the director does: cleared, then `draw`; only what changed unless `whole`.
    bool drawFrame(const std::function<void(Renderer&)>& draw, bool whole) {
        drawing_->beginFrame();
        drawing_->clear(kSea);
        draw(*drawing_);
        // The result tells whether anything was drawn; a frame equal to the last one gives false.
        return drawing_->finishFrame(whole);
    }

    // Each renderer is built on the one declared before it, and members are destroyed in reverse,
    // so a wrapper goes before what it wraps.
    std::unique_ptr<Renderer> software_;
    std::unique_ptr<KeptSurface> screen_;
    std::unique_ptr<ChangedAreaRenderer> drawing_;
};

TEST_F(ChangedAreaRendererTest, FramesDrawnInPartShowWhatWholeFramesShow) {
    const std::vector<FrameCase> cases = {
        {"a quad that jumps across the screen",
         [](Renderer& r, int frame) {
             quad(r, 4, 4, 40, kSand);
             quad(r, frame % 2 ? 40.0f : 2.0f, 10.0f + frame, 12, kRed);
         },
         6},
        {"a quad that comes and goes, over and under others",
         [](Renderer& r, int frame) {
             quad(r, 4, 4, 30, kSand);
             // Frames 1 and 4 leave the quad out, so the quads below and above it have to be
             // restored where it was.
             if (frame % 3 != 1) {
                 quad(r, 20.5f + frame, 20, 16, kHalfGreen);
             }
             quad(r, 30, 8, 10, kRed);
         },
         7},
        {"a quad moving under a clip that moves too",
         [](Renderer& r, int frame) {
             // The clip moves 2 pixels a frame and the quad 3: in frame 0 the clip cuts the quad's
             // left side at x 8, and by frame 4 both start at x 16.
             r.pushClip(Rect(8.0f + 2 * frame, 8, 20, 20));
             quad(r, 4.0f + 3 * frame, 12, 16, kRed);
             r.popClip();
             quad(r, 50, 30, 6, kSand);
         },
         6},
        {"separate changes far apart",
         [](Renderer& r, int frame) {
             // This quad and the last one move in opposite corners while the one between them
             // stays put.
             quad(r, 1.0f + frame % 2, 1, 6, kRed);
             quad(r, 30, 20, 8, kSand);
             quad(r, 55, 38.0f + frame % 3, 6, kHalfGreen);
         },
         6},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the first frame of a case would be compared with the last frame of the case
        // before.
        drawing_->forgetLastFrame();
        for (int frame = 0; frame < c.frames; ++frame) {
            const auto draw = [&](Renderer& r) { c.draw(r, frame); };
            drawFrame(draw, false);
            // Copied before the whole frame is drawn, since both go to the same surface. That
            // whole frame is then the picture the next partial frame builds on.
            const std::vector<std::uint8_t> inPart = software_->readPixels();
            drawFrame(draw, true);
            ASSERT_EQ(inPart, software_->readPixels()) << "frame " << frame;
        }
    }
}

TEST_F(ChangedAreaRendererTest, OnlyWhatChangedIsDrawnAndAStillFrameNotAtAll) {
    const auto still = [](Renderer& r) { quad(r, 10, 10, 8, kRed); };
    EXPECT_TRUE(drawFrame(still, false));  // the first frame is drawn whole
    ASSERT_EQ(drawing_->getChangedAreas().size(), 1u);
    EXPECT_EQ(drawing_->getChangedAreas()[0], Rect(0, 0, 64, 48));

    EXPECT_FALSE(drawFrame(still, false));
    EXPECT_TRUE(drawing_->getChangedAreas().empty());

    // Moved by a pixel: its old and new place, a pixel wider each side.
    EXPECT_TRUE(drawFrame([](Renderer& r) { quad(r, 11, 10, 8, kRed); }, false));
    // The quad covered x 10 to 18 and now covers 11 to 19, with y 10 to 18 both times. Together
    // that is 10 to 19 by 10 to 18, and a pixel more on each side gives 9 to 20 by 9 to 19, which
    // is 11 wide and 10 high.
    ASSERT_EQ(drawing_->getChangedAreas().size(), 1u);
    EXPECT_EQ(drawing_->getChangedAreas()[0], Rect(9, 9, 11, 10));

    // A screen that cannot keep its picture is drawn whole on any change, and not at all without one.
    screen_->keeps = false;
    EXPECT_TRUE(drawFrame([](Renderer& r) { quad(r, 12, 10, 8, kRed); }, false));
    EXPECT_EQ(drawing_->getChangedAreas()[0], Rect(0, 0, 64, 48));
    EXPECT_FALSE(drawFrame([](Renderer& r) { quad(r, 12, 10, 8, kRed); }, false));
}

TEST_F(ChangedAreaRendererTest, ATextureDrawnIntoSinceTheLastFrameIsShownAgain) {
    std::unique_ptr<RenderTexture2DHandle> picture = software_->createTargetTexture(8, 8);
    ASSERT_TRUE(picture);
    const auto paint = [&](Color4B color) {
        // Painted through the software renderer directly, so the ChangedAreaRenderer is not called
        // and has to notice the new content by way of the texture.
        software_->pushTarget(picture.get());
        software_->clear(color);
        software_->popTarget();
    };
    const auto show = [&](Renderer& r) {
        const std::vector<Vertex> corners = {{16, 16, 0, 0, {255, 255, 255, 255}},
                                             {24, 16, 1, 0, {255, 255, 255, 255}},
                                             {16, 24, 0, 1, {255, 255, 255, 255}},
                                             {24, 24, 1, 1, {255, 255, 255, 255}}};
        r.drawTriangles(picture.get(), corners, {0, 1, 2, 1, 3, 2}, BlendMode::Normal);
    };
    paint(kRed);
    drawFrame(show, false);
    EXPECT_FALSE(drawFrame(show, false));
    paint(kSand);
    ASSERT_TRUE(drawFrame(show, false));
    const std::vector<std::uint8_t> pixels = software_->readPixels();
    // Byte offset of pixel (20, 20), inside the quad that spans 16 to 24 both ways: 1300 pixels of
    // 4 bytes, 5200.
    const std::size_t centre = (20 * 64 + 20) * 4;
    EXPECT_EQ(pixels[centre], kSand.r);
    EXPECT_EQ(pixels[centre + 1], kSand.g);

    // Drawn into while the frame is kept: the frame is drawn whole as it goes, in its order.
    ASSERT_TRUE(drawFrame(
        [&](Renderer& r) {
            // The picture is still sand here and turns red two calls later. Were this draw put off
            // to the end of the frame, the quad would come out red.
            show(r);
            r.pushTarget(picture.get());
            r.clear(kRed);
            r.popTarget();
            quad(r, 40, 4, 4, kHalfGreen);
        },
        false));
    EXPECT_EQ(drawing_->getChangedAreas()[0], Rect(0, 0, 64, 48));
    EXPECT_EQ(software_->readPixels()[centre], kSand.r);
}

}  // namespace
}  // namespace engine
