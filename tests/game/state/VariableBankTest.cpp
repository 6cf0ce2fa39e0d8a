/*
 * Checks the game's saved progress: level targets, colour rates, coin masking, per-level bests,
 * and the three files they are kept in. A typical test changes the one shared bank, calls
 * saveInfoToFile() and then finishSaving(), and looks at the result through a reloaded bank or by
 * deciphering the variable file itself. Other tests write a file by hand, old, odd or damaged, and
 * check what loading makes of it. The bank, the settings and the autorelease pool are shared by
 * the whole process, so the fixture resets them around each test. The last test reads the files
 * with python3 and openssl, to hold the format to outside tools.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "TempWritableDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "state/CryptoAes.h"
#include "state/GameSettings.h"
#include "state/VariableBank.h"
#include "support/ReloadedBank.h"
#include "support/TestFiles.h"

namespace {

// Sets every field that the variable file loads to a value unlike its default.
void setEveryLoadedField(VariableBank* bank) {
    bank->setGameState(GameStatePlay);
    bank->setLevel(-17);
    bank->setLevelTargetScore(123456);
    // 0.375 is 3/8, exact in binary and in six decimals, so its saved text "0.375000" loses
    // nothing on the way back.
    bank->setLevelSameReplaceRate(0.375f);
    bank->setIsLevelInited(true);
    bank->setScore(-98765);
    bank->setUndoTimesAll(4);
    bank->setUndoTimes(-3);
    bank->setIsBomb(true);
    bank->setBombTimes(7);
    bank->setChangeColorTimes(8);
    bank->setColorTag(CellBlue);
    bank->setCoins(-42);
    bank->setCoinsWillAdd(11);
    bank->setScoreWillAdd(12);
    bank->setScoreLevel(13);
    bank->setBonus(-14);
    bank->setBestPopLevel(15);
    bank->setShowingLightIndex(16);
    // The largest int has to pass the range check on loading, which turns away numbers that are
    // too big.
    bank->setHighestScore(INT_MAX);
    bank->setEffectType(EffectFish3);
    // These two switches are on by default, so false is the value that shows they were loaded.
    bank->setIsPlaySounds(false);
    bank->setIsPlayMusic(false);
    bank->setIsPlayVibrate(true);
    bank->setIsHandledClear(true);
    bank->setAchievementType(17);
    bank->setIsTargetCleared(true);
    bank->setRoundyRemain(18);
    bank->setColorRemainLevel(19);
    bank->setBigWin(20);
    bank->setFromType(EnterRevive);
    bank->setEffectKeepTime(21);
    bank->setEffectKeepTimeNow(22);
    bank->setGenerateRow(23);
    bank->setScoreWillAddFrame(24);
    bank->setCoinWillAddFrame(25);
    bank->setScoreWillAddFrameNow(26);
    bank->setCoinWillAddFrameNow(27);
    bank->setSoundsVolume(0.25f);
    bank->setIsPlayingGame(true);
    bank->setIsDomobed(true);
    bank->setLaunchTimes(-123);
    bank->setIsRated(true);
    bank->setIsFirstTimeGame(false);
    bank->setIsBonusAdded(true);
    bank->setMaxLevel(31);
    bank->setCoinsLevel(32);
    bank->setIsChangeColor(true);
    bank->setNotEnoughCoin(33);
    bank->setSteps(34);
    bank->setIsToolUsed(true);
    bank->setDateSaved("2026-12-31");
    bank->setDateToday("");
    bank->setDateSavedNum(6);
    bank->setSpinTimes(2);
    bank->setIsDoubleClick(false);
    // Zero and a negative number are included because the list is saved as text joined by
    // underscores, here "12_0_-5".
    bank->coinsStepsLevel = {12, 0, -5};
    // An empty list is saved as empty text and must come back empty, not as a list holding one
    // zero.
    bank->scoreStepsLevel = {};
}

// Mirrors setEveryLoadedField() value for value, so a change to one needs the same change in the
// other. The checks are EXPECT, not ASSERT, so one run reports each field that differs.
void expectEveryLoadedField(const VariableBank* bank) {
    EXPECT_EQ(bank->getGameState(), GameStatePlay);
    EXPECT_EQ(bank->getLevel(), -17);
    EXPECT_EQ(bank->getLevelTargetScore(), 123456);
    EXPECT_FLOAT_EQ(bank->getLevelSameReplaceRate(), 0.375f);
    EXPECT_TRUE(bank->getIsLevelInited());
    EXPECT_EQ(bank->getScore(), -98765);
    EXPECT_EQ(bank->getUndoTimesAll(), 4);
    EXPECT_EQ(bank->getUndoTimes(), -3);
    EXPECT_TRUE(bank->getIsBomb());
    EXPECT_EQ(bank->getBombTimes(), 7);
    EXPECT_EQ(bank->getChangeColorTimes(), 8);
    EXPECT_EQ(bank->getColorTag(), CellBlue);
    EXPECT_EQ(bank->getCoins(), -42);
    EXPECT_EQ(bank->getCoinsWillAdd(), 11);
    EXPECT_EQ(bank->getScoreWillAdd(), 12);
    EXPECT_EQ(bank->getScoreLevel(), 13);
    EXPECT_EQ(bank->getBonus(), -14);
    EXPECT_EQ(bank->getBestPopLevel(), 15);
    EXPECT_EQ(bank->getShowingLightIndex(), 16);
    EXPECT_EQ(bank->getHighestScore(), INT_MAX);
    EXPECT_EQ(bank->getEffectType(), EffectFish3);
    EXPECT_FALSE(bank->getIsPlaySounds());
    EXPECT_FALSE(bank->getIsPlayMusic());
    EXPECT_TRUE(bank->getIsPlayVibrate());
    EXPECT_TRUE(bank->getIsHandledClear());
    EXPECT_EQ(bank->getAchievementType(), 17);
    EXPECT_TRUE(bank->getIsTargetCleared());
    EXPECT_EQ(bank->getRoundyRemain(), 18);
    EXPECT_EQ(bank->getColorRemainLevel(), 19);
    EXPECT_EQ(bank->getBigWin(), 20);
    EXPECT_EQ(bank->getFromType(), EnterRevive);
    EXPECT_EQ(bank->getEffectKeepTime(), 21);
    EXPECT_EQ(bank->getEffectKeepTimeNow(), 22);
    EXPECT_EQ(bank->getGenerateRow(), 23);
    EXPECT_EQ(bank->getScoreWillAddFrame(), 24);
    EXPECT_EQ(bank->getCoinWillAddFrame(), 25);
    EXPECT_EQ(bank->getScoreWillAddFrameNow(), 26);
    EXPECT_EQ(bank->getCoinWillAddFrameNow(), 27);
    EXPECT_FLOAT_EQ(bank->getSoundsVolume(), 0.25f);
    EXPECT_TRUE(bank->getIsPlayingGame());
    EXPECT_TRUE(bank->getIsDomobed());
    EXPECT_EQ(bank->getLaunchTimes(), -123);
    EXPECT_TRUE(bank->getIsRated());
    EXPECT_FALSE(bank->getIsFirstTimeGame());
    EXPECT_TRUE(bank->getIsBonusAdded());
    EXPECT_EQ(bank->getMaxLevel(), 31);
    EXPECT_EQ(bank->getCoinsLevel(), 32);
    EXPECT_TRUE(bank->getIsChangeColor());
    EXPECT_EQ(bank->getNotEnoughCoin(), 33);
    EXPECT_EQ(bank->getSteps(), 34);
    EXPECT_TRUE(bank->getIsToolUsed());
    EXPECT_EQ(bank->getDateSaved(), "2026-12-31");
    EXPECT_EQ(bank->getDateToday(), "");
    EXPECT_EQ(bank->getDateSavedNum(), 6);
    EXPECT_EQ(bank->getSpinTimes(), 2);
    EXPECT_FALSE(bank->getIsDoubleClick());
    EXPECT_EQ(bank->coinsStepsLevel, (std::vector<int>{12, 0, -5}));
    EXPECT_TRUE(bank->scoreStepsLevel.empty());
}

// Checks a sample of the fields, among them those whose default is not zero, empty or off:
// maxLevel starts at 1, the volume at 1.0, and the sound, music, double-click and first-time flags
// at true. A loader that merely zeroed the fields would fail here.
void expectDefaults(const VariableBank* bank) {
    EXPECT_EQ(bank->getCoins(), 0);
    EXPECT_EQ(bank->getScore(), 0);
    EXPECT_EQ(bank->getLevel(), 0);
    EXPECT_EQ(bank->getMaxLevel(), 1);
    EXPECT_TRUE(bank->getIsPlaySounds());
    EXPECT_TRUE(bank->getIsPlayMusic());
    EXPECT_FLOAT_EQ(bank->getSoundsVolume(), 1.0f);
    EXPECT_TRUE(bank->getIsDoubleClick());
    EXPECT_TRUE(bank->getIsFirstTimeGame());
    EXPECT_EQ(bank->getColorTag(), CellNone);
    EXPECT_EQ(bank->getEffectType(), EffectNone);
    EXPECT_EQ(bank->getFromType(), EnterNewGame);
    EXPECT_EQ(bank->getGameState(), GameStateNone);
    EXPECT_EQ(bank->getDateSaved(), "");
}

void expectEmptyLevelMaps(const VariableBank* bank) {
    EXPECT_EQ(bank->getLevelScores()->count(), 0u);
    EXPECT_EQ(bank->getLevelStars()->count(), 0u);
}

// Whatever a damaged level file deciphers to stays within the cipher's bound.
void expectBoundedLevelMaps(const VariableBank* bank) {
    for (const engine::Dictionary* map : {bank->getLevelScores(), bank->getLevelStars()}) {
        for (const engine::Dictionary::Entry& entry : *map) {
            EXPECT_LE(entry.key.size(), 1008u);
            // The cast is unchecked, so it relies on loading having put nothing but strings in the
            // maps, even from a file whose values are a nested dict and array.
            EXPECT_LE(static_cast<const engine::String*>(entry.value.get())->length(), 1008u);
        }
    }
}

using testfiles::readText;
using testfiles::writeText;

// Runs a shell command line built by the test itself and returns its standard output.
std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string output;
    // Standard error is not captured and goes wherever the test's own does. If the pipe cannot be
    // opened, the result is empty and the status is left untouched, which is why callers start it
    // at -1 rather than 0.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        // Appending by count keeps zero bytes, which the deciphered text contains; treating the
        // buffer as a C string would cut the output at the first one.
        output.append(buffer, n);
    }
    // pclose() waits for the command to end and returns its wait status. Zero means success, but
    // another value is not the plain exit code: an exit code of 1 usually shows up as 256.
    const int result = ::pclose(pipe);
    if (status) {
        *status = result;
    }
    return output;
}

std::string hex(const std::string& bytes) {
    std::string text;
    // Room for two hex digits and the closing NUL.
    char pair[3];
    // The unsigned type matters: as a negative char, byte 0x80 would widen to ffffff80, and the
    // three-byte buffer would cut that to "ff" instead of "80".
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        text += pair;
    }
    return text;
}

// Gives each test a fresh start. SetUp() prepares the base class first, then puts the settings
// back to their defaults and drops the bank, so that the next sharedBank() call builds a new one.
class VariableBankTest : public TempWritableDir {
protected:
    void SetUp() override {
        TempWritableDir::SetUp();
        GameSettings::shared().resetToDefaults();
        VariableBank::destroyBank();
    }
    void TearDown() override {
        // The bank goes first, then the pooled objects that the test created, and the base class
        // is taken down last, the reverse of the order in SetUp().
        VariableBank::destroyBank();
        engine::AutoreleasePool::shared().drain();
        TempWritableDir::TearDown();
    }

    // The variable file deciphered into plain keys and texts.
    engine::Dictionary* readPlainVariableFile() {
        // Reads the disk anew on each call, so it shows what was last written and not what the
        // bank holds in memory. After a save, call finishSaving() before this.
        return CommonFunction::decryptDictionary(
            engine::Dictionary::createWithContentsOfFile(path(VariableBank::kVariableFileName)));
    }
    void writePlainVariableFile(engine::Dictionary* plain) {
        // ASSERT_TRUE leaves just this helper, which must return void for it to compile. The
        // calling test is marked as failed but carries on.
        ASSERT_TRUE(
            CommonFunction::encryptDictionary(plain)->writeToFile(path(VariableBank::kVariableFileName)));
    }
};

}  // namespace

// Uses no fixture, so it drops the shared bank itself before and after use.
TEST(VariableBankRulesTest, TargetScoresFollowTheLevelTable) {
    // The pairs around 60, 100 and 130 catch a boundary moved by one. The listed scores rise by
    // 4000 a level from 10 to 60, by 3000 from 61 to 100 and by 2000 from 101 to 130. Levels 0 and
    // -1 lie on the same line as 131, 14000 + 3000 * level: 131 gives 14000 + 393000 = 407000, and
    // -1 gives 11000.
    const std::pair<int, int> targets[] = {
        {1, 1000},     {2, 3000},     {3, 6000},     {4, 8000},     {5, 10000},   {6, 13000},
        {7, 15000},    {8, 17000},    {9, 20000},    {10, 24000},   {60, 224000}, {61, 227000},
        {100, 344000}, {101, 346000}, {130, 404000}, {131, 407000}, {0, 14000},   {-1, 11000},
    };
    for (const auto& [level, target] : targets) {
        EXPECT_EQ(VariableBank::targetScoreForLevel(level), target) << "level " << level;
    }
    VariableBank::destroyBank();
    VariableBank* bank = VariableBank::sharedBank();
    // resetLevelTargetScore() takes no argument and works from the bank's current level, so the
    // level has to be set first.
    bank->setLevel(9);
    bank->resetLevelTargetScore();
    EXPECT_EQ(bank->getLevelTargetScore(), 20000);
    VariableBank::destroyBank();
}

TEST(VariableBankRulesTest, ColourShapingRatesFollowTheLevelFormula) {
    // Each band is checked at its first and last level. Up to 49 the values follow (level - 5) *
    // 0.006, so level 1 gives -0.024 and level 49 gives 44 * 0.006 = 0.264. The bands from 50, 100
    // and 150 start at 0.3, 0.5 and 0.6 and rise by 0.004, 0.002 and 0.001 a level: 99 gives 0.3 +
    // 49 * 0.004 = 0.496. From 200 on the rate is 0.
    const std::pair<int, float> rates[] = {
        {1, -0.024f}, {5, 0.0f},     {6, 0.006f}, {49, 0.264f},  {50, 0.3f},  {99, 0.496f},
        {100, 0.5f},  {149, 0.598f}, {150, 0.6f}, {199, 0.649f}, {200, 0.0f}, {1000, 0.0f},
    };
    for (const auto& [level, rate] : rates) {
        EXPECT_FLOAT_EQ(VariableBank::sameReplaceRateForLevel(level), rate) << "level " << level;
    }
    // Single-precision product plus double addend, stored as float: exactly this value, not merely close.
    EXPECT_EQ(VariableBank::sameReplaceRateForLevel(199), static_cast<float>(0.6 + 49.0f * 0.001f));
}

TEST_F(VariableBankTest, FreshBankHoldsTheDefaultsAndPassesAtTheExactTarget) {
    VariableBank* bank = VariableBank::sharedBank();
    expectDefaults(bank);
    expectEmptyLevelMaps(bank);
    bank->setLevel(3);
    bank->resetLevelTargetScore();
    // The target of level 3 is 6000, so 5999 is one short and addScore(1) meets it exactly.
    // Passing therefore means reaching the target, not exceeding it.
    bank->setScore(5999);
    EXPECT_FALSE(bank->isPassedLevel());
    bank->addScore(1);
    EXPECT_TRUE(bank->isPassedLevel());
    EXPECT_TRUE(bank->isHitteTarget());
}

TEST_F(VariableBankTest, CoinsAndScoreAreMaskedInTheFile) {
    const int mask = GameSettings::shared().getValueMask();
    // With a mask of zero the XOR would change nothing, and the file checks below would pass even
    // if no masking took place.
    ASSERT_NE(mask, 0);
    VariableBank* bank = VariableBank::sharedBank();
    // XOR works bit by bit and cannot overflow, so both ends of the int range must survive. Zero
    // is stored as the mask itself, and -1 as the mask with its bits inverted.
    for (int value : {0, 1, -1, -500, INT_MIN, INT_MAX}) {
        bank->setCoins(value);
        bank->setScore(value);
        EXPECT_EQ(bank->getCoins(), value);
        EXPECT_EQ(bank->getScore(), value);
        bank->saveInfoToFile();
        // The file may be read once finishSaving() has returned; before that it could still hold
        // the value of the previous round.
        bank->finishSaving();
        engine::Dictionary* plain = readPlainVariableFile();
        // The getters above return the true value while the file holds value ^ mask in decimal.
        // Applying the same XOR again gives the value back.
        EXPECT_EQ(plain->valueForKey("coins")->getString(), std::to_string(value ^ mask));
        EXPECT_EQ(plain->valueForKey("score")->getString(), std::to_string(value ^ mask));
    }
    bank->setCoins(100);
    EXPECT_FALSE(bank->chargeCoins(130)) << "a charge the balance does not cover takes nothing";
    EXPECT_EQ(bank->getCoins(), 100);
}

TEST_F(VariableBankTest, BestScoreAndStarsPerLevel) {
    VariableBank* bank = VariableBank::sharedBank();
    // The setters for best score and stars take no level and record under the current one, here 4.
    bank->setLevel(4);
    bank->setBestScoreInLevel(8800);
    bank->setBestStarsInLevel(3);
    bank->setBestScoreInLevel(9100);
    // Level 0 stands for the current level, so 0 and 4 give the same answer. The second score has
    // replaced 8800, and level 7, which has no entry, reads as 0.
    EXPECT_EQ(bank->getBestScoreInLevel(0), 9100);
    EXPECT_EQ(bank->getBestScoreInLevel(4), 9100);
    EXPECT_EQ(bank->getBestStarsInLevel(0), 3);
    EXPECT_EQ(bank->getBestScoreInLevel(7), 0);
    // An entry's key is "level_score_" followed by the level number, and its value is decimal
    // text.
    EXPECT_EQ(bank->getLevelScores()->valueForKey("level_score_4")->getString(), "9100");
}

TEST_F(VariableBankTest, SaveThenLoadGivesBackEveryLoadedField) {
    VariableBank* bank = VariableBank::sharedBank();
    setEveryLoadedField(bank);
    // Best results are recorded under the current level, so the level is switched to 2 for them
    // and then put back to -17, the value that expectEveryLoadedField() expects.
    bank->setLevel(2);
    bank->setBestScoreInLevel(4500);
    bank->setBestStarsInLevel(2);
    bank->setLevel(-17);
    bank->saveInfoToFile();
    bank->finishSaving();

    // The pointer is taken again so that the checks below read the reloaded bank and not the one
    // that was saved.
    bank = reloadedBank();
    expectEveryLoadedField(bank);
    EXPECT_EQ(bank->getBestScoreInLevel(2), 4500);
    EXPECT_EQ(bank->getBestStarsInLevel(2), 2);
    EXPECT_EQ(readPlainVariableFile()->valueForKey("coinsStepsLevel")->getString(), "12_0_-5");
    EXPECT_EQ(readPlainVariableFile()->valueForKey("scoreStepsLevel")->getString(), "");
    // Floats are written with six decimals.
    EXPECT_EQ(readPlainVariableFile()->valueForKey("levelSameReplaceRate")->getString(), "0.375000");
    EXPECT_EQ(readPlainVariableFile()->count(), 60u);  // every key of the table and the pop-up snapshot stamp
}

// The variable file's keys by their names, in the order they are written; files of older and later
// builds are read by these names.
TEST_F(VariableBankTest, TheVariableFileHoldsEveryKeyByItsNameInOrder) {
    // These 59 names and the snapshot stamp make up the 60 entries counted in the tests. A new
    // saved key has to be added here at its place in the order, and both counts of 60 must change
    // with it.
    const std::vector<std::string> names = {"gameState",
                                            "level",
                                            "levelTargetScore",
                                            "levelSameReplaceRate",
                                            "isLevelInited",
                                            "score",
                                            "undoTimesAll",
                                            "undoTimes",
                                            "isBomb",
                                            "bombTimes",
                                            "changeColorTimes",
                                            "colorTag",
                                            "coins",
                                            "coinsWillAdd",
                                            "scoreWillAdd",
                                            "scoreLevel",
                                            "bonus",
                                            "bestPopLevel",
                                            "showingLightIndex",
                                            "highestScore",
                                            "effectType",
                                            "fallControlKeepTime",
                                            "isPlaySounds",
                                            "isPlayMusic",
                                            "isPlayVibrate",
                                            "isHandledClear",
                                            "achievementType",
                                            "isTargetCleared",
                                            "roundyRemain",
                                            "colorRemainLevel",
                                            "bigWin",
                                            "fromType",
                                            "effectKeepTime",
                                            "effectKeepTimeNow",
                                            "generateRow",
                                            "scoreWillAddFrame",
                                            "coinWillAddFrame",
                                            "scoreWillAddFrameNow",
                                            "coinWillAddFrameNow",
                                            "soundsVolume",
                                            "isPlayingGame",
                                            "isDomobed",
                                            "launchTimes",
                                            "isRated",
                                            "isFirstTimeGame",
                                            "isBonusAdded",
                                            "maxLevel",
                                            "coinsLevel",
                                            "isChangeColor",
                                            "notEnoughCoin",
                                            "steps",
                                            "isToolUsed",
                                            "dateSaved",
                                            "dateToday",
                                            "dateSavedNum",
                                            "spinTimes",
                                            "isDoubleClick",
                                            "coinsStepsLevel",
                                            "scoreStepsLevel"};
    VariableBank::sharedBank()->saveInfoToFile();
    VariableBank::sharedBank()->finishSaving();
    std::vector<std::string> written;
    for (const std::string& key : readPlainVariableFile()->allKeys()) {
        // Keys outside the list, such as the snapshot stamp, are passed over. A missing, renamed
        // or reordered key still makes the comparison fail, while an extra key shows up in the
        // count of 60 in the save and load test.
        if (std::find(names.begin(), names.end(), key) != names.end()) {
            written.push_back(key);
        }
    }
    EXPECT_EQ(written, names);
}

TEST_F(VariableBankTest, FallControlKeepTimeIsWrittenButNotLoaded) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setFallControlKeepTime(2.5f);
    bank->saveInfoToFile();
    bank->finishSaving();
    EXPECT_EQ(readPlainVariableFile()->valueForKey("fallControlKeepTime")->getString(), "2.500000");
    // Changed after the save so that the two outcomes differ: 2.5 would mean that the key was
    // loaded, 0.75 that it was left alone. This is also why setEveryLoadedField() does not set
    // this field.
    bank->setFallControlKeepTime(0.75f);
    bank->resetInfoFromFile();
    EXPECT_FLOAT_EQ(bank->getFallControlKeepTime(), 0.75f);
}

TEST_F(VariableBankTest, OlderFileWithoutNewerKeysLeavesThoseFields) {
    // Holds two keys only, so each other field has nothing in the file to load from.
    engine::Dictionary* plain = engine::Dictionary::create();
    plain->setObject(engine::String::create("12"), "level");
    plain->setObject(engine::String::create("0"), "isPlayMusic");
    writePlainVariableFile(plain);

    VariableBank* bank = VariableBank::sharedBank();
    // Set before loading so that a kept value can be told from one put back to its default.
    // isDoubleClick, for instance, is true by default and must stay false here.
    bank->setIsToolUsed(true);
    bank->setDateSaved("2026-01-02");
    bank->setDateToday("2026-01-03");
    bank->setDateSavedNum(4);
    bank->setSpinTimes(5);
    bank->setIsDoubleClick(false);
    bank->setIsDomobed(true);
    bank->resetInfoFromFile();

    EXPECT_EQ(bank->getLevel(), 12);
    EXPECT_FALSE(bank->getIsPlayMusic());
    EXPECT_TRUE(bank->getIsToolUsed());
    EXPECT_EQ(bank->getDateSaved(), "2026-01-02");
    EXPECT_EQ(bank->getDateToday(), "2026-01-03");
    EXPECT_EQ(bank->getDateSavedNum(), 4);
    EXPECT_EQ(bank->getSpinTimes(), 5);
    EXPECT_FALSE(bank->getIsDoubleClick());
    EXPECT_TRUE(bank->getIsDomobed());
}

TEST_F(VariableBankTest, PlainFormsAreReadByTheirRules) {
    struct Case {
        const char* key;
        const char* text;
    };
    engine::Dictionary* plain = engine::Dictionary::create();
    // Numbers are read as far as they go, so "42abc" gives 42, "0.5x" gives 0.5 and "junk" gives
    // 0. For flags, "0" and empty text mean false, while "yes" means true.
    for (const Case& c :
         {Case{"level", "42abc"}, Case{"steps", "junk"}, Case{"isBomb", "0"}, Case{"isRated", "yes"},
          Case{"isPlaySounds", ""}, Case{"soundsVolume", "0.5x"}, Case{"maxLevel", "99999999999999"},
          Case{"scoreStepsLevel", "3__-2"}, Case{"colorTag", "999"}, Case{"effectType", "-1"},
          Case{"fromType", "0"}, Case{"gameState", "4"}}) {
        plain->setObject(engine::String::create(c.text), c.key);
    }
    writePlainVariableFile(plain);
    VariableBank* bank = VariableBank::sharedBank();
    // Values other than 0 and false, so that the checks below prove the load overwrote them:
    // unreadable number text stores 0 and does not keep the 9.
    bank->setSteps(9);
    bank->setIsBomb(true);
    bank->resetInfoFromFile();
    EXPECT_EQ(bank->getLevel(), 42);
    EXPECT_EQ(bank->getSteps(), 0);
    EXPECT_FALSE(bank->getIsBomb());
    EXPECT_TRUE(bank->getIsRated());
    EXPECT_FALSE(bank->getIsPlaySounds());
    EXPECT_FLOAT_EQ(bank->getSoundsVolume(), 0.5f);
    // A level beyond any the game can reach is out of range: the field keeps its value.
    EXPECT_EQ(bank->getMaxLevel(), 1);
    // The empty part between two underscores counts as 0 and keeps its place, so "3__-2" gives
    // three numbers. Wholly empty text gives no numbers at all.
    EXPECT_EQ(bank->scoreStepsLevel, (std::vector<int>{3, 0, -2}));
    // Numbers that name no colour, effect or entry leave those fields alone.
    EXPECT_EQ(bank->getColorTag(), CellNone);
    EXPECT_EQ(bank->getEffectType(), EffectNone);
    EXPECT_EQ(bank->getFromType(), EnterNewGame);
    EXPECT_EQ(bank->getGameState(), GameStateWon);
}

TEST_F(VariableBankTest, NoFilesKeepsTheDefaultsAndSkipsTheLevelFiles) {
    // A valid level score file is put in place without a variable file. Loading must leave it
    // unread, so the 500 may not appear in the level maps.
    engine::Dictionary* scores = engine::Dictionary::create();
    scores->setObject(engine::String::create("500"), "level_score_1");
    ASSERT_TRUE(
        CommonFunction::encryptDictionary(scores)->writeToFile(path(VariableBank::kLevelScoreFileName)));
    VariableBank* bank = VariableBank::sharedBank();
    bank->resetInfoFromFile();
    expectDefaults(bank);
    expectEmptyLevelMaps(bank);
}

TEST_F(VariableBankTest, DamagedFilesKeepTheDefaults) {
    // A real save supplies the text that is cut in half below, so the truncated case starts out
    // like a proper file.
    const std::string valid = [&] {
        VariableBank::sharedBank()->saveInfoToFile();
        VariableBank::sharedBank()->finishSaving();
        return readText(path(VariableBank::kVariableFileName));
    }();
    // A well-formed property list whose key and value are enciphered with a different key, so it
    // parses as XML but does not decipher to a "level" entry.
    engine::Dictionary* foreignKey = engine::Dictionary::create();
    foreignKey->setObject(engine::String::create(CryptoAes::encodeAES("9", "AnotherKey123456")),
                          CryptoAes::encodeAES("level", "AnotherKey123456"));
    std::string foreignXml;
    ASSERT_TRUE(engine::PropertyList::serialize(foreignKey, foreignXml));
    std::string hugeXml;
    engine::Dictionary* huge = engine::Dictionary::create();
    // One entry has an oversized value under a known key, the other an oversized key with a good
    // value. Both long texts are well-formed Base64 for whole 16-byte blocks: 3 MiB of Q decodes
    // to 2359296 bytes, or 147456 blocks. Neither their letters nor their length gives a reason to
    // reject them, so their size is what is tested.
    huge->setObject(engine::String::create(std::string(3 * 1024 * 1024, 'Q')),
                    CryptoAes::encodeAES("level", GameSettings::shared().getFileCipherKey()));
    huge->setObject(
        engine::String::create(CryptoAes::encodeAES("4", GameSettings::shared().getFileCipherKey())),
        std::string(2 * 1024 * 1024, 'Z'));
    ASSERT_TRUE(engine::PropertyList::serialize(huge, hugeXml));

    // The count of 17 for the junk text takes in the literal's closing NUL, so that file also
    // contains a zero byte. The file that is not enciphered is a readable property list, yet its 5
    // and 77 must not reach the level or the coins.
    const std::pair<const char*, std::string> files[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"not XML", std::string("\x01\x02 binary junk \xff", 17)},
        {"empty", ""},
        {"not enciphered",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>level</key><string>5</string>"
         "<key>coins</key><string>77</string></dict></plist>"},
        {"another key", foreignXml},
        {"megabyte values", hugeXml},
        {"nested values",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><dict/><key>b</key><array/></dict>"
         "</plist>"},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        // The same content goes into all three files, so the loading of the level files is tried
        // as well as that of the variable file.
        for (const char* file : {VariableBank::kVariableFileName, VariableBank::kLevelScoreFileName,
                                 VariableBank::kLevelStarsFileName}) {
            writeText(path(file), content);
        }
        VariableBank* bank = reloadedBank();
        expectDefaults(bank);
        // The maps are held to a size bound and not to being empty, because damaged text may still
        // decipher to some junk entry.
        expectBoundedLevelMaps(bank);
        // Frees the objects of this round, some of them megabytes large, before the next. The file
        // contents are plain strings, so they outlast the drain.
        engine::AutoreleasePool::shared().drain();
    }
}

TEST_F(VariableBankTest, FailedSaveLeavesThePreviousFilesWhole) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(700);
    bank->setLevel(3);
    bank->setBestScoreInLevel(3300);
    bank->saveInfoToFile();
    bank->finishSaving();
    const std::string before = readText(path(VariableBank::kVariableFileName));

    // Makes the save fail at each stage in turn, from creating the temporary file to renaming it
    // over the old one.
    for (auto step : {engine::FileUtils::WriteStep::CreateTemporary, engine::FileUtils::WriteStep::Write,
                      engine::FileUtils::WriteStep::Sync, engine::FileUtils::WriteStep::Rename}) {
        engine::FileUtils::getInstance()->setWriteFailureForTesting(step);
        // The new values differ from the saved 700 and 3300, so anything that reached the disk
        // would show.
        bank->setCoins(1);
        bank->setBestScoreInLevel(1);
        bank->saveInfoToFile();
        bank->finishSaving();
        // Cleared after finishSaving(), so that the whole save runs with the failure in force, and
        // before anything else is written, since the setting would otherwise stay on for later
        // saves.
        engine::FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
        EXPECT_EQ(readText(path(VariableBank::kVariableFileName)), before);
    }
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << "no temporary file may be left behind: " << entry.path();
    }
    // The variable file was compared byte for byte above. The level score file is checked here,
    // through the 3300 that must still be recorded for level 3.
    bank = reloadedBank();
    EXPECT_EQ(bank->getCoins(), 700);
    EXPECT_EQ(bank->getBestScoreInLevel(3), 3300);
}

// The files must be standard property lists, and the cipher text the one the openssl command reads.
TEST_F(VariableBankTest, FilesAreReadByPlistlibAndDecipheredByOpenssl) {
    // A nonzero result from std::system() means the tool did not run properly, and the test is
    // then skipped instead of failing.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0 ||
        std::system("openssl version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 or openssl is not installed";
    }
    VariableBank* bank = VariableBank::sharedBank();
    bank->setLevel(37);
    bank->setBestScoreInLevel(123);
    bank->setBestStarsInLevel(3);
    bank->saveInfoToFile();
    bank->finishSaving();

    const std::string key = GameSettings::shared().getFileCipherKey();
    // The lookup works because the same text and key always encipher to the same result, so this
    // string matches the key stored in the file.
    const std::string levelKey = CryptoAes::encodeAES("level", key);
    const std::string script = std::string(REEF_SOURCE_DIR) + "/tests/game/state/plist_value.py";
    for (const char* file : {VariableBank::kVariableFileName, VariableBank::kLevelScoreFileName,
                             VariableBank::kLevelStarsFileName}) {
        int status = -1;
        const std::string count = runCommand("python3 " + script + " count " + path(file), &status);
        EXPECT_EQ(status, 0) << file;
        // Each level file holds one entry, the score or the stars of level 37. The name is wrapped
        // in a std::string so that the texts are compared and not the pointers.
        EXPECT_EQ(std::stoi(count), file == std::string(VariableBank::kVariableFileName) ? 60 : 1) << file;
    }

    // plistlib finds the entry under the enciphered key, Base64-decodes its value and writes the bytes;
    // openssl deciphers them with the configured key as key and vector.
    writeText(path("key.txt"), levelKey);
    int status = -1;
    runCommand("python3 " + script + " value " + path(VariableBank::kVariableFileName) + " " +
                   path("key.txt") + " " + path("value.bin"),
               &status);
    ASSERT_EQ(status, 0);
    // With -nopad, openssl returns the block as it is. The text is filled up with zero bytes,
    // which openssl's usual padding check would reject.
    const std::string deciphered = runCommand("openssl enc -d -aes-128-cbc -K " + hex(key) + " -iv " +
                                                  hex(key) + " -nopad -in " + path("value.bin"),
                                              &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(deciphered.size(), 16u);
    // "37" takes 2 bytes of the 16-byte block and zeros fill the other 14. They are built with an
    // explicit count because a literal would end at the first zero.
    EXPECT_EQ(deciphered, std::string("37") + std::string(14, '\0'));
}
