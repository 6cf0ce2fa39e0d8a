#include <string>
#include <vector>

#include "BoardScenarioFixture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelBMFont.h"
#include "screens/GameOverLayer.h"
#include "screens/LoseLayer.h"
#include "screens/NoCoinLayer.h"
#include "screens/WinLayer.h"
#include "state/LocalizedString.h"

namespace {

engine::SpriteFrameCache* frames() {
    return engine::SpriteFrameCache::getInstance();
}

bool holdsSheet(const char* name) {
    return frames()->hasSheet(VariableCell::sharedBank()->getPlistFile(name));
}

// Pixels of the sheet's texture, at 4 bytes a pixel (the sheets share frame names, so the texture is
// found by its file).
std::size_t textureBytesOf(const char* name) {
    const engine::Texture2D* texture = engine::TextureCache::getInstance()->textureForKey(
        std::string(name) + VariableCell::sharedBank()->getResPrefix() + ".pvr.ccz");
    return texture ? static_cast<std::size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4 : 0;
}

bool holdsPicture(const std::string& file) {
    return engine::TextureCache::getInstance()->textureForKey(file) != nullptr;
}

bool holdsFontPicture(const char* fontKey) {
    return holdsPicture(engine::LabelBMFont::pagePictureOf(localized::fontFile(fontKey)));
}

class SheetReleaseScenario : public BoardScenario {
protected:
    // Runs into the level's end count and through the frames of the dialog's steps ahead.
    void countIntoTheLevelsEnd() {
        ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsHandledClear(); }, 60 * 20));
        harness->runFrames(10);
    }
    WinLayer* winLevel() {
        paint(std::vector<std::string>(10, "YYYYYYYYYY"));
        tapPlace(0, 0);
        EXPECT_TRUE(harness->runUntil([this] { return win() != nullptr; }, 60 * 40));
        harness->runSeconds(2);  // the stars have come down
        return win();
    }
    WinLayer* win() const { return dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag)); }
    // Runs until the next level is in play and a second more, when everything closed has been let go.
    void nextLevel() {
        win()->NextLevelCallback(nullptr);
        reachPlay();
        harness->runSeconds(1);
    }
};

TEST_F(SheetReleaseScenario, TheWinDialogsSheetsGoWhenItClosesEvenAfterADialogOverItClosed) {
    reachPlay();
    ASSERT_NE(winLevel(), nullptr);
    ASSERT_TRUE(holdsSheet("winscreen") && holdsSheet("gameover") && holdsSheet("losescreen"));
    const std::size_t sheetBytes =
        textureBytesOf("winscreen") + textureBytesOf("gameover") + textureBytesOf("losescreen");
    const std::size_t bytesOpen = engine::Texture2D::getLiveBytes();

    // Too few coins for a replay: the not-enough-coins dialog opens over the win dialog on the same
    // sheet, and closes first.
    bank()->setCoins(0);
    win()->RePlayCallback(nullptr);
    harness->runSeconds(1);
    auto* lacking = dynamic_cast<NoCoinLayer*>(harness->sceneChild(GamePlayLayer::kNoCoinTag));
    ASSERT_NE(lacking, nullptr);
    lacking->BackCallback(nullptr);
    harness->runSeconds(1);
    ASSERT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_TRUE(holdsSheet("winscreen")) << "the win dialog still shows it";
    for (const char* frame : {"btn_rate2.png", "star3.png", "btn_next.png"}) {
        EXPECT_TRUE(frames()->hasSpriteFrame(frame)) << frame;
    }

    nextLevel();
    EXPECT_FALSE(holdsSheet("winscreen") || holdsSheet("gameover") || holdsSheet("losescreen"));
    EXPECT_LE(engine::Texture2D::getLiveBytes(), bytesOpen - sheetBytes);

    // Winning again loads the sheets again, and closing leaves the textures where they were.
    const std::size_t texturesInPlay = engine::Texture2D::getLiveCount();
    const std::size_t bytesInPlay = engine::Texture2D::getLiveBytes();
    ASSERT_NE(winLevel(), nullptr);
    EXPECT_TRUE(holdsSheet("winscreen"));
    EXPECT_NE(frames()->spriteFrameByName("star1.png"), nullptr);
    nextLevel();
    EXPECT_EQ(engine::Texture2D::getLiveCount(), texturesInPlay);
    EXPECT_EQ(engine::Texture2D::getLiveBytes(), bytesInPlay);
}

// While the level's end is counted, the dialog that will come has its sheets and pictures read, a
// step a frame, so that the frame it opens in reads none; the one for the other outcome reads nothing.
TEST_F(SheetReleaseScenario, TheLevelsDialogHasItsSheetsAndPicturesBeforeItOpens) {
    reachPlay();
    ASSERT_FALSE(holdsSheet("winscreen") || holdsFontPicture("FontNameTitleRed"));
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    tapPlace(0, 0);
    countIntoTheLevelsEnd();
    ASSERT_EQ(win(), nullptr) << "the full bonus is still shown";
    EXPECT_TRUE(holdsSheet("winscreen") && holdsSheet("gameover") && holdsSheet("losescreen"));
    EXPECT_TRUE(holdsFontPicture("FontNameTitleRed"));
    EXPECT_TRUE(holdsPicture(VariableCell::sharedBank()->getPngFile("number6")));
    ASSERT_TRUE(harness->runUntil([this] { return win() != nullptr; }, 60 * 10));
    nextLevel();
    EXPECT_FALSE(holdsSheet("winscreen") || holdsSheet("gameover") || holdsSheet("losescreen"));

    TearDown();
    SetUp();
    reachPlay();
    std::vector<std::string> onePair = noGroups();
    onePair[9][1] = onePair[9][0];
    paint(onePair);
    tapPlace(0, 0);
    countIntoTheLevelsEnd();
    ASSERT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr) << "the empty bonus is still shown";
    EXPECT_TRUE(holdsSheet("losescreen"));
    EXPECT_FALSE(holdsSheet("winscreen")) << "a level short of its target readies the lose dialog";
    EXPECT_TRUE(holdsFontPicture("FontNameTitleGreen") && holdsFontPicture("FontNameBtn"));
    EXPECT_TRUE(holdsPicture(VariableCell::sharedBank()->getPngFile("number3")));

    // The lose dialog's countdown readies the game over; a replay bought instead lets its sheet go.
    ASSERT_TRUE(harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kLoseTag) != nullptr; },
                                  60 * 30));
    EXPECT_FALSE(holdsSheet("gameover"));
    harness->runSeconds(3.05f);
    EXPECT_TRUE(holdsSheet("gameover"));
    bank()->setCoins(LoseLayer::kReplayPrice);
    dynamic_cast<LoseLayer*>(harness->sceneChild(GamePlayLayer::kLoseTag))->RePlayCallback(nullptr);
    reachPlay();
    harness->runSeconds(1);
    EXPECT_FALSE(holdsSheet("gameover") || holdsSheet("losescreen"));
}

TEST_F(SheetReleaseScenario, TheLoseAndGameOverDialogsLetTheirSheetsGo) {
    reachPlay();
    const std::size_t texturesInPlay = engine::Texture2D::getLiveCount();
    ASSERT_TRUE(loseWithOnePair());
    EXPECT_TRUE(holdsSheet("losescreen"));
    ASSERT_TRUE(harness->runUntil(
        [this] { return harness->sceneChild(GamePlayLayer::kGameOverTag) != nullptr; }, 60 * 8));
    harness->runSeconds(1);
    EXPECT_FALSE(holdsSheet("losescreen")) << "the lose dialog has gone";
    EXPECT_TRUE(holdsSheet("gameover"));

    dynamic_cast<GameOverLayer*>(harness->sceneChild(GamePlayLayer::kGameOverTag))->RePlayCallback(nullptr);
    reachPlay();
    harness->runSeconds(1);
    EXPECT_FALSE(holdsSheet("gameover"));
    // Only a small picture the dialogs showed stays cached, as small pictures do.
    EXPECT_LE(engine::Texture2D::getLiveCount(), texturesInPlay + 1);
}

}  // namespace
