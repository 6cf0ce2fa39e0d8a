/*
 * Covers the course of play: the opening phases, scoring, praise and coins, selection by double
 * tap, closing of emptied columns, and what the first pop loads. The tests paint a board whose
 * groups are known, tap one place, and compare the bank and the cells with worked-out numbers.
 * Points, end places and states are checked right after the tap; rolled totals and resting
 * positions need more frames first.
 */
#include <algorithm>

#include "BoardScenarioFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "screens/GameOverLayer.h"
#include "screens/LoseLayer.h"
#include "screens/WinLayer.h"

TEST_F(BoardScenario, LevelRunsBannersThenDropInThenPlay) {
    EXPECT_EQ(bank()->getLevel(), 1);
    EXPECT_EQ(bank()->getGameState(), GameStateIntro);
    // The drop-in begins 3.4 s after the level is set up.
    harness->runSeconds(3.3f);
    EXPECT_EQ(bank()->getGameState(), GameStateIntro);
    harness->runSeconds(0.2f);
    EXPECT_EQ(bank()->getGameState(), GameStateDropIn);
    reachPlay();
    ASSERT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 100u);
    for (int index = 0; index < 100; ++index) {
        // The array index maps to row and column by tens: 57 is row 5, column 7, whose centre is x
        // = 7 * 32 + 16 = 240.
        CellSprite* cell = cellMadeFor(index / 10, index % 10);
        EXPECT_EQ(cell->getActionState(), StateIdle);
        EXPECT_FLOAT_EQ(cell->getPositionX(), (index % 10) * 32 + 16);
    }
}

TEST_F(BoardScenario, PairScoresTwentyWithLabelsFiveAndFifteen) {
    reachPlay();
    std::vector<std::string> rows = noGroups();
    rows[9][1] = rows[9][0];  // one pair at the bottom left
    paint(rows);
    tapPlace(0, 0);
    // A group of n cells scores 5 * n * n, here 5 * 2 * 2 = 20, which the two cells' labels share
    // as 5 + 15.
    EXPECT_EQ(bank()->getScoreLevel(), 20);
    ASSERT_EQ(bank()->scoreStepsLevel, std::vector<int>{20});
    std::vector<int> shown{cellMadeFor(0, 0)->getScore(), cellMadeFor(0, 1)->getScore()};
    // Sorted because the test does not fix which cell of the pair carries which label.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{5, 15}));
    // The total rolls up after the pop; the points still to come wait in getScoreWillAdd(), which
    // must end at zero.
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getScore() == 20; }, 600));
    EXPECT_EQ(bank()->getScoreWillAdd(), 0);
}

TEST_F(BoardScenario, LargePopsEarnTheirPraiseAndCoins) {
    struct Case {
        int size;
        EffectType effect;
        int coins;
    };
    const Case cases[] = {{7, EffectFish1, 4},
                          {11, EffectFish2, 8},
                          {15, EffectFish3, 16},
                          {19, EffectFish4, 36},
                          {23, EffectFish5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TearDown();
        SetUp();
        reachPlay();
        std::vector<std::string> rows = noGroups();
        // A snake of `size` pink cells along the bottom rows, the rest without groups of pink.
        for (int i = 0; i < c.size; ++i) {
            int row = i / 10;
            // Odd rows run right to left so that the chain stays joined at each turn: i = 9 is row
            // 0, column 9, and i = 10 is row 1, column 9, directly above it.
            int column = row % 2 == 0 ? i % 10 : 9 - i % 10;
            rows[9 - row][column] = 'P';
        }
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                // The inverse of the snake: row 1, column 7 gives 10 + 2 = 12. Pink cells of the
                // base layout at or past the snake's length turn yellow, since one touching the
                // snake would join it and spoil the exact size.
                int index = row * 10 + (row % 2 == 0 ? column : 9 - column);
                if (index >= c.size && rows[9 - row][column] == 'P') {
                    rows[9 - row][column] = 'Y';
                }
            }
        }
        paint(rows);
        int coinsBefore = bank()->getCoins();
        tapPlace(0, 0);
        EXPECT_EQ(bank()->getBestPopLevel(), c.size);
        EXPECT_EQ(bank()->getEffectType(), c.effect);
        ASSERT_EQ(bank()->coinsStepsLevel.size(), 1u);
        EXPECT_EQ(bank()->coinsStepsLevel.back(), c.coins);
        // The pop records its coin step at once, but the level's coins are credited only later,
        // and the player's coins then roll up to the full amount.
        ASSERT_TRUE(harness->runUntil([this] { return bank()->getCoinsLevel() > 0; }, 60 * 10));
        EXPECT_EQ(bank()->getCoinsLevel(), c.coins);
        EXPECT_TRUE(screen()->getPraiseText()->isVisible());
        ASSERT_TRUE(harness->runUntil([&] { return bank()->getCoins() == coinsBefore + c.coins; }, 60 * 15));
    }
}

TEST_F(BoardScenario, DoubleTapSelectsThenPopsAndReselects) {
    // In this mode the first tap on a group only selects it, so the score stays at zero until the
    // second.
    bank()->setIsDoubleClick(true);
    reachPlay();
    std::vector<std::string> rows = noGroups();
    rows[9][0] = rows[9][1] = rows[9][2] = 'P';  // a pink three at the bottom left
    rows[9][3] = 'R';
    rows[8][0] = rows[8][1] = rows[8][2] = 'G';
    paint(rows);
    tapPlace(0, 1);
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(cellMadeFor(0, column)->getActionState(), StateSelected);
    }
    EXPECT_EQ(bank()->getScoreLevel(), 0);
    // Another group replaces the selection.
    tapPlace(1, 2);
    EXPECT_EQ(cellMadeFor(0, 0)->getActionState(), StateIdle);
    EXPECT_EQ(cellMadeFor(1, 0)->getActionState(), StateSelected);
    // A second tap on the selection pops it.
    tapPlace(1, 0);
    // The popping tap hit column 0 although the selecting one hit column 2: any cell of the
    // selection will do. Three cells score 5 * 3 * 3 = 45.
    EXPECT_EQ(bank()->getScoreLevel(), 45);
    EXPECT_EQ(cellMadeFor(1, 1)->getActionState(), StateDisappearing);
}

TEST_F(BoardScenario, EmptiedColumnsCloseUpFromTheRight) {
    reachPlay();
    // Columns 2 and 5 all pink, joined through the bottom row: one group that empties both.
    std::vector<std::string> rows = noGroups();
    for (auto& row : rows) {
        for (char& cell : row) {
            if (cell == 'P') {
                // Pink cells left over from the base layout would join the group and change its
                // size, so they go before the two columns are filled.
                cell = 'Y';
            }
        }
        row[2] = 'P';
        row[5] = 'P';
    }
    rows[9][3] = rows[9][4] = 'P';
    paint(rows);
    tapPlace(0, 2);
    // Two columns of ten plus the two joining cells in the bottom row.
    EXPECT_EQ(bank()->getBestPopLevel(), 22);
    // End places are known before anything moves. Column 9 has two emptied columns to its left and
    // goes to 7, column 4 has one and goes to 3, and column 1 has none. The cell at (5, 4) also
    // drops one row, because the joining cell under it popped.
    EXPECT_EQ(cellMadeFor(5, 9)->getEndCol(), 7);
    EXPECT_EQ(cellMadeFor(5, 4)->getEndCol(), 3);
    EXPECT_EQ(cellMadeFor(5, 4)->getEndRow(), 4);
    EXPECT_EQ(cellMadeFor(5, 1)->getEndCol(), 1);
    settle();
    EXPECT_EQ(cellMadeFor(5, 9)->getCol(), 7);
    EXPECT_FLOAT_EQ(cellMadeFor(5, 9)->getPositionX(), 7 * 32 + 16);
    EXPECT_FLOAT_EQ(cellMadeFor(5, 4)->getPositionY(), 4 * 32 + 69);
}

TEST_F(BoardScenario, FirstPopDecodesNoPictureAndReadsNoParticleFile) {
    reachPlay();
    // What the menu does as it goes: drop every texture nobody holds.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    // Counted after the purge: a picture the pop needs but nobody holds would have to be loaded
    // again and would raise this number.
    const std::size_t textures = engine::TextureCache::getInstance()->getTextureCount();
    const std::size_t particleFiles = engine::ParticleSystem::getCachedFileCount();
    std::vector<std::string> rows = noGroups();
    for (char& place : rows[9]) {
        place = 'R';
    }
    paint(rows);
    tapPlace(0, 0);
    // Past the first bursts and score labels.
    harness->runFrames(30);
    // The group can exceed the ten painted cells, because reds in the row above touch the bottom
    // row and join it.
    EXPECT_GE(bank()->getBestPopLevel(), 10);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), textures);
    EXPECT_EQ(engine::ParticleSystem::getCachedFileCount(), particleFiles);
    const std::vector<std::string> effects = harness->effectsPlayed();
    EXPECT_GE(std::count(effects.begin(), effects.end(), "clearpop.aac"), 3) << "the first cells burst";
}
