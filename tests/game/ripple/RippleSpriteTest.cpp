#include <gtest/gtest.h>

#include <memory>

#include "Common/pgeRippleSprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace {

class RippleSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = engine::Renderer::createOffscreen(320, 480);
        ASSERT_TRUE(renderer_);
        director_->setRenderer(renderer_.get());
        director_->setContentScaleFactor(2);
        // A 320 x 480 point picture, as the menu background is.
        std::vector<std::uint8_t> pixels(640 * 960 * 4, 255);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 200;
        }
        texture_ = engine::Texture2D::createWithImage(engine::Image(640, 960, pixels), "test picture");
        ASSERT_TRUE(texture_);
        sprite_ = pgeRippleSprite::create(texture_);
        ASSERT_TRUE(sprite_);
    }
    void TearDown() override {
        sprite_.reset();
        texture_.reset();
        engine::AutoreleasePool::shared().drain();
        director_->reset();
        director_->setRenderer(nullptr);
    }

    engine::Director* director_ = engine::Director::getInstance();
    std::unique_ptr<engine::Renderer> renderer_;
    engine::RefPtr<engine::Texture2D> texture_;
    engine::RefPtr<pgeRippleSprite> sprite_;
};

TEST_F(RippleSpriteTest, GridCoversThePictureWithItsBorderMarked) {
    ASSERT_EQ(sprite_->getVertices().size(), 4880u);
    EXPECT_EQ(sprite_->getVertices().front(), engine::Point(0, 0));
    EXPECT_EQ(sprite_->getVertices().back(), engine::Point(320, 480));
    EXPECT_EQ(sprite_->getBaseCoordinates().front(), engine::Point(0, 1));
    EXPECT_EQ(sprite_->getBaseCoordinates().back(), engine::Point(1, 0));
    int edges = 0;
    for (unsigned char flag : sprite_->getEdgeFlags()) {
        edges += flag;
    }
    // Both sides of every strip (4 vertices each), plus the bottom and top rows without corners.
    EXPECT_EQ(edges, 40 * 4 + 2 * 59);
}

TEST_F(RippleSpriteTest, UpdateWithoutRipplesChangesNothing) {
    const auto before = sprite_->getRippleCoordinates();
    sprite_->update(1.0f / 60);
    EXPECT_EQ(sprite_->getRippleCoordinates(), before);
}

TEST_F(RippleSpriteTest, RippleBendsInnerVerticesOnlyAndDiesOnThe85thUpdate) {
    sprite_->addRipple(engine::Point(160, 240), RIPPLE_TYPE_DAMPED, 1);
    bool moved = false;
    int updates = 0;
    while (sprite_->getRippleCount() > 0 && updates < 200) {
        sprite_->update(1.0f / 60);
        ++updates;
        const auto& base = sprite_->getBaseCoordinates();
        const auto& bent = sprite_->getRippleCoordinates();
        for (std::size_t i = 0; i < base.size(); ++i) {
            if (sprite_->getEdgeFlags()[i]) {
                ASSERT_EQ(bent[i], base[i]) << "border vertex " << i << " moved at update " << updates;
            } else if (bent[i] != base[i]) {
                moved = true;
            }
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(updates, 85);
}

TEST_F(RippleSpriteTest, EveryRippleTypeStaysInsideTheTexture) {
    for (RIPPLE_TYPE type : {RIPPLE_TYPE_PULSE, RIPPLE_TYPE_RING, RIPPLE_TYPE_DAMPED}) {
        sprite_->addRipple(engine::Point(100, 100), type, 3);
        for (int i = 0; i < 40; ++i) {
            sprite_->update(1.0f / 60);
            for (const auto& coordinate : sprite_->getRippleCoordinates()) {
                ASSERT_TRUE(coordinate.x >= 0 && coordinate.x <= 1 && coordinate.y >= 0 && coordinate.y <= 1);
            }
        }
    }
}

TEST_F(RippleSpriteTest, InsideTestUsesThePictureRectangle) {
    EXPECT_TRUE(sprite_->isPointInsideSprite(engine::Point(0, 0)));
    EXPECT_TRUE(sprite_->isPointInsideSprite(engine::Point(320, 480)));
    EXPECT_FALSE(sprite_->isPointInsideSprite(engine::Point(-1, 10)));
    EXPECT_FALSE(sprite_->isPointInsideSprite(engine::Point(10, 481)));
}

TEST_F(RippleSpriteTest, DrawsThePicture) {
    director_->setFrameSize(320, 480);
    director_->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    sprite_->setAnchorPoint(engine::Point(0, 0));
    sprite_->visit(*renderer_, director_->getRootTransform());
    const auto pixels = renderer_->readPixels();
    ASSERT_EQ(pixels.size(), 320u * 480 * 4);
    const std::size_t middleOfAQuad = (100 * 320 + 8) * 4;
    EXPECT_EQ(pixels[middleOfAQuad], 200);
    EXPECT_EQ(pixels[middleOfAQuad + 1], 255);
}

}  // namespace
