/*
 * Checks the tile fade both as arithmetic and as pixels on a rendered scene. A plain test examines
 * the share of its size each row keeps as progress goes from 0 to 1. The scene tests run the
 * action on a solid-coloured panel, step frames of a sixtieth of a second and read pixels to see
 * which part still shows. They also check what the action leaves behind: node visibility, the
 * scene's child count, running actions and, in one case, the number of live objects.
 */
#include "engine/actions/FadeOutUpTiles.h"

#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr Color4B kPanelColor{40, 200, 90, 255};
constexpr Color4B kStripeColor{220, 30, 30, 255};

// A node that fills its content rectangle with one opaque colour.
class SolidNode : public Node {
public:
    static SolidNode* create(const Size& size, const Color4B& color = kPanelColor) {
        auto* node = new SolidNode();
        node->color_ = color;
        node->init();
        node->setContentSize(size);
        // With the anchor at the lower left corner, a node's position is where its rectangle
        // begins, which keeps the pixel sums in the tests simple.
        node->setAnchorPoint({0, 0});
        node->autorelease();
        return node;
    }
    // Transforms the four corners itself and draws two triangles that share the diagonal from
    // corner 0 to corner 2. No texture is passed, so the texture coordinates stay 0.
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override {
        const Size size = getContentSize();
        const Point corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
        std::vector<Vertex> vertices;
        for (const Point& corner : corners) {
            const Point p = nodeToTarget.apply(corner);
            vertices.push_back({p.x, p.y, 0, 0, color_});
        }
        renderer.drawTriangles(nullptr, vertices, {0, 1, 2, 0, 2, 3}, BlendMode::Normal);
    }

private:
    Color4B color_;
};

// Alpha is ignored, and the match is exact: a blended or smoothed pixel is neither content nor
// background, which the tests rely on to catch stray drawing.
bool isColor(const std::vector<std::uint8_t>& rgba, const Color4B& color) {
    return rgba[0] == color.r && rgba[1] == color.g && rgba[2] == color.b;
}
bool isContent(const std::vector<std::uint8_t>& rgba) {
    return isColor(rgba, kPanelColor) || isColor(rgba, kStripeColor);
}
bool isBackground(const std::vector<std::uint8_t>& rgba) {
    return rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0;
}

using FadeOutUpTilesTest = ParticleSceneTest;

// A share of 1 is a full tile and 0 a vanished one, with row 0 at the bottom. At any moment a row
// keeps at least as much as the row below it, and no row grows again as progress rises. A single
// row is included as the smallest grid.
TEST(FadeOutUpTilesRowShare, BottomRowsGoFirstAndEveryRowIsGoneAtTheEnd) {
    for (const int rows : {1, 4, 50}) {
        for (int row = 0; row < rows; ++row) {
            EXPECT_FLOAT_EQ(FadeOutUpTiles::rowShare(row, rows, 0), 1) << rows << " " << row;
            EXPECT_FLOAT_EQ(FadeOutUpTiles::rowShare(row, rows, 1), 0) << rows << " " << row;
            for (const float progress : {0.2f, 0.5f, 0.8f}) {
                if (row > 0) {
                    EXPECT_GE(FadeOutUpTiles::rowShare(row, rows, progress),
                              FadeOutUpTiles::rowShare(row - 1, rows, progress));
                }
                EXPECT_LE(FadeOutUpTiles::rowShare(row, rows, progress + 0.1f),
                          FadeOutUpTiles::rowShare(row, rows, progress));
            }
        }
    }
}

TEST_F(FadeOutUpTilesTest, TilesVanishFromTheBottomUpAndLeaveTheNodeHidden) {
    const std::size_t baseline = Ref::liveObjectCount();
    SolidNode* panel = SolidNode::create({64, 64});
    SolidNode* stripe = SolidNode::create({64, 8}, kStripeColor);  // a child along the top edge
    // The stripe fills heights 56 to 64 of the panel. Pixel rows count from the top, so it appears
    // in rows 0 to 7: row 2 shows the stripe and row 12 the panel.
    stripe->setPosition(0, 56);
    panel->addChild(stripe);
    scene->addChild(panel, 3, 42);
    panel->runAction(FadeOutUpTiles::create(0.3f, Size(50, 50)));
    int bottomGoneAt = -1;
    int topGoneAt = -1;
    // Eighteen frames of 1/60 s make up the 0.3 s of the action. The two markers keep the first
    // frame in which the bottom and top rows turned black, with -1 meaning not yet.
    for (int frame = 1; frame <= 18; ++frame) {
        frames(1, true);
        // Every pixel is the panel's or the background: the tiles show the panel, nothing else.
        for (const int y : {1, 20, 40, 62}) {
            const auto rgba = pixel(32, y);
            ASSERT_TRUE(isContent(rgba) || isBackground(rgba)) << "frame " << frame << " y " << y;
        }
        if (bottomGoneAt < 0 && isBackground(pixel(32, 62))) {
            bottomGoneAt = frame;
        }
        if (topGoneAt < 0 && isBackground(pixel(32, 1))) {
            topGoneAt = frame;
        }
        if (frame == 3) {  // the picture is upright and holds the children
            EXPECT_TRUE(isColor(pixel(32, 2), kStripeColor));
            EXPECT_TRUE(isColor(pixel(32, 12), kPanelColor));
        }
        if (frame == 9) {  // halfway: the lower part is gone, the upper part still shows
            EXPECT_TRUE(isBackground(pixel(32, 50)));
            EXPECT_TRUE(isContent(pixel(32, 5)));
        }
    }
    ASSERT_GT(bottomGoneAt, 0);
    ASSERT_GT(topGoneAt, 0);
    EXPECT_LT(bottomGoneAt, topGoneAt);
    EXPECT_LE(topGoneAt, 18);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->numberOfRunningActions(), 0u);
    // While the action runs, a further node draws the tiles in the scene, so a count of 1 means it
    // has been removed and the panel has stayed.
    ASSERT_EQ(scene->getChildrenCount(), 1u) << "the node drawing the tiles is gone";
    EXPECT_EQ(scene->getChildByTag(42), panel);
    frames(1, true);
    for (const int y : {1, 32, 62}) {
        EXPECT_TRUE(isBackground(pixel(32, y)));
    }
    panel->removeFromParent();
    frames(1);
    EXPECT_EQ(Ref::liveObjectCount(), baseline);
}

TEST_F(FadeOutUpTilesTest, RunsWithAMoveInASpawnAndTheTilesFollowTheNode) {
    SolidNode* panel = SolidNode::create({64, 32});  // the lower half of the screen
    scene->addChild(panel);
    panel->runAction(Spawn::createWithTwoActions(FadeOutUpTiles::create(0.3f, Size(50, 50)),
                                                 MoveBy::create(0.5f, Point(0, 64))));
    frames(3, true);  // 0.05 s: moved up 6.4 points, the lowest rows shrinking
    // After 6.4 points of movement the panel covers heights 6.4 to 38.4. Pixel row 28 is about
    // height 35.5, inside it and above its old top of 32; row 60 is about height 3.5, below its
    // new bottom edge.
    EXPECT_TRUE(isContent(pixel(32, 64 - 32 - 4))) << "the top of the panel has risen above y 32";
    EXPECT_TRUE(isBackground(pixel(32, 64 - 4))) << "below the moved panel nothing is drawn";
    // At frame 18 the fade is over but the move has 0.2 s left, and the panel's top has reached 32
    // + 38.4 = 70.4, past the 64-point screen. The last twelve frames complete the 0.5 s move on a
    // node that is already hidden.
    frames(15, true);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    frames(12, true);
    EXPECT_NEAR(panel->getPositionY(), 64, 1e-3);
    EXPECT_TRUE(logged.lines.empty()) << "the tiles leaving the screen draw without complaint";
    EXPECT_EQ(panel->numberOfRunningActions(), 0u);
}

TEST_F(FadeOutUpTilesTest, StoppedEarlyTheNodeShowsAgain) {
    SolidNode* panel = SolidNode::create({64, 64});
    scene->addChild(panel);
    panel->runAction(FadeOutUpTiles::create(0.3f, Size(50, 50)));
    frames(5, true);
    // Five frames are about 0.08 s of the 0.3 s. Visibility and child count are checked before
    // another frame runs, so stopping must restore the node and remove the tiles at once.
    panel->stopAllActions();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    frames(1, true);
    // Row 62 is at the bottom, where tiles vanish first, so content here means the whole panel is
    // drawn again and not a leftover picture.
    EXPECT_TRUE(isContent(pixel(32, 62)));
}

}  // namespace
}  // namespace engine
