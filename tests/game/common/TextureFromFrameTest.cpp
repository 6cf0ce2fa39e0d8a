/*
 * Draws a two-coloured sheet frame through a texture made from it and reads pixels back, to check
 * that size and orientation survive the copy. A frame name the cache does not hold must give null.
 */
#include <gtest/gtest.h>

#include "Common/CommonFunction.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "support/GameHarness.h"

namespace {

// A 40 x 20 pixel picture: red top half, blue bottom half.
engine::Image twoBandPicture() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Rows are stored from the top down, so the first ten form the red band.
            const bool top = y < 10;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(top ? 255 : 0), 0,
                                     static_cast<std::uint8_t>(top ? 0 : 255), 255});
        }
    }
    return engine::Image(40, 20, rgba);
}

}  // namespace

// The ripple background draws a texture made from a sheet frame: it must show the frame upright.
TEST(TextureFromFrameTest, ShowsTheFrameUprightAtItsSize) {
    GameHarness harness;
    engine::Texture2D* sheet = engine::Texture2D::createWithImage(twoBandPicture(), "two bands");
    ASSERT_NE(sheet, nullptr);
    // The 40 x 20 pixels are 20 x 10 points, so this frame covers the whole sheet.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 20, 10)), "reef_two_bands.png");

    engine::RefPtr<engine::Texture2D> texture =
        CommonFunction::createTextureFromSpriteFrame("reef_two_bands.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getContentSize(), engine::Size(20, 10));
    EXPECT_EQ(CommonFunction::createTextureFromSpriteFrame("reef_no_such_frame.png"), nullptr);

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setPosition(160, 240);
    scene->addChild(sprite);
    harness.runScene(scene);
    harness.drawFrame();
    // The sprite is 10 points high around y 240, so it spans 235 to 245, and the samples lie 3
    // points above and below the middle, clear of its edges. A flipped texture would swap red and
    // blue here.
    const engine::Color4B top = harness.pixelAt(engine::Point(160, 243));
    const engine::Color4B bottom = harness.pixelAt(engine::Point(160, 237));
    // Bounds instead of exact colours leave room for small differences in drawing.
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 50);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 50);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("reef_two_bands.png");
}
