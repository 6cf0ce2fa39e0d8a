/*
 * Draws many colours from the game screen and compares how often each comes out with the chance it
 * should have. The level is read from the shared VariableBank, so it must be set before drawing.
 * The fixture builds a new harness and screen for each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "board/GamePlayLayer.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

// At this count a share of 0.2 has a standard error of about 0.002, so the tolerance of 0.012 is
// some six times that and chance failures are very rare.
constexpr int kDraws = 40000;

class BoardGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<GameHarness>();
        // Entered from a dialog: the screen starts no game of its own.
        VariableBank::sharedBank()->setFromType(EnterResume);
        screen = GamePlayLayer::create();
        screen->retain();
    }
    void TearDown() override {
        // The screen is let go while the harness it was created under still exists.
        screen->release();
        harness.reset();
    }

    // How often each colour comes out of getIndex on `level` with `previous` and `rate`.
    std::array<double, 5> shares(int level, int previous, float rate) {
        VariableBank::sharedBank()->setLevel(level);
        std::array<double, 5> counts{};
        for (int i = 0; i < kDraws; ++i) {
            int colour = screen->getIndex(5, previous, rate);
            EXPECT_GE(colour, 0);
            EXPECT_LT(colour, 5);
            counts[colour] += 1.0 / kDraws;
        }
        return counts;
    }

    std::unique_ptr<GameHarness> harness;
    GamePlayLayer* screen = nullptr;
};

TEST_F(BoardGenerationTest, EarlyLevelsLeanTowardsTheNeighboursColour) {
    struct Case {
        int level;
        double repeat;
    };
    // An even share of five colours is 0.2. The extra for the neighbour's colour shrinks from
    // 0.128 to 0.064 and is gone at level 5. The rate of 0.9 plays no part yet: leaning away by it
    // would leave 0.02.
    for (const Case& c : {Case{1, 0.328}, Case{3, 0.264}, Case{5, 0.2}}) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(shares(c.level, 2, 0.9f)[2], c.repeat, 0.012);
    }
}

TEST_F(BoardGenerationTest, LaterLevelsLeanAwayByTheRate) {
    // The rate takes its part off the even share: 0.2 * (1 - 0.3) = 0.14.
    EXPECT_NEAR(shares(6, 3, 0.3f)[3], 0.2 * 0.7, 0.01);
    // With a rate of one the reference colour never comes out, and the other four share evenly.
    std::array<double, 5> always = shares(20, 1, 1.0f);
    EXPECT_EQ(always[1], 0);
    for (int colour : {0, 2, 3, 4}) {
        EXPECT_NEAR(always[colour], 0.25, 0.012);
    }
}

TEST_F(BoardGenerationTest, FirstCellIsAnyColourAlike) {
    VariableBank::sharedBank()->setLevel(1);
    std::array<double, 5> counts{};
    for (int i = 0; i < kDraws; ++i) {
        counts[screen->getRealCellType(0, 0, 5)] += 1.0 / kDraws;
    }
    for (double share : counts) {
        EXPECT_NEAR(share, 0.2, 0.012);
    }
}

TEST_F(BoardGenerationTest, ProbeFindsNothingWithoutStaticCells) {
    EXPECT_EQ(screen->FindCanDecJewelsAll(), 0);
    EXPECT_FALSE(screen->canClearUp(0));
    EXPECT_FALSE(screen->is100CellInNormal());
}

}  // namespace
