#include "state/VariableBank.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <pystring/pystring.h>

#include "Common/CommonFunction.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "state/GameSettings.h"

const char* const VariableBank::kVariableFileName = "variable_info_file.plist";
const char* const VariableBank::kLevelScoreFileName = "levelscore_info_file.plist";
const char* const VariableBank::kLevelStarsFileName = "levelstars_info_file.plist";

namespace {

VariableBank* sharedInstance = nullptr;

// The plain value forms of the progress file.
std::string formatInt(int value) {
    return std::to_string(value);
}

std::string formatBool(bool value) {
    return value ? "true" : "false";
}

std::string formatFloat(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::string formatIntList(const std::vector<int>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += '_';
        }
        text += std::to_string(values[i]);
    }
    return text;
}

// The leading decimal integer of `text`, held to the int range; 0 when there is none.
int parseInt(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool parseBool(const std::string& text) {
    return !(text.empty() || text == "false" || text == "0");
}

// The leading decimal number of `text`; 0 when there is none or it is not finite.
float parseFloat(const std::string& text) {
    const float value = std::strtof(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

std::vector<int> parseIntList(const std::string& text) {
    std::vector<int> values;
    if (text.empty()) {
        return values;
    }
    std::vector<std::string> pieces;
    pystring::split(text, pieces, "_");
    values.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        values.push_back(parseInt(piece));
    }
    return values;
}

std::string writablePathOf(const char* name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

}  // namespace

struct VariableBank::FileEntry {
    const char* key;
    std::string (*write)(const VariableBank& bank);
    // Null for a key that is written but never loaded.
    void (*read)(VariableBank& bank, const std::string& text);
};

// One entry per key: the accessor pair it goes through and its plain form.
#define REEF_INT_ENTRY(key, Name)                                                               \
    {                                                                                           \
        key, [](const VariableBank& bank) { return formatInt(bank.get##Name()); },              \
            [](VariableBank& bank, const std::string& text) { bank.set##Name(parseInt(text)); } \
    }
// A number outside the enumeration's values (a damaged or foreign file) leaves the field as it is.
#define REEF_ENUM_ENTRY(key, Name, Type, lowest, highest)                                            \
    {                                                                                                \
        key, [](const VariableBank& bank) { return formatInt(static_cast<int>(bank.get##Name())); }, \
            [](VariableBank& bank, const std::string& text) {                                        \
                const int value = parseInt(text);                                                    \
                if (value >= (lowest) && value <= (highest)) {                                       \
                    bank.set##Name(static_cast<Type>(value));                                        \
                }                                                                                    \
            }                                                                                        \
    }
#define REEF_BOOL_ENTRY(key, Name)                                                               \
    {                                                                                            \
        key, [](const VariableBank& bank) { return formatBool(bank.get##Name()); },              \
            [](VariableBank& bank, const std::string& text) { bank.set##Name(parseBool(text)); } \
    }
#define REEF_FLOAT_ENTRY(key, Name)                                                               \
    {                                                                                             \
        key, [](const VariableBank& bank) { return formatFloat(bank.get##Name()); },              \
            [](VariableBank& bank, const std::string& text) { bank.set##Name(parseFloat(text)); } \
    }
#define REEF_TEXT_ENTRY(key, Name)                                                    \
    {                                                                                 \
        key, [](const VariableBank& bank) { return bank.get##Name(); },               \
            [](VariableBank& bank, const std::string& text) { bank.set##Name(text); } \
    }

const std::vector<VariableBank::FileEntry>& VariableBank::fileEntries() {
    static const std::vector<FileEntry> entries = {
        REEF_ENUM_ENTRY("gameState", GameState, GameState, GameStateNone, GameStateWon),
        REEF_INT_ENTRY("level", Level),
        REEF_INT_ENTRY("levelTargetScore", LevelTargetScore),
        REEF_FLOAT_ENTRY("levelSameReplaceRate", LevelSameReplaceRate),
        REEF_BOOL_ENTRY("isLevelInited", IsLevelInited),
        // Coins and score go to the file in their masked form, as they are held.
        {"score", [](const VariableBank& bank) { return formatInt(bank.score_); },
         [](VariableBank& bank, const std::string& text) { bank.score_ = parseInt(text); }},
        REEF_INT_ENTRY("undoTimesAll", UndoTimesAll),
        REEF_INT_ENTRY("undoTimes", UndoTimes),
        REEF_BOOL_ENTRY("isBomb", IsBomb),
        REEF_INT_ENTRY("bombTimes", BombTimes),
        REEF_INT_ENTRY("changeColorTimes", ChangeColorTimes),
        REEF_ENUM_ENTRY("colorTag", ColorTag, CellType, CellYellow, CellNone),
        {"coins", [](const VariableBank& bank) { return formatInt(bank.coins_); },
         [](VariableBank& bank, const std::string& text) { bank.coins_ = parseInt(text); }},
        REEF_INT_ENTRY("coinsWillAdd", CoinsWillAdd),
        REEF_INT_ENTRY("scoreWillAdd", ScoreWillAdd),
        REEF_INT_ENTRY("scoreLevel", ScoreLevel),
        REEF_INT_ENTRY("bonus", Bonus),
        REEF_INT_ENTRY("bestPopLevel", BestPopLevel),
        REEF_INT_ENTRY("showingLightIndex", ShowingLightIndex),
        REEF_INT_ENTRY("highestScore", HighestScore),
        REEF_ENUM_ENTRY("effectType", EffectType, EffectType, EffectFish1, EffectNone),
        // Written for older builds that read it; a board being built never resumes mid-drop.
        {"fallControlKeepTime",
         [](const VariableBank& bank) { return formatFloat(bank.getFallControlKeepTime()); }, nullptr},
        REEF_BOOL_ENTRY("isPlaySounds", IsPlaySounds),
        REEF_BOOL_ENTRY("isPlayMusic", IsPlayMusic),
        REEF_BOOL_ENTRY("isPlayVibrate", IsPlayVibrate),
        REEF_BOOL_ENTRY("isHandledClear", IsHandledClear),
        REEF_INT_ENTRY("achievementType", AchievementType),
        REEF_BOOL_ENTRY("isTargetCleared", IsTargetCleared),
        REEF_INT_ENTRY("roundyRemain", RoundyRemain),
        REEF_INT_ENTRY("colorRemainLevel", ColorRemainLevel),
        REEF_INT_ENTRY("bigWin", BigWin),
        REEF_ENUM_ENTRY("fromType", FromType, EnterType, EnterNewGame, EnterResume),
        REEF_INT_ENTRY("effectKeepTime", EffectKeepTime),
        REEF_INT_ENTRY("effectKeepTimeNow", EffectKeepTimeNow),
        REEF_INT_ENTRY("generateRow", GenerateRow),
        REEF_INT_ENTRY("scoreWillAddFrame", ScoreWillAddFrame),
        REEF_INT_ENTRY("coinWillAddFrame", CoinWillAddFrame),
        REEF_INT_ENTRY("scoreWillAddFrameNow", ScoreWillAddFrameNow),
        REEF_INT_ENTRY("coinWillAddFrameNow", CoinWillAddFrameNow),
        REEF_FLOAT_ENTRY("soundsVolume", SoundsVolume),
        REEF_BOOL_ENTRY("isPlayingGame", IsPlayingGame),
        REEF_BOOL_ENTRY("isDomobed", IsDomobed),
        REEF_INT_ENTRY("launchTimes", LaunchTimes),
        REEF_BOOL_ENTRY("isRated", IsRated),
        REEF_BOOL_ENTRY("isFirstTimeGame", IsFirstTimeGame),
        REEF_BOOL_ENTRY("isBonusAdded", IsBonusAdded),
        REEF_INT_ENTRY("maxLevel", MaxLevel),
        REEF_INT_ENTRY("coinsLevel", CoinsLevel),
        REEF_BOOL_ENTRY("isChangeColor", IsChangeColor),
        REEF_INT_ENTRY("notEnoughCoin", NotEnoughCoin),
        REEF_INT_ENTRY("steps", Steps),
        REEF_BOOL_ENTRY("isToolUsed", IsToolUsed),
        REEF_TEXT_ENTRY("dateSaved", DateSaved),
        REEF_TEXT_ENTRY("dateToday", DateToday),
        REEF_INT_ENTRY("dateSavedNum", DateSavedNum),
        REEF_INT_ENTRY("spinTimes", SpinTimes),
        REEF_BOOL_ENTRY("isDoubleClick", IsDoubleClick),
        {"coinsStepsLevel", [](const VariableBank& bank) { return formatIntList(bank.coinsStepsLevel); },
         [](VariableBank& bank, const std::string& text) { bank.coinsStepsLevel = parseIntList(text); }},
        {"scoreStepsLevel", [](const VariableBank& bank) { return formatIntList(bank.scoreStepsLevel); },
         [](VariableBank& bank, const std::string& text) { bank.scoreStepsLevel = parseIntList(text); }},
    };
    return entries;
}

#undef REEF_INT_ENTRY
#undef REEF_ENUM_ENTRY
#undef REEF_BOOL_ENTRY
#undef REEF_FLOAT_ENTRY
#undef REEF_TEXT_ENTRY

VariableBank* VariableBank::sharedBank() {
    if (!sharedInstance) {
        sharedInstance = new VariableBank();
        sharedInstance->setDefaults();
    }
    return sharedInstance;
}

void VariableBank::destroyBank() {
    if (sharedInstance) {
        sharedInstance->release();
        sharedInstance = nullptr;
    }
}

VariableBank::VariableBank()
    : levelScores_(engine::Dictionary::create()),
      levelStars_(engine::Dictionary::create()),
      valueMask_(GameSettings::shared().getValueMask()) {}

void VariableBank::setDefaults() {
    setIsFirstTimeGame(true);
    setMaxLevel(1);
    setColorTag(CellNone);
    setEffectType(EffectNone);
    setSoundsVolume(1.0f);
    setIsPlayMusic(true);
    setIsPlaySounds(true);
    setFromType(EnterNewGame);
    setIsDoubleClick(true);
    setCoins(0);
    setScore(0);
}

int VariableBank::getCoins() const {
    return coins_ ^ valueMask_;
}

void VariableBank::setCoins(int coins) {
    coins_ = coins ^ valueMask_;
}

int VariableBank::getScore() const {
    return score_ ^ valueMask_;
}

void VariableBank::setScore(int score) {
    score_ = score ^ valueMask_;
}

int VariableBank::targetScoreForLevel(int level) {
    static const int kFirstTargets[] = {1000, 3000, 6000, 8000, 10000, 13000, 15000, 17000, 20000};
    if (level >= 1 && level <= 9) {
        return kFirstTargets[level - 1];
    }
    if (level >= 10 && level <= 60) {
        return 4000 * level - 16000;
    }
    if (level >= 61 && level <= 100) {
        return 3000 * level + 44000;
    }
    if (level >= 101 && level <= 130) {
        return 2000 * level + 144000;
    }
    return 3000 * level + 14000;
}

float VariableBank::sameReplaceRateForLevel(int level) {
    // The product is single precision and the addend is added in double precision, as the rate
    // has always been computed; board generation compares against exactly these values.
    if (level <= 49) {
        return static_cast<float>(level - 5) * 0.006f;
    }
    if (level <= 99) {
        return static_cast<float>(0.3 + static_cast<float>(level - 50) * 0.004f);
    }
    if (level <= 149) {
        return static_cast<float>(0.5 + static_cast<float>(level - 100) * 0.002f);
    }
    if (level <= 199) {
        return static_cast<float>(0.6 + static_cast<float>(level - 150) * 0.001f);
    }
    return 0.0f;
}

void VariableBank::resetLevelTargetScore() {
    setLevelTargetScore(targetScoreForLevel(getLevel()));
}

void VariableBank::setLevelSameReplaceRateWithLevel() {
    setLevelSameReplaceRate(sameReplaceRateForLevel(getLevel()));
}

void VariableBank::setBestScoreInLevel(int value) {
    levelScores_->setObject(engine::String::createWithFormat("%d", value),
                            "level_score_" + std::to_string(getLevel()));
}

void VariableBank::setBestStarsInLevel(int value) {
    levelStars_->setObject(engine::String::createWithFormat("%d", value),
                           "level_star_" + std::to_string(getLevel()));
}

int VariableBank::getBestScoreInLevel(int level) const {
    const int key = level == 0 ? getLevel() : level;
    return parseInt(levelScores_->valueForKey("level_score_" + std::to_string(key))->getString());
}

int VariableBank::getBestStarsInLevel(int level) const {
    const int key = level == 0 ? getLevel() : level;
    return parseInt(levelStars_->valueForKey("level_star_" + std::to_string(key))->getString());
}

void VariableBank::saveInfoToFile() {
    engine::Dictionary* variables = engine::Dictionary::create();
    for (const FileEntry& entry : fileEntries()) {
        variables->setObject(engine::String::create(entry.write(*this)), entry.key);
    }
    CommonFunction::encryptDictionary(variables)->writeToFile(writablePathOf(kVariableFileName));
    CommonFunction::encryptDictionary(levelScores_)->writeToFile(writablePathOf(kLevelScoreFileName));
    CommonFunction::encryptDictionary(levelStars_)->writeToFile(writablePathOf(kLevelStarsFileName));
}

void VariableBank::resetInfoFromFile() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string variablePath = writablePathOf(kVariableFileName);
    if (!files->isFileExist(variablePath)) {
        levelScores_ = engine::Dictionary::create();
        levelStars_ = engine::Dictionary::create();
        return;
    }
    engine::Dictionary* variables =
        CommonFunction::decryptDictionary(engine::Dictionary::createWithContentsOfFile(variablePath));
    for (const FileEntry& entry : fileEntries()) {
        engine::Ref* value = entry.read ? variables->objectForKey(entry.key) : nullptr;
        if (value) {
            entry.read(*this, variables->valueForKey(entry.key)->getString());
        }
    }
    levelScores_ = readLevelFile(kLevelScoreFileName);
    levelStars_ = readLevelFile(kLevelStarsFileName);
}

engine::Dictionary* VariableBank::readLevelFile(const std::string& name) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        return engine::Dictionary::create();
    }
    return CommonFunction::decryptDictionary(engine::Dictionary::createWithContentsOfFile(path));
}
