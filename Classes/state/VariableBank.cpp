/*
 * Holds the player's progress in one shared object and moves it between memory and three
 * enciphered property lists: the variables, the best scores and the best stars. A table with one
 * row per key drives both directions, so saving and loading go through the same rows. A save turns
 * every field into text, seals and serializes the lists on the calling thread, then queues the
 * bytes on a ProgressWriter. A load first waits for that queue, then judges each file and its
 * previous generation, and remembers which were damaged or unreadable, because later saves depend
 * on it.
 */
#include "state/VariableBank.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include <pystring/pystring.h>

#include "Common/CommonFunction.h"
#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "state/GameSettings.h"
#include "state/ProgressWriter.h"

// The names serve both to build the paths and to identify a file in unreadableFiles_ and
// damagedPrimaries_, which the writer matches against the name of each file it is given.
const char* const VariableBank::kVariableFileName = "variable_info_file.plist";
const char* const VariableBank::kLevelScoreFileName = "levelscore_info_file.plist";
const char* const VariableBank::kLevelStarsFileName = "levelstars_info_file.plist";
const char* const VariableBank::kPaidStamp = "paid";

namespace {

// Null until sharedBank() is called and again after destroyBank().
VariableBank* sharedInstance = nullptr;

// The plain value forms of the progress file.
std::string formatInt(int value) {
    return std::to_string(value);
}

std::string formatBool(bool value) {
    return value ? "true" : "false";
}

// Six decimals, so 1.0f becomes "1.000000"; isFloatForm() accepts just this number of decimals, so
// the two must change together.
std::string formatFloat(float value) {
    // The longest finite float needs a sign, 39 digits, the point, six decimals and the ending
    // zero: 48 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// {5, 0, 12} becomes "5_0_12". An empty list becomes an empty text, which parseIntList() turns
// back into an empty list.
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

// Ranges of the numbers the variable file holds. A level or a use count takes part in formulas
// (targets, prices, the next level), so it is held far below where they could overflow; amounts may
// take any int, because the bank's own arithmetic saturates.
constexpr long long kMostLevel = 100000;
// The bound applies on both sides of zero: the rows that use it take -1000000 to 1000000.
constexpr long long kMostCount = 1000000;
// Rows with -kAnyInt as their lowest value refuse INT_MIN, the one int whose negation does not fit
// an int.
constexpr long long kAnyInt = INT_MAX;
constexpr std::size_t kMostListEntries = 10000;
// Wide enough for the formula's own results: at the lowest level a file may hold, -100000,
// sameReplaceRateForLevel() gives about -600.
constexpr float kMostRate = 1000.0f;

// The leading decimal integer of `text` (0 when there is none), or nothing when it lies outside
// [lowest, highest].
std::optional<int> parseInt(const std::string& text, long long lowest = INT_MIN,
                            long long highest = INT_MAX) {
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    // Reading stops at the first character that is not part of the number: "12abc" gives 12 and
    // "abc" gives 0, which must still pass the range check.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < lowest || value > highest) {
        return std::nullopt;
    }
    // The cast loses nothing as long as the caller's range lies within int, as every range in the
    // table does.
    return static_cast<int>(value);
}

// Any text other than an empty one, "false" or "0" counts as true. The stricter isBoolForm() is
// what marks odd texts as damage.
bool parseBool(const std::string& text) {
    return !(text.empty() || text == "false" || text == "0");
}

// The leading decimal number of `text` (0 when there is none), or nothing when it is not finite or
// lies outside [lowest, highest].
std::optional<float> parseFloat(const std::string& text, float lowest, float highest) {
    const float value = std::strtof(text.c_str(), nullptr);
    // strtof returns infinity for a number too large and also accepts the words "inf" and "nan". A
    // NaN would pass both comparisons, so the finite test is needed besides the range.
    if (!std::isfinite(value) || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// The "_"-joined list of `text`, or nothing when it is too long or a piece lies outside the int range.
std::optional<std::vector<int>> parseIntList(const std::string& text) {
    std::vector<int> values;
    if (text.empty()) {
        return values;
    }
    // Checked before the split, so a huge text is not cut into pieces first. A list has one piece
    // more than it has separators: 9999 of them make 10000 entries and pass, 10000 are refused.
    if (std::count(text.begin(), text.end(), '_') >= static_cast<long>(kMostListEntries)) {
        return std::nullopt;
    }
    std::vector<std::string> pieces;
    pystring::split(text, pieces, "_");
    values.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        // One bad piece refuses the whole list, so the entries that follow it never shift to
        // another position.
        const std::optional<int> value = parseInt(piece);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

// One log line for a value the bank will not take: the field keeps what it holds, as if the key
// were absent. The text is cut short, since a damaged file may hold anything.
void logOutOfRange(const char* key, const std::string& text) {
    engine::log("progress file %s: \"%s\" holds \"%s\", out of its range; the field keeps its value",
                VariableBank::kVariableFileName, key, text.substr(0, 24).c_str());
}

std::string writablePathOf(const char* name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

}  // namespace

// One row of the variable file. saveInfoToFile() calls write, resetInfoFromFile() calls read, and
// isVariableEntry() calls isWrittenForm. The members are plain function pointers, so the lambdas
// in the table cannot capture anything.
struct VariableBank::FileEntry {
    const char* key;
    std::string (*write)(const VariableBank& bank);
    // Null for a key that is written but never loaded. False when the value is out of range and was
    // not taken.
    bool (*read)(VariableBank& bank, const std::string& text);
    // Whether `text` has the exact form this build writes for the key: a value of any other form is
    // the sign of a damaged file.
    bool (*isWrittenForm)(const std::string& text);
};

namespace {

// An optional minus and one to ten digits, so "-2147483648" fits and a lone "-" does not.
// "9999999999" has the right form too; parseInt() refuses it later by its value.
bool isIntForm(const std::string& text) {
    std::size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
    return text.size() > digits && text.size() <= digits + 10 &&
           std::all_of(text.begin() + static_cast<long>(digits), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// "0" and "1" too: hand-made and older files use them, and they read unambiguously.
bool isBoolForm(const std::string& text) {
    return text == "true" || text == "false" || text == "0" || text == "1";
}

// The whole text must be a finite number with a point and six characters after it. "0.294000" has
// its point at 1 and is 8 long, and 8 - 1 is 7; "0.294" and "1e5" fail.
bool isFloatForm(const std::string& text) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    const std::size_t dot = text.find('.');
    return !text.empty() && *end == '\0' && std::isfinite(value) && dot != std::string::npos &&
           text.size() - dot == 7;
}

// For free texts, and for a key whose value is never loaded and so cannot do harm by its form.
bool isAnyText(const std::string&) {
    return true;
}

// Stricter than parseIntList(): the empty piece in "5__7" fails here, while the parser would read
// it as 0.
bool isIntListForm(const std::string& text) {
    if (text.empty()) {
        return true;
    }
    std::vector<std::string> pieces;
    pystring::split(text, pieces, "_");
    return std::all_of(pieces.begin(), pieces.end(), isIntForm);
}

}  // namespace

// One entry per key: the accessor pair it goes through, its plain form and its range.
#define REEF_INT_ENTRY(key, Name, lowest, highest)                                 \
    {                                                                              \
        key, [](const VariableBank& bank) { return formatInt(bank.get##Name()); }, \
            [](VariableBank& bank, const std::string& text) {                      \
                const std::optional<int> value = parseInt(text, lowest, highest);  \
                if (value) {                                                       \
                    bank.set##Name(*value);                                        \
                }                                                                  \
                return value.has_value();                                          \
            },                                                                     \
            isIntForm                                                              \
    }
// A number outside the enumeration's values (a damaged or foreign file) leaves the field as it is.
#define REEF_ENUM_ENTRY(key, Name, Type, lowest, highest)                                            \
    {                                                                                                \
        key, [](const VariableBank& bank) { return formatInt(static_cast<int>(bank.get##Name())); }, \
            [](VariableBank& bank, const std::string& text) {                                        \
                const std::optional<int> value = parseInt(text, lowest, highest);                    \
                if (value) {                                                                         \
                    bank.set##Name(static_cast<Type>(*value));                                       \
                }                                                                                    \
                return value.has_value();                                                            \
            },                                                                                       \
            isIntForm                                                                                \
    }
// The reader has no value to refuse, so it reports success for any text and nothing is logged.
#define REEF_BOOL_ENTRY(key, Name)                                                  \
    {                                                                               \
        key, [](const VariableBank& bank) { return formatBool(bank.get##Name()); }, \
            [](VariableBank& bank, const std::string& text) {                       \
                bank.set##Name(parseBool(text));                                    \
                return true;                                                        \
            },                                                                      \
            isBoolForm                                                              \
    }
// The setter runs only for a number in range; otherwise the field keeps its value and the false
// result leads to a log line.
#define REEF_FLOAT_ENTRY(key, Name, lowest, highest)                                  \
    {                                                                                 \
        key, [](const VariableBank& bank) { return formatFloat(bank.get##Name()); },  \
            [](VariableBank& bank, const std::string& text) {                         \
                const std::optional<float> value = parseFloat(text, lowest, highest); \
                if (value) {                                                          \
                    bank.set##Name(*value);                                           \
                }                                                                     \
                return value.has_value();                                             \
            },                                                                        \
            isFloatForm                                                               \
    }
// The text is handed to the setter as it stands, so whoever uses such a field must expect any
// content.
#define REEF_TEXT_ENTRY(key, Name)                                      \
    {                                                                   \
        key, [](const VariableBank& bank) { return bank.get##Name(); }, \
            [](VariableBank& bank, const std::string& text) {           \
                bank.set##Name(text);                                   \
                return true;                                            \
            },                                                          \
            isAnyText                                                   \
    }
// Coins and score go to the file in their masked form, as they are held; any int is a masked value.
#define REEF_MASKED_ENTRY(key, field)                                        \
    {                                                                        \
        key, [](const VariableBank& bank) { return formatInt(bank.field); }, \
            [](VariableBank& bank, const std::string& text) {                \
                const std::optional<int> value = parseInt(text);             \
                if (value) {                                                 \
                    bank.field = *value;                                     \
                }                                                            \
                return value.has_value();                                    \
            },                                                               \
            isIntForm                                                        \
    }
// Goes to the field itself rather than through accessors. A list is replaced whole or left whole,
// never partly filled.
#define REEF_LIST_ENTRY(key, field)                                              \
    {                                                                            \
        key, [](const VariableBank& bank) { return formatIntList(bank.field); }, \
            [](VariableBank& bank, const std::string& text) {                    \
                std::optional<std::vector<int>> values = parseIntList(text);     \
                if (values) {                                                    \
                    bank.field = std::move(*values);                             \
                }                                                                \
                return values.has_value();                                       \
            },                                                                   \
            isIntListForm                                                        \
    }

// The order of the rows is the order of the keys in the saved dictionary, which
// SealedDictionaryCache compares place by place, and also the order in which a load calls the
// setters. Each key must appear once, since isVariableEntry() stops at the first match. A field
// with no row here is not saved.
const std::vector<VariableBank::FileEntry>& VariableBank::fileEntries() {
    // Built on the first call and shared by every save and load after it.
    static const std::vector<FileEntry> entries = {
        REEF_ENUM_ENTRY("gameState", GameState, GameState, GameStateNone, GameStateWon),
        REEF_INT_ENTRY("level", Level, -kMostLevel, kMostLevel),
        REEF_INT_ENTRY("levelTargetScore", LevelTargetScore, -kAnyInt, kAnyInt),
        REEF_FLOAT_ENTRY("levelSameReplaceRate", LevelSameReplaceRate, -kMostRate, 1.0f),
        REEF_BOOL_ENTRY("isLevelInited", IsLevelInited),
        REEF_MASKED_ENTRY("score", score_),
        REEF_INT_ENTRY("undoTimesAll", UndoTimesAll, -kMostCount, kMostCount),
        REEF_INT_ENTRY("undoTimes", UndoTimes, -kMostCount, kMostCount),
        REEF_BOOL_ENTRY("isBomb", IsBomb),
        REEF_INT_ENTRY("bombTimes", BombTimes, -kMostCount, kMostCount),
        REEF_INT_ENTRY("changeColorTimes", ChangeColorTimes, -kMostCount, kMostCount),
        REEF_ENUM_ENTRY("colorTag", ColorTag, CellType, CellYellow, CellNone),
        REEF_MASKED_ENTRY("coins", coins_),
        REEF_INT_ENTRY("coinsWillAdd", CoinsWillAdd, -kAnyInt, kAnyInt),
        REEF_INT_ENTRY("scoreWillAdd", ScoreWillAdd, -kAnyInt, kAnyInt),
        REEF_INT_ENTRY("scoreLevel", ScoreLevel, -kAnyInt, kAnyInt),
        REEF_INT_ENTRY("bonus", Bonus, -kAnyInt, kAnyInt),
        REEF_INT_ENTRY("bestPopLevel", BestPopLevel, -kMostCount, kMostCount),
        REEF_INT_ENTRY("showingLightIndex", ShowingLightIndex, -kMostCount, kMostCount),
        REEF_INT_ENTRY("highestScore", HighestScore, INT_MIN, kAnyInt),
        REEF_ENUM_ENTRY("effectType", EffectType, EffectType, EffectFish1, EffectNone),
        // Written for older builds that read it; a board being built never resumes mid-drop.
        {"fallControlKeepTime",
         [](const VariableBank& bank) { return formatFloat(bank.getFallControlKeepTime()); }, nullptr,
         isAnyText},
        REEF_BOOL_ENTRY("isPlaySounds", IsPlaySounds),
        REEF_BOOL_ENTRY("isPlayMusic", IsPlayMusic),
        REEF_BOOL_ENTRY("isPlayVibrate", IsPlayVibrate),
        REEF_BOOL_ENTRY("isHandledClear", IsHandledClear),
        REEF_INT_ENTRY("achievementType", AchievementType, -kMostCount, kMostCount),
        REEF_BOOL_ENTRY("isTargetCleared", IsTargetCleared),
        REEF_INT_ENTRY("roundyRemain", RoundyRemain, -kMostCount, kMostCount),
        REEF_INT_ENTRY("colorRemainLevel", ColorRemainLevel, -kMostCount, kMostCount),
        REEF_INT_ENTRY("bigWin", BigWin, -kMostCount, kMostCount),
        REEF_ENUM_ENTRY("fromType", FromType, EnterType, EnterNewGame, EnterResume),
        REEF_INT_ENTRY("effectKeepTime", EffectKeepTime, -kMostCount, kMostCount),
        REEF_INT_ENTRY("effectKeepTimeNow", EffectKeepTimeNow, -kMostCount, kMostCount),
        REEF_INT_ENTRY("generateRow", GenerateRow, -kMostCount, kMostCount),
        REEF_INT_ENTRY("scoreWillAddFrame", ScoreWillAddFrame, -kMostCount, kMostCount),
        REEF_INT_ENTRY("coinWillAddFrame", CoinWillAddFrame, -kMostCount, kMostCount),
        REEF_INT_ENTRY("scoreWillAddFrameNow", ScoreWillAddFrameNow, -kMostCount, kMostCount),
        REEF_INT_ENTRY("coinWillAddFrameNow", CoinWillAddFrameNow, -kMostCount, kMostCount),
        REEF_FLOAT_ENTRY("soundsVolume", SoundsVolume, 0.0f, 1.0f),
        REEF_BOOL_ENTRY("isPlayingGame", IsPlayingGame),
        REEF_BOOL_ENTRY("isDomobed", IsDomobed),
        REEF_INT_ENTRY("launchTimes", LaunchTimes, -kMostCount, kMostCount),
        REEF_BOOL_ENTRY("isRated", IsRated),
        REEF_BOOL_ENTRY("isFirstTimeGame", IsFirstTimeGame),
        REEF_BOOL_ENTRY("isBonusAdded", IsBonusAdded),
        REEF_INT_ENTRY("maxLevel", MaxLevel, -kMostLevel, kMostLevel),
        REEF_INT_ENTRY("coinsLevel", CoinsLevel, -kAnyInt, kAnyInt),
        REEF_BOOL_ENTRY("isChangeColor", IsChangeColor),
        REEF_INT_ENTRY("notEnoughCoin", NotEnoughCoin, -kAnyInt, kAnyInt),
        REEF_INT_ENTRY("steps", Steps, -kMostCount, kMostCount),
        REEF_BOOL_ENTRY("isToolUsed", IsToolUsed),
        REEF_TEXT_ENTRY("dateSaved", DateSaved),
        REEF_TEXT_ENTRY("dateToday", DateToday),
        REEF_INT_ENTRY("dateSavedNum", DateSavedNum, -kMostCount, kMostCount),
        REEF_INT_ENTRY("spinTimes", SpinTimes, -kMostCount, kMostCount),
        REEF_BOOL_ENTRY("isDoubleClick", IsDoubleClick),
        REEF_LIST_ENTRY("coinsStepsLevel", coinsStepsLevel),
        REEF_LIST_ENTRY("scoreStepsLevel", scoreStepsLevel),
        REEF_TEXT_ENTRY("scoresSnapshotStamp", ScoresSnapshotStamp),
    };
    return entries;
}

#undef REEF_INT_ENTRY
#undef REEF_ENUM_ENTRY
#undef REEF_BOOL_ENTRY
#undef REEF_FLOAT_ENTRY
#undef REEF_TEXT_ENTRY
#undef REEF_MASKED_ENTRY
#undef REEF_LIST_ENTRY

// Creates the bank with its defaults and reads nothing from disk; saved values come in only
// through resetInfoFromFile().
VariableBank* VariableBank::sharedBank() {
    if (!sharedInstance) {
        sharedInstance = new VariableBank();
        sharedInstance->setDefaults();
    }
    return sharedInstance;
}

void VariableBank::destroyBank() {
    if (sharedInstance) {
        // The next bank may read the files at once: this one's saves are on disk first.
        sharedInstance->finishSaving();
        // The pointer is cleared after the release, so the next sharedBank() builds a new bank
        // with defaults instead of handing out this one.
        sharedInstance->release();
        sharedInstance = nullptr;
    }
}

// The mask has to be in place before the first setCoins() or setScore(), which is why the defaults
// are set after construction.
VariableBank::VariableBank()
    : levelScores_(engine::Dictionary::create()),
      levelStars_(engine::Dictionary::create()),
      valueMask_(GameSettings::shared().getValueMask()),
      writer_(std::make_unique<ProgressWriter>()) {}

// Defined here, where ProgressWriter is a complete type, as unique_ptr needs in order to delete
// it. Deleting the writer writes the saves still waiting and joins its thread.
VariableBank::~VariableBank() = default;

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
    // Not redundant for coins and score: a held value of plain 0 would read back as the mask
    // itself, so zero has to be stored through the setters.
    setCoins(0);
    setScore(0);
}

int VariableBank::getCoins() const {
    // The same XOR masks and unmasks: a value masked twice is the value again. The file holds the
    // masked number, so a run with another mask would read another amount from it.
    return coins_ ^ valueMask_;
}

void VariableBank::setCoins(int coins) {
    coins_ = coins ^ valueMask_;
}

// Takes the whole price or nothing; the caller must look at the result before handing over what
// was bought.
bool VariableBank::chargeCoins(int price) {
    const int coins = getCoins();
    // A negative price would add coins, so it is refused along with one the balance cannot cover.
    if (price < 0 || price > coins) {
        return false;
    }
    setCoins(coins - price);
    // The running totals of coins charged and paid have no row in fileEntries(), so they do not
    // survive in the progress file.
    coinsChargedTotal_ += price;
    return true;
}

void VariableBank::payCoins(int amount) {
    if (amount <= 0) {
        return;
    }
    const int coins = getCoins();
    // Only what the balance really took is booked. With the balance 10 below INT_MAX, a payment of
    // 25 stops at INT_MAX and counts as 10.
    const int paid = sum(coins, amount) - coins;
    setCoins(coins + paid);
    coinsPaidTotal_ += paid;
}

// Takes at most what is there and returns that amount, which may be less than asked; chargeCoins()
// refuses in that case instead.
int VariableBank::takeBackCoins(int amount) {
    // With 30 coins, asking for 50 takes 30, and a negative amount takes 0. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp does not allow.
    const int taken = std::clamp(amount, 0, std::max(getCoins(), 0));
    setCoins(getCoins() - taken);
    coinsChargedTotal_ += taken;
    return taken;
}

// Adds one entry per call, 0 included, so that unbookMoveCoins() can take the moves back one by
// one.
void VariableBank::bookMoveCoins(int coins) {
    if (coins > 0 && getEffectType() != EffectNone) {
        // The waiting praise is the latest praised move's.
        for (auto booked = coinsStepsLevel.rbegin(); booked != coinsStepsLevel.rend(); ++booked) {
            // Only the newest positive booking is cancelled, and it is set to 0 rather than erased
            // so that the list keeps its length. With an effect waiting, {0, 50, 0} and a new 30
            // become {0, 0, 0, 30}.
            if (*booked > 0) {
                *booked = 0;
                break;
            }
        }
    }
    coinsStepsLevel.push_back(std::max(coins, 0));
}

// Removes the latest booking and returns it without touching the balance. An empty list gives 0,
// the same answer as a move that earned nothing.
int VariableBank::unbookMoveCoins() {
    if (coinsStepsLevel.empty()) {
        return 0;
    }
    const int booked = coinsStepsLevel.back();
    coinsStepsLevel.pop_back();
    return booked;
}

int VariableBank::getScore() const {
    return score_ ^ valueMask_;
}

void VariableBank::setScore(int score) {
    // Masked with the same value as the coins, so the file's score row also holds the masked
    // number.
    score_ = score ^ valueMask_;
}

// The bands join without a step back: level 9 needs 20000, level 10 needs 24000, level 60 needs
// 224000 and level 61 needs 227000. A change to one formula has to be checked against its
// neighbours at both ends.
int VariableBank::targetScoreForLevel(int level) {
    static const int kFirstTargets[] = {1000, 3000, 6000, 8000, 10000, 13000, 15000, 17000, 20000};
    if (level >= 1 && level <= 9) {
        return kFirstTargets[level - 1];
    }
    // In 64 bits and held to the int range: any level, even one no file should hold, gives a target.
    const long long wide = level;
    // Stands for the levels no band below covers: above 130, where 131 gives 407000, and below 1,
    // where 0 gives 14000.
    long long target = 3000 * wide + 14000;
    if (level >= 10 && level <= 60) {
        target = 4000 * wide - 16000;
    } else if (level >= 61 && level <= 100) {
        // Level 100 gives 344000, and the next band starts at 346000 for level 101.
        target = 3000 * wide + 44000;
    } else if (level >= 101 && level <= 130) {
        target = 2000 * wide + 144000;
    }
    return saturated(target);
}

// The rate climbs through four bands and drops to 0 from level 200 on. It is negative below level
// 5: level 1 gives -0.024, level 5 gives 0 and level 49 gives 0.264.
float VariableBank::sameReplaceRateForLevel(int level) {
    // The product is single precision and the addend is added in double precision, as the rate
    // has always been computed; board generation compares against exactly these values.
    if (level <= 49) {
        // The difference in 64 bits: exact, and the same float as before for every level a file may hold.
        return static_cast<float>(static_cast<long long>(level) - 5) * 0.006f;
    }
    // From 0.3 at level 50 to 0.496 at level 99.
    if (level <= 99) {
        return static_cast<float>(0.3 + static_cast<float>(level - 50) * 0.004f);
    }
    // From 0.5 at level 100 to 0.598 at level 149.
    if (level <= 149) {
        return static_cast<float>(0.5 + static_cast<float>(level - 100) * 0.002f);
    }
    // From 0.6 at level 150 to 0.649 at level 199.
    if (level <= 199) {
        return static_cast<float>(0.6 + static_cast<float>(level - 150) * 0.001f);
    }
    return 0.0f;
}

// Works from the level held now, so the level has to be set first; the same goes for
// setLevelSameReplaceRateWithLevel().
void VariableBank::resetLevelTargetScore() {
    setLevelTargetScore(targetScoreForLevel(getLevel()));
}

void VariableBank::setLevelSameReplaceRateWithLevel() {
    setLevelSameReplaceRate(sameReplaceRateForLevel(getLevel()));
}

// Stores the value for the current level without comparing it with the old one, so the caller
// decides whether it is a best. At level 7 the key is "level_score_7", the form readLevelFile()
// checks for.
void VariableBank::setBestScoreInLevel(int value) {
    levelScores_->setObject(engine::String::createWithFormat("%d", value),
                            "level_score_" + std::to_string(getLevel()));
}

void VariableBank::setBestStarsInLevel(int value) {
    levelStars_->setObject(engine::String::createWithFormat("%d", value),
                           "level_star_" + std::to_string(getLevel()));
}

int VariableBank::getBestScoreInLevel(int level) const {
    // Level 0 stands for the current level, so no record can be asked for under the number 0
    // unless that is the current level.
    const int key = level == 0 ? getLevel() : level;
    // A stored text beyond the int range counts as no entry.
    return parseInt(levelScores_->valueForKey("level_score_" + std::to_string(key))->getString()).value_or(0);
}

int VariableBank::getBestStarsInLevel(int level) const {
    const int key = level == 0 ? getLevel() : level;
    return parseInt(levelStars_->valueForKey("level_star_" + std::to_string(key))->getString()).value_or(0);
}

// Returns before the bytes are on disk; whoever needs them there calls finishSaving() afterwards.
void VariableBank::saveInfoToFile() {
    // After a load that could not read a file, saving stays off for all three, since the values in
    // memory may lack what that file holds. Only another load can lift this.
    if (!unreadableFiles_.empty()) {
        // Logged once by the load that found them.
        return;
    }
    // A save fails on the writer's side after this method has returned, so an earlier failure is
    // picked up here, on the next save.
    noteFailedSave();
    engine::Dictionary* variables = engine::Dictionary::create();
    for (const FileEntry& entry : fileEntries()) {
        variables->setObject(engine::String::create(entry.write(*this)), entry.key);
    }
    const std::pair<const char*, const engine::Dictionary*> files[] = {
        {kVariableFileName, variables},
        {kLevelScoreFileName, levelScores_.get()},
        {kLevelStarsFileName, levelStars_.get()}};
    std::vector<ProgressWriter::File> writes;
    // The index also picks the seal cache, so the order of the files must stay fixed. A cache
    // given another file's dictionary would find other keys and encipher everything again.
    for (std::size_t i = 0; i < 3; ++i) {
        ProgressWriter::File file{files[i].first, writablePathOf(files[i].first), {}};
        // The serialized bytes belong to the queued save alone, so the game may go on changing its
        // dictionaries while the writer's thread works.
        if (!engine::PropertyList::serialize(sealedFiles_[i].seal(files[i].second), file.bytes)) {
            continue;  // logged by the writer; the file on disk stays as it is
        }
        writes.push_back(std::move(file));
    }
    writer_->write(std::move(writes));
}

void VariableBank::finishSaving() {
    writer_->finish();
}

std::size_t VariableBank::savesInFlight() const {
    return writer_->pending();
}

VariableBank::ProgressTrouble VariableBank::getProgressTrouble() {
    // The writer keeps its failure flag until asked, so it is collected first; otherwise a save
    // that has just failed would not show in the answer.
    noteFailedSave();
    return progressTrouble_;
}

void VariableBank::noteFailedSave() {
    // The flag is taken, and so cleared, even when a trouble is already noted, and the first
    // trouble noted is not overwritten.
    if (writer_->takeFailure() && progressTrouble_ == ProgressTrouble::None) {
        progressTrouble_ = ProgressTrouble::CannotSave;  // logged by the writer
    }
}

// Loads over the values in memory: a key that is absent or out of range leaves its field as it is,
// so a bank fresh from setDefaults() keeps the default there.
void VariableBank::resetInfoFromFile() {
    // The files must be at rest: a queued save could otherwise replace them during the read, and
    // setDamagedPrimaries() expects nothing waiting.
    finishSaving();
    noteFailedSave();
    // The findings of the previous load end here; the reads below collect them anew, and an
    // emptied unreadableFiles_ allows saving again.
    damagedPrimaries_.clear();
    unreadableFiles_.clear();
    FileState variableState = FileState::Missing;
    engine::Dictionary* variables = readProgressFile(kVariableFileName, isVariableEntry, variableState);
    // No variable file in either generation counts as no saved progress: the level files are not
    // looked at and their records start empty.
    if (variableState == FileState::Missing) {
        levelScores_ = engine::Dictionary::create();
        levelStars_ = engine::Dictionary::create();
        writer_->setDamagedPrimaries(damagedPrimaries_);
        return;
    }
    // Null when the file is unreadable; the fields then keep what they hold, but the level files
    // are still tried.
    if (variables) {
        for (const FileEntry& entry : fileEntries()) {
            // The presence test keeps an absent key, which must not touch its field, apart from a
            // key with an empty text, which its reader may accept. A row without a reader is
            // skipped the same way.
            engine::Ref* value = entry.read ? variables->objectForKey(entry.key) : nullptr;
            if (!value) {
                continue;
            }
            const std::string text = variables->valueForKey(entry.key)->getString();
            if (!entry.read(*this, text)) {
                logOutOfRange(entry.key, text);
            }
        }
    }
    // The dictionary in memory goes along because it stays in use when the file cannot be read.
    levelScores_ = readLevelFile(kLevelScoreFileName, "level_score_", levelScores_.get());
    levelStars_ = readLevelFile(kLevelStarsFileName, "level_star_", levelStars_.get());
    if (!unreadableFiles_.empty()) {
        std::string names;
        for (const std::string& name : unreadableFiles_) {
            names += (names.empty() ? "" : ", ") + name;
        }
        engine::log(
            "progress files cannot be read (%s): the game goes on with what it holds and saves "
            "nothing over them",
            names.c_str());
        progressTrouble_ = ProgressTrouble::CannotRead;
    } else if (progressTrouble_ == ProgressTrouble::CannotRead) {
        // Only the reading trouble is lifted by a load that succeeds; a noted CannotSave stays.
        progressTrouble_ = ProgressTrouble::None;
    }
    // Handed over after all three reads, because each of them may add a name.
    writer_->setDamagedPrimaries(damagedPrimaries_);
}

// With isWritten the value must have the exact saved form, which decides whether a file is whole.
// Without it a known key with a text value is enough, which decides what is rescued from a damaged
// file.
bool VariableBank::isVariableEntry(const engine::Dictionary::Entry& entry, bool isWritten) {
    const auto* text = dynamic_cast<const engine::String*>(entry.value.get());
    const auto& entries = fileEntries();
    const auto known = std::find_if(entries.begin(), entries.end(), [&entry](const FileEntry& candidate) {
        return entry.key == candidate.key;
    });
    // A key of ours in another form is still read key by key: its reader decides what it takes.
    return text && known != entries.end() && (!isWritten || known->isWrittenForm(text->getString()));
}

// Chooses between the file and its previous generation: a clean primary, else a clean previous
// one, else the usable entries of the primary, or of the previous one when the primary gave no
// dictionary. The state tells the caller what a null result means: Missing when neither copy
// exists, Unreadable when a copy exists but could not be read.
engine::Dictionary* VariableBank::readProgressFile(const std::string& name, const EntryCheck& isGameEntry,
                                                   FileState& state) {
    const std::string primaryPath = writablePathOf(name.c_str());
    const std::string previousPath = engine::FileUtils::previousGenerationPath(primaryPath);
    // Both flags gather over the two reads below, so they speak for the pair of copies and not for
    // one file.
    bool anyUnreadable = false;
    bool anyFound = false;
    // Deciphered, or nothing when the file is missing, unreadable, too long or not a dictionary.
    const auto readPlain = [&](const std::string& path) -> engine::Dictionary* {
        std::string xml;
        switch (engine::FileUtils::getInstance()->readFile(path, xml, kMostProgressFileBytes)) {
            case engine::FileUtils::ReadResult::Missing:
                return nullptr;
            case engine::FileUtils::ReadResult::Unreadable:
                // A file that exists but cannot be read counts as found; taken for missing, it
                // would look like a first start and later be saved over.
                anyFound = true;
                anyUnreadable = true;
                return nullptr;
            case engine::FileUtils::ReadResult::TooLarge:
                // Found but not unreadable, so an oversized file is handled like a damaged one and
                // may be replaced by the next save.
                anyFound = true;
                engine::log("progress file %s is longer than %zu bytes: no file of ours", path.c_str(),
                            kMostProgressFileBytes);
                return nullptr;
            case engine::FileUtils::ReadResult::Read:
                break;
        }
        anyFound = true;
        // The RefPtr keeps the parsed tree alive until decryptDictionary() has worked through it.
        engine::RefPtr<engine::Ref> root = engine::PropertyList::parse(xml, path);
        auto* sealed = dynamic_cast<engine::Dictionary*>(root.get());
        return sealed ? CommonFunction::decryptDictionary(sealed) : nullptr;
    };
    // One entry that is foreign or in another form makes the copy unclean. A dictionary with no
    // entries passes.
    const auto isClean = [&isGameEntry](const engine::Dictionary* plain) {
        return std::all_of(
            plain->begin(), plain->end(),
            [&isGameEntry](const engine::Dictionary::Entry& entry) { return isGameEntry(entry, true); });
    };
    engine::Dictionary* primary = readPlain(primaryPath);
    // Kept now, because reading the previous generation may set anyUnreadable as well, and the log
    // line below has to name the primary's own state.
    const bool primaryUnreadable = anyUnreadable;
    // The usual way out: the previous generation is not even opened.
    if (primary && isClean(primary)) {
        state = FileState::Read;
        return primary;
    }
    engine::Dictionary* previous = readPlain(previousPath);
    if (!anyFound) {
        state = FileState::Missing;
        return nullptr;
    }
    state = FileState::Read;
    if (anyUnreadable) {
        // Neither copy is taken for damaged: nothing is saved over them in this run.
        unreadableFiles_.insert(name);
    } else {
        // Also reached when the primary is missing and only the previous generation exists. The
        // writer then does not keep the primary as the previous generation on its next save, so
        // the better copy is not pushed out.
        damagedPrimaries_.insert(name);
    }
    if (previous && isClean(previous)) {
        engine::log("progress file %s is %s; its previous generation is used", name.c_str(),
                    primaryUnreadable ? "unreadable" : (primary ? "damaged" : "missing"));
        return previous;
    }
    // A damaged primary goes before a damaged previous generation, since it holds the later save.
    engine::Dictionary* better = primary ? primary : previous;
    if (!better) {
        state = anyUnreadable ? FileState::Unreadable : FileState::Read;
        if (!anyUnreadable) {
            engine::log(
                "progress file %s is damaged and has no whole previous generation; nothing of it "
                "can be read",
                name.c_str());
        }
        // Null makes readLevelFile() keep the records in memory, while an empty dictionary means
        // that the file is lost and its records start afresh.
        return anyUnreadable ? nullptr : engine::Dictionary::create();
    }
    // Neither copy is whole: take the entries of ours the better one holds, key by key; anything else
    // (a key of another game, one that does not decipher) is dropped, so that the next save is clean.
    std::vector<std::string> foreign;
    // The keys are collected first and removed in a second loop, so the dictionary does not change
    // while it is being walked.
    for (const engine::Dictionary::Entry& entry : *better) {
        if (!isGameEntry(entry, false)) {
            foreign.push_back(entry.key);
        }
    }
    for (const std::string& key : foreign) {
        better->removeObjectForKey(key);
    }
    engine::log(
        "progress file %s is damaged and has no whole previous generation; what can be read is used "
        "(%zu entries not of the game dropped)",
        name.c_str(), foreign.size());
    return better;
}

engine::Dictionary* VariableBank::readLevelFile(const std::string& name, const std::string& keyPrefix,
                                                engine::Dictionary* inMemory) {
    // The second argument is ignored: a level entry must have the exact form in both checks. With
    // the prefix "level_score_", the key "level_score_12" passes because "12" is a number, and
    // "level_score_x" does not.
    const auto isLevelEntry = [&keyPrefix](const engine::Dictionary::Entry& entry, bool) {
        const auto* text = dynamic_cast<const engine::String*>(entry.value.get());
        return text && entry.key.compare(0, keyPrefix.size(), keyPrefix) == 0 &&
               isIntForm(entry.key.substr(keyPrefix.size())) && isIntForm(text->getString());
    };
    FileState state = FileState::Missing;
    engine::Dictionary* plain = readProgressFile(name, isLevelEntry, state);
    if (state == FileState::Unreadable) {
        return inMemory ? inMemory : engine::Dictionary::create();
    }
    // Null here means that neither copy exists although there is a variable file; that counts as
    // no records yet, so the dictionary in memory is not kept.
    return plain ? plain : engine::Dictionary::create();
}
