/*
 * Draws small pictures of known colours through the scene classes and checks single points of the
 * result, along with texture caching, sprite sheets, background loading, render textures and
 * object lifetimes. A typical test makes its own OffscreenStage, writes its pictures there, adds
 * sprites to the scene, draws a frame and compares colours at design points. Pictures are made at
 * two pixels per point, so sizes and rectangles reported by the engine are half those written to
 * disk. The caches and the director are shared objects, which is why the stage must exist before
 * the test touches them and why sprites are looked up through them by name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OffscreenStage.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"

namespace engine {
namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kGreen{0, 255, 0, 255};
// Same as the stage's clear colour, so a probe that expects it checks that nothing was drawn
// there.
const Color4B kBlack{0, 0, 0, 255};

// 8 × 8 pixels (4 × 4 points): left half red, right half white above green.
Color4B quadrants(int x, int y) {
    // The colours depend on the pixel alone, not on the picture's size. A 4 × 4 picture made with
    // this is therefore all red, and a 6 × 4 one has two white columns and no green.
    return x < 4 ? kRed : (y < 4 ? kWhite : kGreen);
}

// A design point, with the origin at the bottom left, and the colour the frame must show there.
struct Probe {
    Point at;
    Color4B expected;
};

// One change to the plain sprite and the points that prove it. setUp runs once the sprite is
// placed and has its parent, but before the frame is drawn, so it may change either node.
struct SpriteCase {
    const char* name;
    std::function<void(Sprite*, Node* parent)> setUp;
    std::vector<Probe> probes;
};

// The sprite sits at (10, 10): its quadrants are centred on x 9 (left) / 11 (right), y 11 (top) / 9.
TEST(SpriteRenderTest, SpriteDrawsWhereAndHowItShould) {
    // The plain sprite covers 8 to 12 on both axes, so x 6 and x 14 are background. Scaled by 2 it
    // covers 6 to 14, and the probes move out to 7 and 13. Anchored bottom-left it covers 10 to
    // 14, which puts (11, 11) in its red half and (13, 11) in the green quarter.
    const std::vector<SpriteCase> cases = {
        {"plain",
         [](Sprite*, Node*) {},
         {{{9, 11}, kRed},
          {{9, 9}, kRed},
          {{11, 11}, kWhite},
          {{11, 9}, kGreen},
          {{14, 10}, kBlack},
          {{6, 10}, kBlack}}},
        {"tinted",
         [](Sprite* s, Node*) {
             // The tint multiplies channel by channel: white becomes the tint itself, red keeps
             // its 255, and green drops from 255 to 128.
             s->setColor({255, 128, 0});
         },
         {{{11, 11}, {255, 128, 0, 255}}, {{9, 11}, kRed}, {{11, 9}, {0, 128, 0, 255}}}},
        {"half opacity", [](Sprite* s, Node*) { s->setOpacity(128); }, {{{11, 11}, {128, 128, 128, 255}}}},
        {"opacity cascading from the parent",
         [](Sprite*, Node* parent) {
             // Without cascading, the parent's opacity would not reach the sprite. At 128 of 255
             // over black, white comes out as 128 in each colour, while alpha stays 255 because
             // the background is opaque.
             parent->setCascadeOpacityEnabled(true);
             parent->setOpacity(128);
         },
         {{{11, 11}, {128, 128, 128, 255}}, {{9, 9}, {128, 0, 0, 255}}}},
        {"flipped x",
         [](Sprite* s, Node*) { s->setFlipX(true); },
         {{{11, 11}, kRed}, {{9, 11}, kWhite}, {{9, 9}, kGreen}}},
        {"flipped y", [](Sprite* s, Node*) { s->setFlipY(true); }, {{{11, 9}, kWhite}, {{11, 11}, kGreen}}},
        {"scaled twice",
         [](Sprite* s, Node*) { s->setScale(2); },
         {{{13, 13}, kWhite}, {{7, 7}, kRed}, {{13, 7}, kGreen}}},
        {"turned half a circle",
         [](Sprite* s, Node*) { s->setRotation(180); },
         {{{9, 9}, kWhite}, {{11, 11}, kRed}}},
        {"anchored bottom-left",
         [](Sprite* s, Node*) { s->setAnchorPoint(Point(0, 0)); },
         {{{13, 13}, kWhite}, {{11, 11}, kRed}, {{13, 11}, kGreen}}},
        {"hidden", [](Sprite* s, Node*) { s->setVisible(false); }, {{{11, 11}, kBlack}, {{9, 9}, kBlack}}},
    };
    for (const SpriteCase& c : cases) {
        // A new stage for each case, so that no node, texture or setting carries over from the one
        // before.
        OffscreenStage stage;
        const std::string file = stage.writePng("quad-hd.png", 8, 8, quadrants);
        Node* parent = Node::create();
        stage.getScene()->addChild(parent);
        Sprite* sprite = Sprite::create(file);
        ASSERT_TRUE(sprite) << c.name;
        // 8 pixels at content scale 2 make 4 points.
        EXPECT_EQ(sprite->getContentSize(), Size(4, 4)) << c.name;
        sprite->setPosition(10, 10);
        parent->addChild(sprite);
        // The case's name goes into every message below, since all cases share these lines.
        c.setUp(sprite, parent);
        stage.drawFrame();
        for (const Probe& probe : c.probes) {
            expectColorNear(stage.colorAt(probe.at.x, probe.at.y), probe.expected,
                            std::string(c.name) + " at (" + std::to_string(probe.at.x) + ", " +
                                std::to_string(probe.at.y) + ")");
        }
    }
}

TEST(SpriteRenderTest, SpritesFromTextureArchivesNeedTheRightKey) {
    OffscreenStage stage;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Color4B c = quadrants(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // The same four words encrypt the archive and are then given to setKey; reading works only
    // when the two agree.
    const TextureArchiveKey key{0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};
    ASSERT_TRUE(TextureArchive::writeFile(stage.getFolder() + "quad-hd.pvr.ccz", Image(8, 8, pixels), key));

    TextureArchive::setKey(key[0], key[1], key[2], key[3]);
    Sprite* sprite = Sprite::create("quad-hd.pvr.ccz");
    sprite->setPosition(10, 10);
    stage.getScene()->addChild(sprite);
    stage.drawFrame();
    expectColorNear(stage.colorAt(11, 11), kWhite, "deciphered");
    expectColorNear(stage.colorAt(11, 9), kGreen, "deciphered");

    sprite->removeFromParent();
    // The texture deciphered with the right key has to leave the cache, or the second sprite would
    // be given it and the new key would never be tried.
    TextureCache::getInstance()->removeAllTextures();
    TextureArchive::setKey(1, 2, 3, 4);
    // Only lines logged under the wrong key should count below.
    stage.clearLog();
    Sprite* locked = Sprite::create("quad-hd.pvr.ccz");
    // create still returns a sprite when its picture cannot be read, so it can be placed and drawn
    // without a check.
    locked->setPosition(10, 10);
    stage.getScene()->addChild(locked);
    stage.drawFrame();
    expectColorNear(stage.colorAt(11, 11), kBlack, "wrong key: nothing drawn");
    // One line in total for creating the sprite and drawing a frame with it.
    EXPECT_EQ(stage.countLog("quad-hd.pvr.ccz"), 1);
}

TEST(SpriteRenderTest, AdditiveBlendingAddsToWhatIsBelow) {
    OffscreenStage stage;
    // A blue background tells the two modes apart; over black both would give the same green.
    Director::getInstance()->setClearColor({0, 0, 100, 255});
    const std::string file = stage.writePng("white-hd.png", 8, 8, [](int, int) { return kWhite; });
    Sprite* normal = Sprite::create(file);
    Sprite* additive = Sprite::create(file);
    for (Sprite* s : {normal, additive}) {
        s->setColor({0, 200, 0});
        stage.getScene()->addChild(s);
    }
    // At 4 points wide the sprites cover x 4 to 8 and 12 to 16, so neither is drawn over the
    // other.
    normal->setPosition(6, 10);
    additive->setPosition(14, 10);
    additive->setBlendMode(BlendMode::Additive);
    stage.drawFrame();
    expectColorNear(stage.colorAt(6, 10), {0, 200, 0, 255}, "normal covers the blue");
    // Channel by channel, (0, 0, 100) plus the tinted white (0, 200, 0) gives (0, 200, 100).
    expectColorNear(stage.colorAt(14, 10), {0, 200, 100, 255}, "additive keeps the blue");
}

TEST(SpriteRenderTest, SpritesSharingATextureDrawInOneCall) {
    OffscreenStage stage;
    Texture2D* texture = TextureCache::getInstance()->addImage(
        stage.writePng("dot-hd.png", 4, 4, [](int, int) { return kWhite; }));
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    ASSERT_TRUE(batch);
    stage.getScene()->addChild(batch);
    for (int i = 0; i < 50; ++i) {
        Sprite* dot = Sprite::createWithTexture(texture);
        // Ten columns and five rows, 3 points apart. The last dot, i = 49, is centred on (29, 14);
        // being 2 points wide it ends at x 30, inside the 32-point stage.
        dot->setPosition(static_cast<float>(i % 10) * 3 + 2, static_cast<float>(i / 10) * 3 + 2);
        batch->addChild(dot);
    }
    batch->addChild(Sprite::create());  // not of the batch's texture: refused
    EXPECT_EQ(batch->getChildrenCount(), 50u);
    EXPECT_EQ(stage.countLog("sprite batch"), 1);
    // Runs the frame's updates without drawing, so that the drawing below can be done by hand and
    // measured.
    Director::getInstance()->mainLoop(1.0f / 60, false);
    Renderer& renderer = stage.getRenderer();
    renderer.clear(kBlack);
    // Counted after the clear, so that the difference is what visiting the scene adds: one call
    // for fifty dots.
    const int afterClear = renderer.getDrawCallCount();
    stage.getScene()->visit(renderer, Director::getInstance()->getRootTransform());
    EXPECT_EQ(renderer.getDrawCallCount(), afterClear + 1);
}

TEST(SpriteRenderTest, MissingPicturesAndFramesDrawNothingAndLogOnce) {
    OffscreenStage stage;
    Sprite* fromFile = Sprite::create("no-such-picture.png");
    Sprite* fromFrame = Sprite::createWithSpriteFrameName("no-such-frame.png");
    // A missing picture or frame still yields a sprite, so callers can go on using it.
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromFrame);
    // Checked before the frame is drawn: the line is logged when the sprite is created.
    EXPECT_EQ(stage.countLog("no-such-picture.png"), 1);
    EXPECT_EQ(stage.countLog("no-such-frame.png"), 1);
    fromFile->setPosition(10, 10);
    fromFrame->setPosition(10, 10);
    stage.getScene()->addChild(fromFile);
    stage.getScene()->addChild(fromFrame);
    stage.drawFrame();
    expectColorNear(stage.colorAt(10, 10), kBlack, "nothing drawn");
}

// A 16 × 8 pixel sheet holding "left.png" (the red left half, untrimmed 8 × 8) and "trimmed.png":
// the 4 × 4 white square at (8, 0), trimmed from an 8 × 8 picture whose centre it sits (2, 2) pixels
// right and up of.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>left.png</key>
    <dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
    <key>trimmed.png</key>
    <dict><key>frame</key><string>{{8,0},{4,4}}</string><key>offset</key><string>{2,2}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
    <key>turned.png</key>
    <dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{4,4}</string></dict>
    <key>outside.png</key>
    <dict><key>frame</key><string>{{12,4},{8,8}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
  </dict>
  <key>metadata</key>
  <dict><key>format</key><integer>2</integer><key>size</key><string>{16,8}</string>
    <key>textureFileName</key><string>sheet-hd.png</string></dict>
</dict>
</plist>
)";

Color4B sheetPixel(int x, int y) {
    // Everything outside the red half and the white square is transparent, so a frame cut from the
    // wrong place would show the background instead of a colour.
    if (x < 8) {
        return kRed;
    }
    return x < 12 && y < 4 ? kWhite : Color4B{0, 0, 0, 0};
}

TEST(SpriteRenderTest, SheetFramesLoadAndDraw) {
    OffscreenStage stage;
    stage.writePng("sheet-hd.png", 16, 8, sheetPixel);
    const std::string plist = stage.writeText("sheet-hd.plist", kSheet);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(plist);
    // Two of the four entries are refused, each with its own log line: turned.png because it is
    // rotated, and outside.png because its rectangle reaches x 20 and y 12 on a 16 × 8 sheet.
    EXPECT_EQ(frames->getSpriteFrameCount(), 2u);
    EXPECT_EQ(stage.countLog("turned.png"), 1);
    EXPECT_EQ(stage.countLog("outside.png"), 1);

    SpriteFrame* trimmed = frames->spriteFrameByName("trimmed.png");
    ASSERT_TRUE(trimmed);
    // The sheet gives pixels and the frame holds points, so {{8,0},{4,4}} becomes (4, 0, 2, 2) and
    // the source size of 8 becomes 4.
    EXPECT_EQ(trimmed->getRect(), Rect(4, 0, 2, 2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(4, 4));

    Sprite* left = Sprite::createWithSpriteFrameName("left.png");
    Sprite* square = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_TRUE(square->isFrameDisplayed(trimmed));
    EXPECT_EQ(square->getContentSize(), Size(4, 4));
    // The untrimmed picture's centre is (2, 2) in points. The offset of (2, 2) pixels adds (1, 1),
    // so the square is centred on (3, 3) and, being 2 points wide, starts at (2, 2).
    EXPECT_EQ(square->getDrawnRect(), Rect(2, 2, 2, 2));
    left->setPosition(6, 10);
    square->setPosition(20, 10);  // untrimmed picture spans 18..22; the square its top-right quarter
    stage.getScene()->addChild(left);
    stage.getScene()->addChild(square);
    stage.drawFrame();
    expectColorNear(stage.colorAt(5, 9), kRed, "frame from the left of the sheet");
    // The square covers x 20 to 22 and y 10 to 12. Were the offset ignored, it would cover 19 to
    // 21 and 9 to 11, and the black probe below would find white.
    expectColorNear(stage.colorAt(21, 11), kWhite, "trimmed frame sits off-centre");
    expectColorNear(stage.colorAt(19, 9), kBlack, "trimmed-away corner is empty");

    // Adding the sheet again changes nothing; removing it drops exactly its frames.
    frames->addSpriteFramesWithFile(plist);
    EXPECT_EQ(frames->getSpriteFrameCount(), 2u);
    // This frame uses the sheet's texture but is not named in the plist, so removing by plist must
    // leave it: three frames become one.
    frames->addSpriteFrame(SpriteFrame::create(trimmed->getTexture(), Rect(0, 0, 1, 1)), "own.png");
    frames->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(frames->getSpriteFrameCount(), 1u);
    // Loading has logged lines too; after this, only the failed lookup can name left.png.
    stage.clearLog();
    EXPECT_EQ(frames->spriteFrameByName("left.png"), nullptr);
    EXPECT_EQ(stage.countLog("left.png"), 1);
}

TEST(SpriteRenderTest, DamagedSheetsAddNothing) {
    OffscreenStage stage;
    stage.writePng("sheet-hd.png", 16, 8, sheetPixel);
    // The 12 characters replaced are the texture's file name in the metadata. The frames
    // themselves stay readable, but their picture is never written.
    const std::string noTexture = stage.writeText(
        "lost-hd.plist",
        std::string(kSheet).replace(std::string(kSheet).find("sheet-hd.png"), 12, "gone-hd.png"));
    // 400 characters end inside the frames dictionary, before the metadata, so the XML is cut off
    // with its elements still open.
    const std::string truncated = stage.writeText("cut-hd.plist", std::string(kSheet).substr(0, 400));
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(noTexture);
    frames->addSpriteFramesWithFile(truncated);
    frames->addSpriteFramesWithFile("never-written.plist");
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    // At least one line each, since more than one step may report the same file.
    EXPECT_GE(stage.countLog("gone-hd.png"), 1);
    EXPECT_GE(stage.countLog("cut-hd.plist"), 1);
    EXPECT_GE(stage.countLog("never-written.plist"), 1);
}

TEST(SpriteRenderTest, TextureCacheSharesRemovesAndPurges) {
    OffscreenStage stage;
    TextureCache* cache = TextureCache::getInstance();
    const std::string kept = stage.writePng("kept-hd.png", 4, 4, quadrants);
    const std::string dropped = stage.writePng("dropped-hd.png", 4, 4, quadrants);
    Texture2D* texture = cache->addImage(kept);
    ASSERT_TRUE(texture);
    EXPECT_EQ(cache->addImage(kept), texture);
    EXPECT_EQ(cache->textureForKey(kept), texture);
    // The bare name and the full path lead to the same entry, so a picture is not held twice under
    // two spellings.
    EXPECT_EQ(cache->textureForKey(stage.getFolder() + kept), texture);
    EXPECT_EQ(texture->getContentSize(), Size(2, 2));
    // The sprite in the scene is what keeps this texture in use; nothing holds the one loaded from
    // the other file.
    Sprite* user = Sprite::createWithTexture(texture);
    stage.getScene()->addChild(user);
    cache->addImage(dropped);
    Director::getInstance()->mainLoop(1.0f / 60, false);  // drains the pool: only holders remain

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey(dropped), nullptr);
    EXPECT_EQ(cache->textureForKey(kept), texture);
    // Unlike removeUnusedTextures, removal by name does not ask whether the texture is in use.
    cache->removeTextureForKey(kept);
    EXPECT_EQ(cache->textureForKey(kept), nullptr);
    EXPECT_EQ(user->getTexture(), texture);  // still shown by the sprite
    // The sprite still holds the old texture, so its address cannot be reused and a different
    // pointer proves a new load.
    EXPECT_NE(cache->addImage(kept), texture);
}

TEST(SpriteRenderTest, TexturesOfAGoneRendererAreLoadedAgain) {
    OffscreenStage stage;
    const std::string file = stage.writePng("kept-hd.png", 4, 4, quadrants);
    Director* director = Director::getInstance();
    std::unique_ptr<Renderer> first = Renderer::createOffscreen(8, 8);
    director->setRenderer(first.get());
    // Held by a RefPtr so that the old texture outlives its place in the cache. It can then be
    // asked for its handle, and a new texture cannot land on the same address.
    RefPtr<Texture2D> stale = TextureCache::getInstance()->addImage(file);
    // The director moves to the other renderer before the first is destroyed, so it is not left
    // pointing at a dead one.
    director->setRenderer(&stage.getRenderer());
    first.reset();
    ASSERT_FALSE(stale->getHandle()->isAlive());
    // The cache must notice that the texture it holds belongs to a gone renderer and read the file
    // again rather than return it.
    Texture2D* fresh = TextureCache::getInstance()->addImage(file);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, stale.get());
    EXPECT_TRUE(fresh->getHandle()->isAlive());
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(file), fresh);
}

TEST(SpriteRenderTest, AsyncLoadCallsBackOnTheMainThreadThroughTheQueue) {
    OffscreenStage stage;
    TextureCache* cache = TextureCache::getInstance();
    const std::string file = stage.writePng("async-hd.png", 6, 4, quadrants);
    std::vector<Texture2D*> delivered;
    // The callbacks write to a local by reference, so they have to run before the test returns;
    // the loop below waits for that.
    cache->addImageAsync(file, [&](Texture2D* texture) { delivered.push_back(texture); });
    cache->addImageAsync("no-such-async.png", [&](Texture2D* texture) { delivered.push_back(texture); });
    // Callbacks arrive during mainLoop, so frames must keep running while the decoding goes on.
    // The limit of 500 frames, at 2 ms of sleep each, ends the wait if nothing arrives.
    for (int frame = 0; frame < 500 && (cache->getPendingAsyncCount() > 0 || delivered.empty()); ++frame) {
        Director::getInstance()->mainLoop(1.0f / 60, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Director::getInstance()->mainLoop(1.0f / 60, false);
    // The missing file gets no callback, not even one with null; it shows up in the log alone.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], cache->textureForKey(file));
    EXPECT_EQ(delivered[0]->getPixelsWide(), 6);
    EXPECT_GE(stage.countLog("no-such-async.png"), 1);

    // An already loaded texture is handed over at the next frame, not during the call.
    cache->addImageAsync(file, [&](Texture2D* texture) { delivered.push_back(texture); });
    // A caller can thus rely on its callback not running inside addImageAsync, whether or not the
    // picture is already loaded.
    EXPECT_EQ(delivered.size(), 1u);
    Director::getInstance()->mainLoop(1.0f / 60, false);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], delivered[0]);
}

// Threads of this process, as Linux lists them.
std::size_t threadCount() {
    // The folder has one entry for each thread, the main one included.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(SpriteRenderTest, AsyncLoadsShareOneDecodingThread) {
    OffscreenStage stage;
    TextureCache* cache = TextureCache::getInstance();
    // The first load brings the worker into being, so the count taken next includes it. The
    // callback may be null when only the loading matters.
    cache->addImageAsync(stage.writePng("first-async-hd.png", 2, 2, quadrants), nullptr);
    const std::size_t threadsWithTheWorker = threadCount();
    int delivered = 0;
    for (int index = 0; index < 12; ++index) {
        const std::string name = "more-async-" + std::to_string(index) + "-hd.png";
        cache->addImageAsync(stage.writePng(name, 2, 2, quadrants), [&](Texture2D*) { ++delivered; });
    }
    for (int frame = 0; frame < 500 && (cache->getPendingAsyncCount() > 0 || delivered < 12); ++frame) {
        Director::getInstance()->mainLoop(1.0f / 60, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(delivered, 12);
    // At most, not exactly: another thread of the process may end meanwhile. A thread for each
    // picture would push the count up.
    EXPECT_LE(threadCount(), threadsWithTheWorker);
}

TEST(SpriteRenderTest, RenderTextureCapturesANodeAndShowsItUpright) {
    OffscreenStage stage;
    const std::string file = stage.writePng("quad-hd.png", 8, 8, quadrants);
    // Sized in points: 8 becomes 16 pixels at content scale 2.
    RenderTexture* target = RenderTexture::create(8, 8);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->getTexture()->getPixelsWide(), 16);
    Sprite* picture = Sprite::create(file);
    picture->setPosition(4, 4);
    // Cleared to transparent, so the area around the picture has alpha 0.
    target->beginWithClear({0, 0, 0, 0});
    target->visitNode(picture);
    target->end();

    const Image captured = target->readImage();
    ASSERT_EQ(captured.getWidth(), 16);
    // The picture covers pixels 4 to 11 each way, and row 0 is the top. (11, 5) is therefore its
    // own pixel (7, 1), which is white, and (11, 10) is its pixel (7, 6), which is green.
    const std::uint8_t* topRight = captured.pixelAt(11, 5);
    const std::uint8_t* bottomRight = captured.pixelAt(11, 10);
    EXPECT_EQ(topRight[0], 255);  // white above
    EXPECT_EQ(topRight[2], 255);
    EXPECT_EQ(bottomRight[0], 0);  // green below
    EXPECT_EQ(bottomRight[1], 255);
    const std::string saved = stage.getFolder() + "captured.png";
    ASSERT_TRUE(target->saveToFile(saved));
    Image reloaded;
    ASSERT_TRUE(reloaded.loadFile(saved));
    // Compares all four channels of every pixel, the transparent ones around the picture included.
    EXPECT_EQ(reloaded.getPixels(), captured.getPixels());

    // A picture drawn mirrored top-bottom is stored upright: every pixel of it is covered.
    RenderTexture* mirrored = RenderTexture::create(320, 480);
    // 640 × 960 pixels are 320 × 480 points, exactly the target's size, so a shift of even one row
    // would leave an edge uncovered.
    Sprite* whole = Sprite::create(stage.writePng("white-hd.png", 640, 960, [](int, int) { return kWhite; }));
    whole->setPosition(160, 240);
    whole->setScaleY(-1);
    // Called without beginWithClear and end, unlike above: visitNode can also be used by itself.
    mirrored->visitNode(whole);
    const Image full = mirrored->readImage();
    int uncovered = 0;
    for (int y = 0; y < full.getHeight(); ++y) {
        for (int x = 0; x < full.getWidth(); ++x) {
            uncovered += full.pixelAt(x, y)[3] < 255 ? 1 : 0;
        }
    }
    EXPECT_EQ(uncovered, 0);

    // Its own sprite shows the capture upright at the render texture's position.
    target->setPosition(10, 10);
    // Until here only the test's raw pointer refers to the target. It joins the scene before
    // drawFrame, because a frame drains the pool and would leave it without a holder.
    stage.getScene()->addChild(target);
    stage.drawFrame();
    // The 8-point target is centred on (10, 10) with the picture in its middle, so the quadrants
    // lie where a plain sprite's would.
    expectColorNear(stage.colorAt(11, 11), kWhite, "top right");
    expectColorNear(stage.colorAt(11, 9), kGreen, "bottom right");
    expectColorNear(stage.colorAt(9, 10), kRed, "left");
}

// Sprites, sheets, labels, menus and render textures hold no references on one another in a circle:
// once the scene and the caches let go, every object they made is gone.
TEST(SpriteRenderTest, NothingOutlivesTheSceneAndTheCaches) {
    // Objects from before this test may still be alive, so the check is for a return to this
    // number and not to zero.
    const std::size_t baseline = Ref::liveObjectCount();
    {
        // The inner block ends the stage's life, and with it empties the caches, before the
        // objects are counted again.
        OffscreenStage stage;
        stage.writePng("sheet-hd.png", 16, 8, sheetPixel);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(stage.writeText("sheet-hd.plist", kSheet));
        const std::string digits = stage.writePng("digits-hd.png", 16, 6, quadrants);
        Node* root = stage.getScene();
        root->addChild(Sprite::createWithSpriteFrameName("left.png"));
        root->addChild(LabelAtlas::create("0123", digits, 2, 3, '0'));
        root->addChild(LabelTTF::create("leak", "Arial", 6));
        root->addChild(Menu::create({MenuItemImage::create(digits, digits, [](Ref*) {})}));
        RenderTexture* target = RenderTexture::create(8, 8);
        // This sprite never joins the scene, so a render texture that kept hold of what it draws
        // would show up in the count.
        target->visitNode(Sprite::createWithSpriteFrameName("trimmed.png"));
        root->addChild(target);
        // Drawn once, so that references taken only while drawing are covered as well.
        stage.drawFrame();
    }
    EXPECT_EQ(Ref::liveObjectCount(), baseline);
}

}  // namespace
}  // namespace engine
