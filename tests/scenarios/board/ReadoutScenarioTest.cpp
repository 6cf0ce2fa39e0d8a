/*
 * Checks how the score and coin read-outs pay a waiting amount into the shown total, frame by
 * frame. The tests put the waiting amount straight into the bank, so no pop or bonus disturbs the
 * roll, and then record every change of the total. The size of a step depends on how much is still
 * waiting, and the last single points or coins come ever more slowly.
 */
#include "BoardScenarioFixture.h"
#include "engine/text/LabelAtlas.h"

namespace {

// The frames between successive changes of `value` while it moves, and the size of each change.
struct Roll {
    std::vector<int> steps;
    // Parallel to steps; the first gap is counted from the start of the watch.
    std::vector<int> gaps;
};

// Reads the value after every single frame, so a gap is exact to the frame. It watches for the
// full number of frames even if the value has stopped, and a roll that is still moving is simply
// cut off.
template <typename Read>
Roll rollFor(GameHarness& harness, Read read, int frames) {
    Roll roll;
    int last = read();
    int lastFrame = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        harness.runFrames(1);
        int now = read();
        if (now != last) {
            roll.steps.push_back(now - last);
            roll.gaps.push_back(frame - lastFrame);
            last = now;
            lastFrame = frame;
        }
    }
    return roll;
}

}  // namespace

TEST_F(BoardScenario, ScoreReadOutRollsDownTheBands) {
    reachPlay();
    bank()->setScoreWillAdd(2500);
    Roll roll = rollFor(
        *harness, [this] { return bank()->getScore(); }, 400);
    ASSERT_GE(roll.steps.size(), 6u);
    // 2500 waiting drops to 2209 and then 1918; that is no longer above 2000, so the third step is
    // 181.
    EXPECT_EQ(std::vector<int>(roll.steps.begin(), roll.steps.begin() + 3),
              (std::vector<int>{291, 291, 181}));
    EXPECT_EQ(bank()->getScore(), 2500);
    EXPECT_EQ(bank()->getScoreWillAdd(), 0);
    // The last four points come 5, 7, 10 and 17 frames apart; single points before them 4 apart.
    std::vector<int> lastGaps(roll.gaps.end() - 4, roll.gaps.end());
    EXPECT_EQ(lastGaps, (std::vector<int>{5, 7, 10, 17}));
    EXPECT_EQ(roll.gaps[roll.gaps.size() - 5], 4);
    EXPECT_EQ(screen()->getScoreLabel()->getString(), "2500");
}

TEST_F(BoardScenario, CoinReadOutRollsTwoThenOneAtATime) {
    reachPlay();
    bank()->setCoins(0);
    bank()->setCoinsWillAdd(25);
    Roll roll = rollFor(
        *harness, [this] { return bank()->getCoins(); }, 400);
    EXPECT_EQ(bank()->getCoins(), 25);
    // 25 waiting goes to 23, 21 and 19 in steps of two, and the remaining 19 coins come singly.
    ASSERT_EQ(roll.steps.size(), 3u + 19u);
    EXPECT_EQ(std::vector<int>(roll.steps.begin(), roll.steps.begin() + 3), (std::vector<int>{2, 2, 2}));
    // One coin every three frames, the last five 4, 5, 7, 10 and 17 frames apart.
    EXPECT_EQ(roll.gaps[5], 3);
    std::vector<int> lastGaps(roll.gaps.end() - 5, roll.gaps.end());
    EXPECT_EQ(lastGaps, (std::vector<int>{4, 5, 7, 10, 17}));
    EXPECT_EQ(screen()->getCoinsLabel()->getString(), "25");
}

TEST_F(BoardScenario, EachReadOutBandBeginsJustAboveItsEdge) {
    reachPlay();
    struct Case {
        int waiting;
        int firstStep;
    };
    // Amounts on both sides of each edge: 2000 still takes 181 while 2001 takes 291. Only the
    // first step is compared, since later ones may fall into a lower band.
    const Case scoreCases[] = {{2001, 291}, {2000, 181}, {1001, 181}, {1000, 61}, {301, 61},
                               {300, 21},   {101, 21},   {100, 11},   {21, 11},   {20, 1}};
    for (const Case& c : scoreCases) {
        bank()->setScore(0);
        bank()->setScoreWillAdd(c.waiting);
        // Both frame counters go back to zero so that the timing of the case before does not carry
        // over into this one.
        bank()->setScoreWillAddFrame(0);
        bank()->setScoreWillAddFrameNow(0);
        Roll roll = rollFor(
            *harness, [this] { return bank()->getScore(); }, 30);
        ASSERT_FALSE(roll.steps.empty()) << c.waiting;
        EXPECT_EQ(roll.steps.front(), c.firstStep) << c.waiting << " points waiting";
        // Drops whatever the 30 frames left unpaid, so no score is still rolling when the coin
        // cases begin.
        bank()->setScoreWillAdd(0);
    }
    const Case coinCases[] = {{22, 2}, {21, 2}, {20, 1}, {2, 1}};
    for (const Case& c : coinCases) {
        bank()->setCoins(0);
        bank()->setCoinsWillAdd(c.waiting);
        bank()->setCoinWillAddFrame(0);
        bank()->setCoinWillAddFrameNow(0);
        Roll roll = rollFor(
            *harness, [this] { return bank()->getCoins(); }, 30);
        ASSERT_FALSE(roll.steps.empty()) << c.waiting;
        EXPECT_EQ(roll.steps.front(), c.firstStep) << c.waiting << " coins waiting";
        bank()->setCoinsWillAdd(0);
    }
}
