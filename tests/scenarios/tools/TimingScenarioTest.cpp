// Taps and timings that used to put the game in a wrong state: an undo while cells fall or while the
// bomb's flame flies, a cell that goes while its star flies, and the end of a run at a game over.

#include <filesystem>

#include "ToolScenarioFixture.h"
#include "board/BoardSnapshot.h"
#include "board/ToolPrices.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "screens/MainMenu.h"

namespace {

const char* const kCellFrames[] = {"yellow.png", "red.png", "green.png", "blue.png", "pink.png"};

// Every visible cell that rests (static, no action of its own running) is drawn at its row and column,
// as its colour; `why` names the failure.
void expectRestingCellsAtTheirPlaces(const char* why) {
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        auto* cell = static_cast<CellSprite*>(object);
        if (!cell->isCellVisible() || !isStaticState(cell->getActionState()) ||
            cell->numberOfRunningActions() > 0) {
            continue;
        }
        EXPECT_FLOAT_EQ(cell->getPositionX(),
                        cell->getCol() * CellSprite::kCellSize + CellSprite::kCellSize / 2)
            << why << ": cell " << cell->getOriRow() << "," << cell->getOriCol();
        EXPECT_FLOAT_EQ(cell->getPositionY(),
                        cell->getRow() * CellSprite::kCellSize + CellSprite::kBoardBottom)
            << why << ": cell " << cell->getOriRow() << "," << cell->getOriCol();
        EXPECT_TRUE(cell->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->spriteFrameByName(kCellFrames[cell->getCellType()])))
            << why << ": cell " << cell->getOriRow() << "," << cell->getOriCol() << " drawn as its colour";
    }
}

bool anyCellIn(ActionState state) {
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        if (static_cast<CellSprite*>(object)->getActionState() == state) {
            return true;
        }
    }
    return false;
}

// Undo at a moment of the move's flight: every cell taken back rests at its earlier place, drawn as its
// colour, whatever it was doing.
TEST_F(ToolScenario, ACellTakenBackRestsAtItsEarlierPlaceWhateverItWasDoing) {
    struct Case {
        const char* moment;
        ActionState waitFor;
    };
    for (const Case& c :
         {Case{"while cells fall", StateFalling}, Case{"while cells burst", StateDisappearing},
          Case{"while columns close up", StateMovingLeft}}) {
        SCOPED_TRACE(c.moment);
        // The first column and a yellow block of 3 x 3 in the bottom-left corner: the cells above the block
        // fall, then the columns slide left into the emptied first one.
        std::vector<std::string> rows = boardWithSparePair();
        for (int row = 0; row <= 9; ++row) {
            rows[row][0] = 'Y';
        }
        for (int row = 7; row <= 9; ++row) {
            for (int column = 1; column < 3; ++column) {
                rows[row][column] = 'Y';
            }
        }
        paint(rows);
        bank()->setCoins(500);
        tapPlace(0, 0);
        ASSERT_TRUE(harness->runUntil([&] { return anyCellIn(c.waitFor); }, 60 * 5));
        screen()->handleUndo();
        settle();
        harness->runSeconds(1);
        expectRestingCellsAtTheirPlaces(c.moment);
        EXPECT_EQ(visibleCells(), 100);
        EXPECT_EQ(bank()->getSteps(), 0);
    }
}

TEST_F(ToolScenario, AnUndoWhileTheBombsFlameFliesLeavesTheCellWhole) {
    paint(boardWithSparePair());
    bank()->setCoins(500);
    buyTool("item_boom.png", ToolPrices::nextBomb());
    harness->runSeconds(1);
    tapPlace(4, 4);
    harness->runFrames(5);  // the flame takes 0.3 s
    screen()->handleUndo();
    harness->runSeconds(1.5f);
    settle();
    EXPECT_EQ(visibleCells(), 100);
    expectRestingCellsAtTheirPlaces("after the flame");
    EXPECT_EQ(screen()->getChildByTag(GamePlayLayer::kBombFlameTag), nullptr) << "the flame lands nowhere";
}

// A cell's flying star outlives the cell: its end touches nothing of the cell (the sanitizers watch).
TEST_F(ToolScenario, AStarStillFlyingWhenItsCellGoesEndsOnItsOwn) {
    std::vector<std::string> rows = boardWithSparePair();
    rows[9][1] = rows[9][0];
    paint(rows);
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([&] { return anyCellIn(StateGone) || visibleCells() < 100; }, 60 * 3));
    harness->runFrames(1);
    screen()->clearSprites();
    VariableCell::sharedBank()->clearCellSprites();
    harness->runSeconds(1);
    SUCCEED();
}

// A game over ends the run: the saved board goes, and the menu offers no continue.
TEST_F(ToolScenario, AGameOverEndsTheRun) {
    ASSERT_TRUE(loseWithOnePair());
    screen()->saveCells();
    screen()->saveScores();
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    ASSERT_TRUE(std::filesystem::exists(dir + BoardSnapshot::kCellFileName));
    // The lose dialog counts down to the game over.
    ASSERT_TRUE(harness->runUntil(
        [this] { return harness->sceneChild(GamePlayLayer::kGameOverTag) != nullptr; }, 60 * 10));
    EXPECT_FALSE(bank()->getIsPlayingGame());
    EXPECT_FALSE(std::filesystem::exists(dir + BoardSnapshot::kCellFileName));
    EXPECT_FALSE(std::filesystem::exists(dir + BoardSnapshot::kScoreFileName));
    harness->background();
    harness->foreground();
    EXPECT_FALSE(std::filesystem::exists(dir + BoardSnapshot::kCellFileName)) << "not saved again";
    EXPECT_FALSE(bank()->getIsPlayingGame());

    // Back on the menu there is nothing to continue: no continue button and no bubble over it.
    harness->runSeconds(0.5f);
    press("btn_menu.png");
    ASSERT_TRUE(
        harness->runUntil([this] { return harness->sceneChild(MainMenu::kLayerTag) != nullptr; }, 60));
    harness->runFrames(2);
    auto* menu = dynamic_cast<MainMenu*>(harness->sceneChild(MainMenu::kLayerTag));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildByTag(MainMenu::kContinueAction), nullptr);
    EXPECT_EQ(menu->getChildByTag(MainMenu::kMainMenuTag)->getChildrenCount(), 4u);
}

}  // namespace
