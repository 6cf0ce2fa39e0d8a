/*
 * Checks when a sprite sheet dropped by its texture leaves memory and what a shared frame name
 * then resolves to. The tests write small PNG and plist files to a stage's folder, add them
 * through the sprite frame cache, run turns of the main loop and judge by the colour of one pixel
 * and by the counts of live textures and bytes. The caches and the director are shared singletons,
 * so each test measures against a count taken at its start. A drop takes effect in a later turn of
 * the main loop, so the tests run frames between a drop and its check. The second fixture adds
 * screen changes, which release pixels while the textures themselves stay.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenStage.h"
#include "engine/actions/Animation.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

// A sheet of 8 × 8 pixel frames side by side in one row of `texture`.
std::string sheetText(const std::string& texture, const std::vector<std::string>& frames) {
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Frame i starts at x = i * 8, so the second frame gets {{8,0},{8,8}}; the texture must be
        // at least 8 * frames.size() pixels wide.
        text += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(i * 8) +
                ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                "<key>sourceSize</key><string>{8,8}</string></dict>";
    }
    return text +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           texture + "</string></dict></dict></plist>";
}

// A stage with the sheet "dialog-hd.plist" (red frames "panel.png" and "button.png") written, and the
// frames and textures alive before it is added.
class DroppedSheetTest : public ::testing::Test {
protected:
    DroppedSheetTest() {
        // 16 × 8 pixels hold exactly the two frames that the sheet lists.
        stage.writePng("dialog-hd.png", 16, 8, [](int, int) { return kRed; });
        sheet = stage.writeText("dialog-hd.plist", sheetText("dialog-hd.png", {"panel.png", "button.png"}));
        // One turn of the main loop runs before the count is read, so that textures it makes or
        // lets go are already in the baseline.
        director->mainLoop(1.0f / 60, false);
        texturesBefore = Texture2D::getLiveCount();
    }

    // The scene keeps the sprite, so the returned pointer serves until the sprite is removed from
    // its parent. Placed at (8, 8), the sprite covers the pixel that the tests read. `frame` must
    // be a name the cache can resolve, since the sprite is used at once.
    Sprite* show(const std::string& frame) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
        sprite->setPosition(8, 8);
        stage.getScene()->addChild(sprite);
        return sprite;
    }
    // Drops the texture the way a closing screen does: first by its key, then by a sweep of the
    // unused ones. Neither call names the sheet; its frames have to follow from the texture being
    // dropped.
    void dropTexture() {
        TextureCache::getInstance()->removeTextureForKey("dialog-hd.png");
        TextureCache::getInstance()->removeUnusedTextures();
    }
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            director->mainLoop(1.0f / 60, false);
        }
    }
    // A sheet the game keeps, blue, sharing the frame name "panel.png" with the screen's red sheet.
    std::string writeKeptSheet() {
        // Blue against the other sheet's red lets one pixel tell which sheet a name resolved to.
        stage.writePng("resident-hd.png", 8, 8, [](int, int) { return kBlue; });
        return stage.writeText("resident-hd.plist", sheetText("resident-hd.png", {"panel.png"}));
    }
    // Holds only when no other sheet supplies "panel.png" and no other texture was added since the
    // baseline, so tests that use the kept sheet cannot call it.
    bool sheetFreed() const {
        return !frames->hasSheet(sheet) && !frames->hasSpriteFrame("panel.png") &&
               Texture2D::getLiveCount() == texturesBefore;
    }

    // Declared first, so the stage is built before the singletons below are asked for and is
    // destroyed after the other members.
    OffscreenStage stage;
    Director* director = Director::getInstance();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    std::string sheet;
    std::size_t texturesBefore = 0;
};

TEST_F(DroppedSheetTest, DroppedSheetGoesWithItsLastSpriteAndComesBackWhenAddedAgain) {
    frames->addSpriteFramesWithFile(sheet);
    Sprite* panel = show("panel.png");
    stage.drawFrame();
    // Read after a draw because a sheet's pixels are loaded when it is first drawn; before that
    // the byte count would lack them.
    const std::size_t bytesShown = Texture2D::getLiveBytes();
    EXPECT_EQ(Texture2D::getLiveCount(), texturesBefore + 1);

    dropTexture();
    runFrames(3);
    EXPECT_TRUE(frames->hasSheet(sheet)) << "a sprite still shows the sheet";
    // The sheet's other frame can still be found by name after the drop. This sprite joins no
    // scene, and the check for a freed sheet below also shows that it does not hold the sheet.
    ASSERT_NE(Sprite::createWithSpriteFrameName("button.png"), nullptr);
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kRed, "still drawn after the drop");

    panel->removeFromParent();
    runFrames(1);
    EXPECT_TRUE(sheetFreed());
    // The sheet is 16 × 8 pixels of 4 bytes each, so 512 bytes must go.
    EXPECT_EQ(Texture2D::getLiveBytes(), bytesShown - 16 * 8 * 4);

    frames->addSpriteFramesWithFile(sheet);
    EXPECT_EQ(Texture2D::getLiveCount(), texturesBefore + 1) << "loaded again";
    show("button.png");
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kRed, "drawn from the sheet added again");
}

TEST_F(DroppedSheetTest, WhatStillHoldsASheetKeepsItAndASheetNeverDroppedStays) {
    struct Case {
        const char* what;
        bool dropped;
        bool animationHoldsAFrame;
        bool sheetStays;
    };
    // The first case shows that lack of use alone does not remove a sheet; the other two differ
    // just in whether something holds a frame when the texture is dropped.
    const Case cases[] = {
        {"never dropped, unused", false, false, true},
        {"dropped, an animation keeps a frame", true, true, true},
        {"dropped, nothing holds it", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames->addSpriteFramesWithFile(sheet);
        RefPtr<Animation> animation;
        if (c.animationHoldsAFrame) {
            // An animation holds frames without any sprite on screen, so this catches a check that
            // counts sprites alone.
            animation = Animation::createWithSpriteFrames({frames->spriteFrameByName("panel.png")}, 0.1f);
        }
        if (c.dropped) {
            dropTexture();
        }
        runFrames(2);
        EXPECT_EQ(frames->hasSheet(sheet), c.sheetStays);
        // The animation lets go before the clean-up, or its frame would keep the texture alive and
        // spoil the count at the end of the case.
        animation = nullptr;
        runFrames(1);
        // Emptying both caches gives the next case a fresh start; the sheet that was never dropped
        // would otherwise stay loaded.
        frames->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        runFrames(1);
        EXPECT_EQ(Texture2D::getLiveCount(), texturesBefore);
    }
}

TEST_F(DroppedSheetTest, TwoScreensOnOneSheet) {
    // Two dialogs open on the sheet; the first one to close drops its texture while the other one still
    // shows a frame and later makes sprites from frame names.
    frames->addSpriteFramesWithFile(sheet);
    // The sheet is added twice, as each dialog does for itself, yet the texture count further down
    // allows for one texture.
    Sprite* lower = show("panel.png");
    frames->addSpriteFramesWithFile(sheet);
    Sprite* upper = show("panel.png");
    runFrames(1);
    upper->removeFromParent();
    dropTexture();
    runFrames(5);
    // Made by name five frames after the drop: the lower dialog's sprite must have kept the whole
    // sheet, not just the frame it shows.
    Sprite* later = show("button.png");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getTexture(), lower->getTexture());

    // A third one opens on the sheet before the lower one closes: the texture is shared again, not
    // loaded twice, and the sheet is no longer on its way out.
    frames->addSpriteFramesWithFile(sheet);
    EXPECT_EQ(TextureCache::getInstance()->addImage("dialog-hd.png"), lower->getTexture());
    EXPECT_EQ(Texture2D::getLiveCount(), texturesBefore + 1);
    // With both sprites gone nothing shows the sheet. It stays because adding it again cancelled
    // the earlier drop; had that drop still been pending, these two frames would free it.
    lower->removeFromParent();
    later->removeFromParent();
    runFrames(2);
    EXPECT_TRUE(frames->hasSheet(sheet));

    // A cancelled drop must not block a later one.
    dropTexture();
    runFrames(1);
    EXPECT_TRUE(sheetFreed());
}

TEST_F(DroppedSheetTest, ASharedFrameNameKeepsToTheSheetAddedFirst) {
    // The game keeps a blue sheet; a screen's red sheet, opened and dropped later, shares "panel.png".
    const std::string resident = writeKeptSheet();
    // The order matters: the sheet added first owns the shared name, so the blue one has to come
    // before the red one.
    frames->addSpriteFramesWithFile(resident);
    frames->addSpriteFramesWithFile(sheet);
    Sprite* made = show("panel.png");  // made while the screen's sheet is there, kept after it closes
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kBlue, "the sheet the game keeps shows the shared name");
    // "button.png" is in the red sheet alone, so its texture stands for that sheet here.
    EXPECT_NE(made->getTexture(), frames->spriteFrameByName("button.png")->getTexture());

    dropTexture();
    runFrames(1);
    EXPECT_FALSE(frames->hasSheet(sheet)) << "a sprite of the shared name does not hold the screen's sheet";
    EXPECT_EQ(Texture2D::getLiveCount(), texturesBefore + 1) << "only the kept sheet's texture is left";
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kBlue, "and still draws");
}

TEST_F(DroppedSheetTest, ASharedFrameNameFallsBackAndComesBackWithItsFirstSheet) {
    // Around the background the game drops its kept sheet and adds it again while a screen's sheet
    // with a shared name is open: the name falls back to the screen's frame and then returns. The
    // game's own sprites keep showing the kept sheet meanwhile.
    const std::string resident = writeKeptSheet();
    frames->addSpriteFramesWithFile(resident);
    // This sprite stays in the scene to the end, holding a blue frame while its sheet is out of
    // the cache.
    show("panel.png");
    stage.drawFrame();
    frames->addSpriteFramesWithFile(sheet);
    frames->removeSpriteFramesFromFile(resident);
    // Drawn over the blue sprite at the same place, so a red pixel can come only from the frame
    // the name resolves to now.
    Sprite* panel = show("panel.png");
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kRed, "the open screen's frame stands in");
    panel->removeFromParent();

    frames->addSpriteFramesWithFile(resident);
    show("panel.png");
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kBlue, "the kept sheet has its name back");
}

TEST_F(DroppedSheetTest, ASheetOfAGoneRendererIsAddedAgainFromAFreshTexture) {
    std::unique_ptr<Renderer> gone = Renderer::createOffscreen(8, 8);
    // The sheet's texture is made while this renderer is the director's, so its handle belongs to
    // a renderer about to go.
    director->setRenderer(gone.get());
    frames->addSpriteFramesWithFile(sheet);
    // The director gets the stage's renderer back before the other is destroyed, so it is never
    // left pointing at a dead one.
    director->setRenderer(&stage.getRenderer());
    gone.reset();

    // The cache still knows this sheet, but it may not answer with the old texture: the handle
    // checked below has to be alive.
    frames->addSpriteFramesWithFile(sheet);
    SpriteFrame* panel = frames->spriteFrameByName("panel.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getTexture()->getHandle()->isAlive());
    runFrames(1);
    EXPECT_EQ(Texture2D::getLiveCount(), texturesBefore + 1) << "the dead texture is gone";
    show("panel.png");
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kRed, "drawn from the fresh texture");
}

// Pictures nothing shows let their pixels go when the screen changes and are read again when drawn.
class IdlePictureTest : public DroppedSheetTest {
protected:
    // The new scene takes over during the turn of the main loop that follows, so pixels are
    // released by the time this returns.
    void changeScreen() {
        director->replaceScene([] { return Scene::create(); });
        runFrames(1);
    }
    // After a screen change the sprite must go into the running scene; show() adds to the stage's
    // own scene, which is no longer the one drawn.
    Sprite* showOnScreen(Sprite* sprite) {
        sprite->setPosition(8, 8);
        director->getRunningScene()->addChild(sprite);
        return sprite;
    }
};

TEST_F(IdlePictureTest, AScreenChangeLetsIdlePixelsGoAndDrawingReadsThemAgain) {
    stage.writePng("lone-hd.png", 4, 4, [](int, int) { return kBlue; });
    frames->addSpriteFramesWithFile(sheet);
    Texture2D* sheetTexture = frames->spriteFrameByName("panel.png")->getTexture();
    EXPECT_FALSE(sheetTexture->hasPixels()) << "read when first drawn";
    show("panel.png");
    stage.drawFrame();
    // The reference counts as a use: it keeps these 4 × 4 pixels through the first screen change,
    // though no sprite shows them.
    RefPtr<Texture2D> lone = TextureCache::getInstance()->addImage("lone-hd.png");
    const std::size_t bytesLoaded = Texture2D::getLiveBytes();

    changeScreen();
    EXPECT_TRUE(lone->hasPixels()) << "held by the test";
    EXPECT_FALSE(sheetTexture->hasPixels());
    // The sheet's 512 bytes go; the 64 bytes of the held picture stay.
    EXPECT_EQ(Texture2D::getLiveBytes(), bytesLoaded - 16 * 8 * 4);
    EXPECT_TRUE(frames->hasSheet(sheet) && frames->hasSpriteFrame("button.png")) << "the sheet stays";

    // Now the cache alone holds this picture, so the next screen change may release its pixels
    // too.
    lone = nullptr;
    showOnScreen(Sprite::createWithSpriteFrameName("button.png"));
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kRed, "read again as it is drawn");
    EXPECT_TRUE(sheetTexture->hasPixels());
    EXPECT_EQ(Texture2D::getLiveCount(), texturesBefore + 2) << "the same textures, not new ones";

    changeScreen();
    EXPECT_FALSE(TextureCache::getInstance()->textureForKey("lone-hd.png")->hasPixels())
        << "a picture only the cache holds";
    // Both pictures are out: 512 and 64 bytes less than when both were loaded.
    EXPECT_EQ(Texture2D::getLiveBytes(), bytesLoaded - 16 * 8 * 4 - 4 * 4 * 4);
    EXPECT_EQ(stage.countLog("dialog-hd.png"), 0);
}

TEST_F(IdlePictureTest, ANameResolvesToAFrameWhosePictureIsInMemory) {
    frames->addSpriteFramesWithFile(writeKeptSheet());
    frames->addSpriteFramesWithFile(sheet);
    changeScreen();

    // Drawing "button.png" reads the red sheet's picture and leaves the blue one unread, which
    // sets up the choice for "panel.png".
    Sprite* button = showOnScreen(Sprite::createWithSpriteFrameName("button.png"));
    stage.drawFrame();
    button->removeFromParent();
    showOnScreen(Sprite::createWithSpriteFrameName("panel.png"));
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kRed, "the screen's sheet, already read, rather than the kept one");

    // The red pixels go with the screen, so the order in which the sheets were added decides
    // again.
    changeScreen();
    showOnScreen(Sprite::createWithSpriteFrameName("panel.png"));
    stage.drawFrame();
    expectColorNear(stage.colorAt(8, 8), kBlue, "with neither in memory, the sheet added first");
}

TEST_F(IdlePictureTest, APictureThatCannotBeReadAgainDrawsNothingAndLogsOnce) {
    struct Case {
        const char* what;
        std::function<void(OffscreenStage&)> spoil;
    };
    // No file, a sound picture of 8 × 4 instead of 4 × 4, and a PNG signature with no picture
    // behind it: three ways for the second read to fail.
    const Case cases[] = {
        {"file gone", [](OffscreenStage& s) { std::remove((s.getFolder() + "lone-hd.png").c_str()); }},
        {"another size",
         [](OffscreenStage& s) { s.writePng("lone-hd.png", 8, 4, [](int, int) { return kRed; }); }},
        {"damaged", [](OffscreenStage& s) { s.writeText("lone-hd.png", "\x89PNG\r\n\x1a\n not a picture"); }},
    };
    for (const Case& c : cases) {
        // The case before left a spoiled file and an unusable texture, so the file is written anew
        // and the cache emptied before the picture is added.
        stage.writePng("lone-hd.png", 4, 4, [](int, int) { return kBlue; });
        TextureCache::getInstance()->removeAllTextures();
        // A plain pointer on purpose: a counted reference would keep the pixels through the screen
        // change, and nothing would be read again.
        Texture2D* lone = TextureCache::getInstance()->addImage("lone-hd.png");
        ASSERT_NE(lone, nullptr) << c.what;
        changeScreen();
        ASSERT_FALSE(lone->hasPixels()) << c.what;
        // Spoiled only once the pixels are gone, so the draw below has to go back to the file.
        c.spoil(stage);
        stage.clearLog();
        showOnScreen(Sprite::createWithTexture(lone));
        // Two draws against one expected log line: after the first failure the texture is not
        // tried again.
        stage.drawFrame();
        stage.drawFrame();
        // Opaque black is the empty background; blue would mean old pixels and red the wrongly
        // sized file.
        expectColorNear(stage.colorAt(8, 8), Color4B{0, 0, 0, 255}, c.what);
        EXPECT_EQ(stage.countLog("lone-hd.png: cannot be read from its file"), 1) << c.what;
        EXPECT_FALSE(lone->isUsable()) << c.what;
    }
}

}  // namespace
}  // namespace engine
