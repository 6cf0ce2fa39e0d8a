/*
 * Runs a level and its dialogs with the asset caches emptied and the search path pointing at the
 * harness's writable folder. It builds its own harness instead of using the fixture, because the
 * assets must be gone before the game scene is created.
 */
#include "BoardScenarioFixture.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "screens/GameOverLayer.h"
#include "screens/LoseLayer.h"
#include "screens/WinLayer.h"

// Without a single picture, font or sound the game still plays a level through: nothing is drawn,
// cells keep their 32-point squares for taps, and the dialogs open.
TEST(BoardWithoutAssets, LevelPlaysThroughToItsDialog) {
    GameHarness harness;
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FileUtils::getInstance()->setSearchPaths({harness.writablePath()});
    VariableBank* bank = VariableBank::sharedBank();
    bank->setFromType(EnterNewGame);
    // With single taps one tap pops at once; the bank is shared, so the mode is set here
    // explicitly.
    bank->setIsDoubleClick(false);
    harness.runScene(GamePlayLayer::scene());
    ASSERT_TRUE(harness.runUntil([bank] { return bank->getGameState() == GameStatePlay; }, 60 * 10));
    // Turning every cell green makes the board one group of 100, which a single tap clears.
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        static_cast<CellSprite*>(object)->changeCellType(CellGreen);
    }
    // The centre of place (0, 0): x = 0 * 32 + 16, y = 0 * 32 + 69.
    harness.tap(16, 69);
    EXPECT_EQ(bank->getBestPopLevel(), 100);
    ASSERT_TRUE(harness.runUntil([&harness] { return harness.sceneChild(GamePlayLayer::kWinTag) != nullptr; },
                                 60 * 40));
    harness.drawFrame();
    dynamic_cast<WinLayer*>(harness.sceneChild(GamePlayLayer::kWinTag))->NextLevelCallback(nullptr);
    EXPECT_EQ(bank->getLevel(), 2);
    // The dialogs now open in an empty scene, without a game layer beneath them.
    harness.runScene(engine::Scene::create());
    harness.runningScene()->addChild(LoseLayer::create(), 3, GamePlayLayer::kLoseTag);
    harness.runningScene()->addChild(GameOverLayer::create(), 3, GamePlayLayer::kGameOverTag);
    // Seven seconds outlast the lose dialog's countdown from 5.
    harness.runSeconds(7);
    harness.drawFrame();
}
