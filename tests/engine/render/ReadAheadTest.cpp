#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "OffscreenStage.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

// Reading ahead is on for one test (as in a window) and off again after it, whatever happens.
struct ReadingAhead {
    ReadingAhead() { TextureCache::getInstance()->setReadsAhead(true); }
    ~ReadingAhead() { TextureCache::getInstance()->setReadsAhead(false); }
};

// Runs frames (without drawing) until nothing is on its way any more; false when it never ends.
bool runUntilRead() {
    TextureCache* cache = TextureCache::getInstance();
    for (int frame = 0; frame < 500 && cache->getReadAheadCount() > 0; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Director::getInstance()->mainLoop(1.0f / 60, false);
    }
    return cache->getReadAheadCount() == 0;
}

TEST(ReadAheadTest, AFrameThatMeetsAPictureNotReadYetIsNotShownUntilTheDecodingThreadHasIt) {
    OffscreenStage stage;
    ReadingAhead reading;
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* picture =
        cache->addImageReadOnDraw(stage.writePng("ahead-hd.png", 8, 8, [](int, int) { return kRed; }));
    ASSERT_TRUE(picture);
    Sprite* sprite = Sprite::createWithTexture(picture);
    sprite->setPosition(10, 10);
    stage.getScene()->addChild(sprite);

    // The frame is left unshown: the picture goes to the decoding thread instead of being read in it.
    EXPECT_FALSE(Director::getInstance()->renderChangedAreas());
    EXPECT_FALSE(picture->hasPixels());
    EXPECT_TRUE(cache->isReadingAhead(picture));

    ASSERT_TRUE(runUntilRead());
    EXPECT_TRUE(picture->hasPixels());
    EXPECT_TRUE(Director::getInstance()->renderChangedAreas());
    stage.drawFrame();
    expectColorNear(stage.colorAt(10, 10), kRed, "the picture read ahead, once shown");
    EXPECT_EQ(stage.countLog("ahead-hd.png"), 0);
}

TEST(ReadAheadTest, WithoutADecodingThreadPicturesAreDecodedASliceAFrame) {
    OffscreenStage stage;
    ReadingAhead reading;
    TextureCache* cache = TextureCache::getInstance();
    cache->setDecodesOnMainThread(true);
    // Several bands tall: a frame decodes what its few milliseconds allow, and no log line says it fell
    // back to reading the picture at once.
    const std::string file = stage.writePng("sliced-hd.png", 64, 1024, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y / 4), 0, 255};
    });
    Texture2D* picture = cache->addImageReadAhead(file);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasPixels());
    const bool read = runUntilRead();
    cache->setDecodesOnMainThread(false);
    ASSERT_TRUE(read);
    ASSERT_TRUE(picture->hasPixels());
    Sprite* sprite = Sprite::createWithTexture(picture);
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(0, 0);
    stage.getScene()->addChild(sprite);
    stage.drawFrame();
    // The picture stands on the bottom edge: the rows shown there are the last slice decoded.
    expectColorNear(stage.colorAt(4.25f, 0.25f), Color4B{32, 255, 0, 255}, "the last slice");
    EXPECT_EQ(stage.countLog("sliced-hd.png"), 0);
}

TEST(ReadAheadTest, WholeFramesAndRenderTexturesReadTheirPicturesAtOnce) {
    OffscreenStage stage;
    ReadingAhead reading;
    TextureCache* cache = TextureCache::getInstance();
    const std::string file = stage.writePng("now-hd.png", 8, 8, [](int, int) { return kBlue; });

    // A whole frame is drawn to be read back (a screenshot): nothing in it may be missing.
    Texture2D* shown = cache->addImageReadOnDraw(file);
    Sprite* sprite = Sprite::createWithTexture(shown);
    sprite->setPosition(10, 10);
    stage.getScene()->addChild(sprite);
    Director::getInstance()->renderScene();
    EXPECT_TRUE(shown->hasPixels());
    EXPECT_EQ(cache->getReadAheadCount(), 0u);

    // What a render texture draws stays in its picture, even inside a frame that may be left unshown.
    shown->releasePixels();
    RefPtr<RenderTexture> target = RenderTexture::create(8, 8);
    RefPtr<Sprite> copied = Sprite::createWithTexture(shown);
    copied->setPosition(4, 4);
    cache->setDefersReads(true);
    target->visitNode(copied);
    EXPECT_TRUE(cache->defersReads());
    cache->setDefersReads(false);
    EXPECT_TRUE(shown->hasPixels());
    EXPECT_FALSE(cache->takeMissedPicture());
}

TEST(ReadAheadTest, ASceneSwitchWaitsForItsPicturesAfterTheOldSceneHasLetGoOfItsOwn) {
    OffscreenStage stage;
    ReadingAhead reading;
    Director* director = Director::getInstance();
    director->setHoldsSceneSwitchForPictures(true);
    TextureCache* cache = TextureCache::getInstance();
    const std::string oldFile = stage.writePng("old-hd.png", 8, 8, [](int, int) { return kBlue; });
    const std::string nextFile = stage.writePng("next-hd.png", 8, 8, [](int, int) { return kRed; });
    RefPtr<Texture2D> oldPicture = cache->addImage(oldFile);
    stage.getScene()->addChild(Sprite::createWithTexture(oldPicture));
    oldPicture->releasePixels();
    oldPicture = cache->addImage(oldFile);  // shown by the old scene only, with its pixels read
    ASSERT_TRUE(oldPicture->getHandle());
    oldPicture = nullptr;

    int made = 0;
    bool hadItsPicture = false;
    bool oldPictureWasLetGo = false;
    director->replaceScene(
        [&] {
            ++made;
            hadItsPicture = cache->textureForKey(nextFile) && cache->textureForKey(nextFile)->hasPixels();
            oldPictureWasLetGo = !cache->textureForKey(oldFile)->hasPixels();
            return Scene::create();
        },
        {nextFile});
    director->mainLoop(1.0f / 60, true);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->renderChangedAreas()) << "the old scene's last picture stays on screen";
    ASSERT_TRUE(runUntilRead());
    director->mainLoop(1.0f / 60, true);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(hadItsPicture);
    EXPECT_TRUE(oldPictureWasLetGo);
    EXPECT_NE(director->getRunningScene(), nullptr);

    // Without holding (a run that must repeat frame for frame) the next scene is made at once.
    director->setHoldsSceneSwitchForPictures(false);
    cache->textureForKey(nextFile)->releasePixels();
    director->replaceScene([&] { return ++made, Scene::create(); }, {nextFile});
    director->mainLoop(1.0f / 60, false);
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace engine
