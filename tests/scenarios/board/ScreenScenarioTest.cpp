#include <filesystem>

#include "BoardScenarioFixture.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "screens/GameOverLayer.h"
#include "screens/WinLayer.h"

namespace {

// Where the screenshots of these tests go, for a person to look at.
std::string screenshotPath(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(REEF_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

}  // namespace

TEST_F(BoardScenario, CellsShowTheirColourAtTheirCentre) {
    reachPlay();
    harness->runSeconds(0.5f);
    std::vector<std::string> rows(10, "YYYYYYYYYY");
    rows[9] = "RGBPYRGBPY";
    paint(rows);
    harness->drawFrame();
    EXPECT_TRUE(harness->saveLastFrame(screenshotPath("game_screen.png")));
    auto centre = [](int column) { return engine::Point(column * 32 + 16, 69); };
    engine::Color4B red = harness->pixelAt(centre(0));
    engine::Color4B green = harness->pixelAt(centre(1));
    engine::Color4B blue = harness->pixelAt(centre(2));
    EXPECT_GT(red.r, red.g + 40);
    EXPECT_GT(red.r, red.b + 40);
    EXPECT_GT(green.g, green.r + 20);
    EXPECT_GT(green.g, green.b);
    EXPECT_GT(blue.b, blue.r + 40);
    // A popped cell leaves its place to the background.
    tapPlace(5, 5);
    settle();
    harness->drawFrame();
    EXPECT_TRUE(harness->saveLastFrame(screenshotPath("game_screen_after_pop.png")));
}

TEST_F(BoardScenario, WinDialogCoversTheBoard) {
    reachPlay();
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; },
                                  60 * 40));
    harness->runSeconds(1.5f);
    harness->drawFrame();
    EXPECT_TRUE(harness->saveLastFrame(screenshotPath("win_dialog.png")));
    auto* win = dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag));
    ASSERT_NE(win, nullptr);
    for (int star = 1; star <= 3; ++star) {
        EXPECT_TRUE(win->getChildByTag(star)->isVisible());
        EXPECT_FLOAT_EQ(win->getChildByTag(star)->getScale(), 1);
    }
}

TEST_F(BoardScenario, LoseAndGameOverDialogsDraw) {
    reachPlay();
    ASSERT_TRUE(loseWithOnePair());
    harness->runSeconds(1.5f);
    harness->drawFrame();
    EXPECT_TRUE(harness->saveLastFrame(screenshotPath("lose_dialog.png")));
    ASSERT_TRUE(harness->runUntil(
        [this] { return harness->sceneChild(GamePlayLayer::kGameOverTag) != nullptr; }, 60 * 8));
    harness->runSeconds(1.0f);
    harness->drawFrame();
    EXPECT_TRUE(harness->saveLastFrame(screenshotPath("game_over_dialog.png")));
    auto* over = dynamic_cast<GameOverLayer*>(harness->sceneChild(GamePlayLayer::kGameOverTag));
    ASSERT_NE(over, nullptr);
    EXPECT_NE(over->getChildByTag(GameOverLayer::kRecordTag), nullptr);
}

TEST(BoardScreenLifetime, TearingTheScreenDownFreesItsObjects) {
    GameHarness harness;
    // A game of a few seconds: the drop-in, some pops and their pop-ups; then back to an empty scene.
    auto playAndLeave = [&harness] {
        VariableBank::sharedBank()->setFromType(EnterNewGame);
        VariableBank::sharedBank()->setIsDoubleClick(false);
        harness.runScene(GamePlayLayer::scene());
        harness.runUntil([] { return VariableBank::sharedBank()->getGameState() == GameStatePlay; }, 600);
        for (int row = 0; row < 10; row += 3) {
            harness.tap(5 * 32 + 16, row * 32 + 69);
            harness.runSeconds(0.5f);
        }
        harness.runScene(engine::Scene::create());
        VariableCell::sharedBank()->clearCellSprites();
        harness.runFrames(2);
    };
    // The first game fills the font cache and most of the texture cache; the second may only add
    // textures (the burst strip of a colour the first game never popped), nothing else.
    auto liveBesideTextures = [] {
        return engine::Ref::liveObjectCount() - engine::TextureCache::getInstance()->getTextureCount();
    };
    playAndLeave();
    std::size_t baseline = liveBesideTextures();
    playAndLeave();
    EXPECT_EQ(liveBesideTextures(), baseline);
}
