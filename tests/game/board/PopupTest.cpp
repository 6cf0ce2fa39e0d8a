/*
 * Follows the score pop-ups from their start until they take themselves off the board, and checks
 * that coins turn one picture at a time. The pop-ups are stepped directly with update(), while the
 * coins need a running scene and are stepped through the harness. A flying score heads for the
 * position set in the shared VariableCell and leaves its amount and the bonus flag in
 * VariableBank.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/CoinSprite.h"
#include "board/ScoreLSprite.h"
#include "board/ScoreSprite.h"
#include "board/VariableCell.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/LabelAtlas.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<GameHarness>();
        board = engine::Node::create();
        board->retain();
        // The flying score starts at the same x, 160, so its path is straight up and y alone
        // measures it.
        VariableCell::sharedBank()->setScorePosition(engine::Point(160, 600));
    }
    void TearDown() override {
        board->release();
        harness.reset();
    }

    std::unique_ptr<GameHarness> harness;
    engine::Node* board = nullptr;
};

TEST_F(PopupTest, ScoreFliesFastThenSlowAndHandsOverOnArrival) {
    for (bool isBonus : {false, true}) {
        SCOPED_TRACE(isBonus);
        VariableBank* bank = VariableBank::sharedBank();
        bank->setScoreWillAdd(0);
        // Starts as true so that a change can be seen: only a bonus score turns it to false on
        // arrival.
        bank->setIsBonusAdded(true);
        ScoreSprite* score = ScoreSprite::create(isBonus);
        score->setThisScore(45, engine::Point(160, 100));
        board->addChild(score);
        score->update(kFrame);
        // 500 points below the read-out: 2 points a millisecond to begin with.
        EXPECT_NEAR(score->getPositionY(), 100 + 2 * 1000 * kFrame, 0.01);
        int frames = 1;
        while (score->getParent() && frames < 600) {
            score->update(kFrame);
            ++frames;
        }
        EXPECT_EQ(score->getParent(), nullptr);
        EXPECT_EQ(bank->getScoreWillAdd(), 45);
        EXPECT_EQ(bank->getIsBonusAdded(), !isBonus);
        // Most of the way at full speed, the last 200 points slower: well over the 0.25 s of full speed.
        EXPECT_GT(frames, 30);
        EXPECT_LT(frames, 120);
    }
}

TEST_F(PopupTest, LargeNumberStaysOnTheBoardWaitsRisesAndFades) {
    ScoreLSprite* total = ScoreLSprite::create();
    total->setThisScore("5", engine::Point(310, 200), 260, 100);
    board->addChild(total);
    float halfWidth = total->getLabel()->getContentSize().width / 2;
    // The number is asked for at x = 310 but is moved left until its right edge stands at 315, 5
    // points short of 320.
    EXPECT_FLOAT_EQ(total->getPositionX(), 320 - halfWidth - 5);
    // Nothing shows until the wait of 100 ms is over: six frames of 1/60 s.
    int waited = 0;
    while (total->getLabel()->getOpacity() == 0 && waited < 60) {
        EXPECT_FLOAT_EQ(total->getPositionY(), 200);
        total->update(kFrame);
        ++waited;
    }
    // Six frames use up the wait, and the seventh, the first to show the number, is counted as
    // well.
    EXPECT_EQ(waited, 7);
    // The first rising frame still moves at 0.85 points a millisecond, about 14.2 points, and
    // leaves the speed at 0.77 for the next one.
    EXPECT_NEAR(total->getPositionY(), 200 + 0.85f * 1000 * kFrame, 0.01);
    EXPECT_NEAR(total->getRiseSpeed(), 0.77f, 1e-4);
    EXPECT_FLOAT_EQ(total->getScale(), 0.995f);
    EXPECT_EQ(total->getLabel()->getOpacity(), 255);
    int frames = 0;
    while (total->getParent() && frames < 600) {
        total->update(kFrame);
        ++frames;
    }
    EXPECT_EQ(total->getParent(), nullptr);
    EXPECT_TRUE(total->isRiseOver());
    EXPECT_LT(total->getFadeFactor(), 0);
}

}  // namespace

TEST_F(PopupTest, EachCoinTurnsFromItsOwnStartFrameOnward) {
    for (int coinNumber = 0; coinNumber < 8; ++coinNumber) {
        SCOPED_TRACE(coinNumber);
        CoinSprite* coin = CoinSprite::create();
        ASSERT_NE(coin->getTexture(), nullptr) << "the coin strip is one of the game's pictures";
        const float frameWidth = coin->getTexture()->getContentSize().width / 12.0f;
        const auto shownFrame = [&] {
            // Adding 0.5 rounds to the nearest frame; the cast alone would turn 2.999 into 2.
            return static_cast<int>(coin->getTextureRect().origin.x / frameWidth + 0.5f);
        };
        const int start = shownFrame();
        EXPECT_GE(start, 1) << "a coin starts at frame 1 to 10, so that coins do not turn in step";
        EXPECT_LE(start, 10);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(coin);
        harness->runScene(scene);  // a sixtieth of a second: still the first frame of the loop
        for (int frame = 1; frame <= 3; ++frame) {
            harness->runFrameOf(0.033f);
            // The strip has 12 frames and wraps: a coin that starts at 10 shows 11, 0 and 1.
            EXPECT_EQ(shownFrame(), (start + frame) % 12) << "frame " << frame;
        }
    }
}
