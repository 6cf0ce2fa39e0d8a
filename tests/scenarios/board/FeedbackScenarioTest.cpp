/*
 * Checks what a pop and the end of a level give the player to hear and read. The first test
 * selects and then pops a group, comparing the recorded effects, their pitches and the hint label.
 * The second pops nearly the whole board, then follows the target badge and the bonus read-out as
 * the level closes.
 */
#include <algorithm>

#include "BoardScenarioFixture.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/text/LabelBMFont.h"

namespace {

int countOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

}  // namespace

TEST_F(BoardScenario, PopsSoundAndShowTheirHint) {
    bank()->setIsDoubleClick(true);
    reachPlay();
    harness->runSeconds(0.5f);
    std::vector<std::string> rows(10, "YYYYYYYYYY");
    rows[9] = "RRRRRGBGBG";
    // Row 1 has a red in column 5, but it touches the five reds of the bottom row only diagonally,
    // so it stays out of their group: 5 cells score 5 * 5 * 5 = 125.
    rows[8] = "GBGBGRGBRB";
    paint(rows);
    harness->clearAudioRecord();
    tapPlace(0, 0);
    EXPECT_EQ(countOf(harness->effectsPlayed(), "select.mp3"), 1);
    EXPECT_NE(screen()->getHintLabel()->getString().find("5"), std::string::npos);
    EXPECT_NE(screen()->getHintLabel()->getString().find("125"), std::string::npos);
    EXPECT_NE(screen()->getHintLabel()->getString().find("25"), std::string::npos);
    harness->clearAudioRecord();
    // In two-tap mode this second tap on the selected group pops it, from a different cell than
    // the one that selected it.
    tapPlace(0, 2);
    harness->runSeconds(1.0f);
    // Five bursts, each a little higher than the one before.
    std::vector<float> pitches;
    for (const engine::AudioRecordEntry& entry : harness->audioRecord()) {
        if (entry.kind == engine::AudioRecordEntry::Kind::EffectPlayed &&
            entry.path.find("clearpop") != std::string::npos) {
            pitches.push_back(entry.pitch);
        }
    }
    ASSERT_EQ(pitches.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The fifth burst, i = 4, is expected at 0.8 + 0.4 = 1.2.
        EXPECT_NEAR(pitches[i], 0.8f + 0.1f * i, 1e-4);
    }
}

TEST_F(BoardScenario, TargetBadgeAndBonusReadOut) {
    reachPlay();
    std::vector<std::string> rows(10, "YYYYYYYYYY");
    // The three odd cells cannot pop, so the bonus falls from 2000 to 1820 as they leave.
    rows[9] = "RGBYYYYYYY";
    paint(rows);
    tapPlace(5, 5);
    // The badge comes when the rolling score passes the target, in the middle of the screen.
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsTargetCleared(); }, 60 * 10));
    EXPECT_GE(bank()->getScore(), 1000);
    harness->runFrames(1);
    EXPECT_LT(screen()->getClearText()->getPositionX(), 320);
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsHandledClear(); }, 60 * 20));
    harness->runFrames(1);
    EXPECT_EQ(screen()->getBonusLabel()->getOpacity(), 255);
    EXPECT_NE(screen()->getBonusLabel()->getString().find("2000"), std::string::npos);
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getBonus() == 1820; }, 60 * 2));
    harness->runFrames(1);
    EXPECT_NE(screen()->getBonusLabel()->getString().find("1820"), std::string::npos);
    EXPECT_TRUE(screen()->getScreenReady());
}
