/*
 * Checks how sprite animations are built, either by cutting frames out of one texture or by
 * looking up numbered frames in the shared frame cache. Texture sizes are given in pixels but
 * frames are measured in points, two pixels to a point under the harness.
 */
#include <gtest/gtest.h>

#include "Common/SpriteHelper.h"
#include "engine/actions/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "support/GameHarness.h"

namespace {

// Four bytes a pixel, all 255, make an opaque white picture; only its size matters to these tests.
engine::Texture2D* blankTexture(int widthPixels, int heightPixels) {
    return engine::Texture2D::createWithImage(
        engine::Image(
            widthPixels, heightPixels,
            std::vector<std::uint8_t>(static_cast<std::size_t>(widthPixels * heightPixels * 4), 255)),
        "blank");
}

}  // namespace

TEST(SpriteHelperTest, StripFramesAreCutRowByRowFromTheFirstRow) {
    GameHarness harness;
    // 256 x 64 pixels at content scale 2: 128 x 32 points, a strip of four 32-point frames.
    engine::Animation* strip =
        SpriteHelper::animationWithStripTexture(blankTexture(256, 64), 4, 0.033f, 4, 1, 0, 3);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->getFrames().size(), 4u);
    EXPECT_FLOAT_EQ(strip->getDelayPerUnit(), 0.033f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(strip->getFrames()[k]->getRect(), engine::Rect(32.0f * k, 0, 32, 32)) << k;
    }
    // A 3 x 2 grid from its second row: three frames, counted from that row.
    engine::Animation* grid =
        SpriteHelper::animationWithStripTexture(blankTexture(192, 128), 3, 0.1f, 3, 2, 1, 0);
    // 192 x 128 pixels are 96 x 64 points, so a frame is 96 / 3 = 32 wide and 64 / 2 = 32 high,
    // and the third starts at x 2 * 32 = 64.
    ASSERT_EQ(grid->getFrames().size(), 3u);
    EXPECT_EQ(grid->getFrames()[2]->getRect(), engine::Rect(64, 0, 32, 32));
    EXPECT_EQ(SpriteHelper::animationWithStripTexture(nullptr, 4, 0.1f, 4, 1, 0, 0), nullptr);
    // No frame width can be worked out from zero columns, so null comes back as it does without a
    // texture.
    EXPECT_EQ(SpriteHelper::animationWithStripTexture(blankTexture(8, 8), 4, 0.1f, 0, 1, 0, 0), nullptr);
}

TEST(SpriteHelperTest, NumberedFramesFollowThePattern) {
    GameHarness harness;
    engine::Texture2D* texture = blankTexture(64, 64);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* name : {"reef_pop0000.png", "reef_pop0001.png", "reef_pop0002.png"}) {
        cache->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8)), name);
    }
    // The pattern is filled with numbers counted from 0, so three frames take the names 0000 to
    // 0002.
    engine::Animation* animation = SpriteHelper::animationWithSingleFrames("reef_pop%04d.png", 3, 0.05f);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_EQ(animation->getFrames()[1].get(), cache->spriteFrameByName("reef_pop0001.png"));
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.15f);
    // The empty sink keeps the log quiet while two of the five frames asked for are absent from
    // the cache.
    engine::setLogSink([](const std::string&) {});
    EXPECT_EQ(SpriteHelper::animationWithSingleFrames("reef_pop%04d.png", 5, 0.05f)->getFrames().size(), 3u)
        << "frames the cache lacks are left out";
    engine::setLogSink({});
    // The cache is shared, so the test takes its own frames out again.
    for (const char* name : {"reef_pop0000.png", "reef_pop0001.png", "reef_pop0002.png"}) {
        cache->removeSpriteFrameByName(name);
    }
}
