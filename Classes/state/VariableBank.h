#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/CellType.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "state/EffectType.h"
#include "state/EnterType.h"
#include "state/GameState.h"
#include "state/SealedDictionaryCache.h"

class ProgressWriter;

// A field with a virtual accessor pair named after it: `getName()` returns it (a copy for texts),
// `setName(value)` only stores it.
#define REEF_BANK_FIELD(Type, field, Name) \
protected:                                 \
    Type field##_{};                       \
                                           \
public:                                    \
    virtual Type get##Name() const {       \
        return field##_;                   \
    }                                      \
    virtual void set##Name(Type value) {   \
        field##_ = value;                  \
    }

// Every variable of the game that outlives a screen: the player's progress, the level being played,
// the settings, the head-up display's hand-over counters, the bonus dates and the best score and
// stars of each level; also the rules that depend on the level number alone. Main thread only.
//
// Coins and score are held XORed with the value mask (from GameSettings when the bank is created),
// in memory and in the progress file; only getCoins/setCoins/getScore/setScore apply and remove it.
class VariableBank : public engine::Ref {
public:
    // The one bank of the process, created with the defaults on the first call; reads no file.
    static VariableBank* sharedBank();
    // Deletes the bank, so that the next sharedBank() creates a fresh one.
    static void destroyBank();

    // Saves the three progress files into the writable directory: variables, level scores, level stars.
    // The files' contents are taken now and written on the progress writer's thread, after the saves
    // before it (so the frame that saves does not wait for the disk); finishSaving() waits for them.
    // Saves nothing while the last load found a progress file that exists but cannot be read: a
    // save would replace progress that a fixed permission or disk may still give back.
    void saveInfoToFile();
    // Returns once every save made so far is on disk (or has failed): before the process may end or be
    // left in the background, and before anything else writes or reads the game's files.
    void finishSaving();
    // Saves made and not yet on disk. Any thread.
    std::size_t savesInFlight() const;
    // Loads the three progress files (after the saves in flight); what is missing or damaged leaves the
    // value in memory as it is, and a damaged level file gives an empty map. A file that cannot be read
    // at all (and has no readable previous generation) leaves the state in memory as it is, maps
    // included.
    void resetInfoFromFile();

    // What keeps the player's progress off the disk in this run, for the one-time notice.
    enum class ProgressTrouble {
        None,
        CannotRead,  // a progress file exists but cannot be read: nothing is saved over it
        CannotSave   // a save failed (read-only or full disk): the previous files stay
    };
    // A save that fails in the background counts from the first call after it is done; the call never
    // waits for the saves in flight (the menu asks every half second).
    ProgressTrouble getProgressTrouble();
    // Longest progress file read, in bytes: 100 000 levels of scores and of stars take about 10 MiB.
    static constexpr std::size_t kMostProgressFileBytes = 16u << 20;

    // Coins and total score with the value mask removed or applied.
    int getCoins() const;
    void setCoins(int coins);
    int getScore() const;
    void setScore(int score);

    // The arithmetic saturates at the int range instead of overflowing: the numbers come from files
    // that may hold anything within it.
    void addScore(int n) { setScore(sum(getScore(), n)); }
    void addScoreLevel(int n) { scoreLevel_ = sum(scoreLevel_, n); }
    void addCoinsLevel(int n) { coinsLevel_ = sum(coinsLevel_, n); }

    // ---- The one way coins move: every coin the player sees leave or arrive goes through these ----
    // Takes `price` coins when the balance covers them; false, and nothing taken, when it does not (or
    // the price is negative). The balance never goes below zero.
    bool chargeCoins(int price);
    // Adds `amount` coins to the balance (nothing for a negative amount).
    void payCoins(int amount);
    // Takes back up to `amount` coins paid earlier (an undone move's praise, a replayed level's coins),
    // never below an empty purse; returns how many were taken.
    int takeBackCoins(int amount);
    // Books the praise coins of the move just made (0 for none), for undo to take back. Only one praise
    // waits to begin at a time: a praised move while another's praise still waits replaces it, so the
    // coins of the replaced one, which will never be paid, are no longer booked.
    void bookMoveCoins(int coins);
    // Pops the last move's booking: the praise coins it was booked for (0 when none or no move).
    int unbookMoveCoins();
    // Coins paid and charged through the path since the bank was created (not saved): with the balance
    // at any earlier moment, they account for the balance now.
    long long getCoinsPaidTotal() const { return coinsPaidTotal_; }
    // Coins already paid that the next screen showing the balance is to show arriving (the first game's
    // gift, paid as the help closes and the game screen is built); not saved. take… hands them over once.
    void showCoinsArriving(int amount) {
        coinsToShowArriving_ = sum(coinsToShowArriving_, std::max(0, amount));
    }
    int takeCoinsToShowArriving() { return std::exchange(coinsToShowArriving_, 0); }
    long long getCoinsChargedTotal() const { return coinsChargedTotal_; }
    void addScoreWillAdd(int n) { scoreWillAdd_ = sum(scoreWillAdd_, n); }
    void minusScoreWillAdd(int n) { scoreWillAdd_ = saturated(static_cast<long long>(scoreWillAdd_) - n); }
    void addCoinWillAdd(int n) { coinsWillAdd_ = sum(coinsWillAdd_, n); }
    void minusCoinsWillAdd(int n) { coinsWillAdd_ = saturated(static_cast<long long>(coinsWillAdd_) - n); }
    void increaseScoreWillAddFrameNow() { scoreWillAddFrameNow_ = sum(scoreWillAddFrameNow_, 1); }
    void increaseCoinWillAddFrameNow() { coinWillAddFrameNow_ = sum(coinWillAddFrameNow_, 1); }
    void minusBonus(int n) { bonus_ = saturated(static_cast<long long>(bonus_) - n); }
    void increaseSteps() { steps_ = sum(steps_, 1); }
    void increaseBombTimes() { bombTimes_ = sum(bombTimes_, 1); }
    void increaseUndoTimes() { undoTimes_ = sum(undoTimes_, 1); }
    void increaseUndoTimesAll() { undoTimesAll_ = sum(undoTimesAll_, 1); }
    void decreaseCountDown() { countDown_ = sum(countDown_, -1); }
    void addEffectKeepTimeNow(int n) { effectKeepTimeNow_ = sum(effectKeepTimeNow_, n); }
    void plusGenerateRow() { generateRow_ = sum(generateRow_, 1); }
    // Adds `dt` seconds.
    void addFallControlKeepTime(float dt) { fallControlKeepTime_ += dt; }
    // Adds `dt` seconds and keeps the whole seconds.
    void addLevelPassTime(float dt) { levelPassTime_ = saturated(static_cast<double>(levelPassTime_) + dt); }

    // Sets levelTargetScore from level by the table of targets.
    void resetLevelTargetScore();
    // Sets levelSameReplaceRate, the chance board generation shapes a colour, from level.
    void setLevelSameReplaceRateWithLevel();
    void goNextLevel() { level_ = sum(level_, 1); }
    // Whether the total score has reached the current level's target.
    bool isPassedLevel() const { return getScore() >= levelTargetScore_; }
    bool isHitteTarget() const { return isPassedLevel(); }

    // The target score of level `level` (the table resetLevelTargetScore applies).
    static int targetScoreForLevel(int level);
    // The colour-shaping rate of level `level` (the formula setLevelSameReplaceRateWithLevel applies).
    static float sameReplaceRateForLevel(int level);

    // Stores `value` as the current level's best score / stars, replacing an earlier one.
    void setBestScoreInLevel(int value);
    void setBestStarsInLevel(int value);
    // The stored best score / stars of level `level` (the current level for 0); 0 when none is stored.
    int getBestScoreInLevel(int level) const;
    int getBestStarsInLevel(int level) const;
    // The per-level maps: "level_score_%d" / "level_star_%d" to decimal texts. Never null.
    engine::Dictionary* getLevelScores() const { return levelScores_.get(); }
    engine::Dictionary* getLevelStars() const { return levelStars_.get(); }

    // `value` held to the int range (the integer part, for a real number).
    static int saturated(long long value) {
        return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    }
    static int saturated(double value) {
        if (std::isnan(value)) {
            return 0;
        }
        return value >= INT_MAX ? INT_MAX : (value <= INT_MIN ? INT_MIN : static_cast<int>(value));
    }
    static int sum(int a, int b) { return saturated(static_cast<long long>(a) + b); }

    // The value mask this bank applies to coins and score.
    int getValueMask() const { return valueMask_; }

    // File names of the three progress files in the writable directory.
    static const char* const kVariableFileName;
    static const char* const kLevelScoreFileName;
    static const char* const kLevelStarsFileName;

protected:
    engine::RefPtr<engine::Dictionary> levelScores_;
    engine::RefPtr<engine::Dictionary> levelStars_;

    REEF_BANK_FIELD(GameState, gameState, GameState)
    REEF_BANK_FIELD(int, focusLayerTag, FocusLayerTag)
    REEF_BANK_FIELD(int, launchTimes, LaunchTimes)
    REEF_BANK_FIELD(bool, isRated, IsRated)
    REEF_BANK_FIELD(bool, isFirstTimeGame, IsFirstTimeGame)
    REEF_BANK_FIELD(bool, isDomobed, IsDomobed)
    REEF_BANK_FIELD(bool, isPlayingGame, IsPlayingGame)
    REEF_BANK_FIELD(int, level, Level)
    REEF_BANK_FIELD(int, maxLevel, MaxLevel)
    REEF_BANK_FIELD(int, levelTargetScore, LevelTargetScore)
    REEF_BANK_FIELD(float, levelSameReplaceRate, LevelSameReplaceRate)
    REEF_BANK_FIELD(bool, isLevelInited, IsLevelInited)

protected:
    int score_ = 0;  // masked

    REEF_BANK_FIELD(int, notEnoughCoin, NotEnoughCoin)
    REEF_BANK_FIELD(int, undoTimesAll, UndoTimesAll)
    REEF_BANK_FIELD(int, undoTimes, UndoTimes)
    REEF_BANK_FIELD(bool, isBomb, IsBomb)
    REEF_BANK_FIELD(int, bombTimes, BombTimes)
    REEF_BANK_FIELD(bool, isChangeColor, IsChangeColor)
    REEF_BANK_FIELD(CellType, colorTag, ColorTag)
    REEF_BANK_FIELD(int, changeColorTimes, ChangeColorTimes)

public:
    // Coins and score gained by each move of the current level, in move order (undo pops them).
    std::vector<int> coinsStepsLevel;
    std::vector<int> scoreStepsLevel;

protected:
    int coins_ = 0;  // masked
    long long coinsPaidTotal_ = 0;
    long long coinsChargedTotal_ = 0;
    int coinsToShowArriving_ = 0;

    REEF_BANK_FIELD(int, highestScore, HighestScore)
    REEF_BANK_FIELD(int, coinsLevel, CoinsLevel)
    REEF_BANK_FIELD(int, coinsWillAdd, CoinsWillAdd)
    REEF_BANK_FIELD(int, scoreWillAdd, ScoreWillAdd)
    REEF_BANK_FIELD(int, scoreLevel, ScoreLevel)
    REEF_BANK_FIELD(int, steps, Steps)
    REEF_BANK_FIELD(int, bonus, Bonus)
    REEF_BANK_FIELD(bool, isBonusAdded, IsBonusAdded)
    REEF_BANK_FIELD(int, bestPopLevel, BestPopLevel)
    REEF_BANK_FIELD(int, colorRemainLevel, ColorRemainLevel)
    REEF_BANK_FIELD(int, showingLightIndex, ShowingLightIndex)
    REEF_BANK_FIELD(EffectType, effectType, EffectType)
    REEF_BANK_FIELD(float, fallControlKeepTime, FallControlKeepTime)
    REEF_BANK_FIELD(bool, isPlaySounds, IsPlaySounds)
    REEF_BANK_FIELD(float, soundsVolume, SoundsVolume)
    REEF_BANK_FIELD(bool, isPlayMusic, IsPlayMusic)
    REEF_BANK_FIELD(bool, isPlayVibrate, IsPlayVibrate)
    REEF_BANK_FIELD(bool, isHandledClear, IsHandledClear)
    REEF_BANK_FIELD(int, achievementType, AchievementType)
    REEF_BANK_FIELD(int, levelPassTime, LevelPassTime)
    REEF_BANK_FIELD(int, countDown, CountDown)
    REEF_BANK_FIELD(bool, isTargetCleared, IsTargetCleared)
    REEF_BANK_FIELD(int, roundyRemain, RoundyRemain)
    REEF_BANK_FIELD(int, bigWin, BigWin)
    REEF_BANK_FIELD(EnterType, fromType, FromType)
    REEF_BANK_FIELD(int, effectKeepTime, EffectKeepTime)
    REEF_BANK_FIELD(int, effectKeepTimeNow, EffectKeepTimeNow)
    REEF_BANK_FIELD(int, generateRow, GenerateRow)
    REEF_BANK_FIELD(int, scoreWillAddFrame, ScoreWillAddFrame)
    REEF_BANK_FIELD(int, coinWillAddFrame, CoinWillAddFrame)
    REEF_BANK_FIELD(int, scoreWillAddFrameNow, ScoreWillAddFrameNow)
    REEF_BANK_FIELD(int, coinWillAddFrameNow, CoinWillAddFrameNow)
    REEF_BANK_FIELD(bool, isToolUsed, IsToolUsed)
    REEF_BANK_FIELD(bool, isDoubleClick, IsDoubleClick)
    REEF_BANK_FIELD(std::string, dateSaved, DateSaved)
    REEF_BANK_FIELD(int, dateSavedNum, DateSavedNum)
    REEF_BANK_FIELD(std::string, dateToday, DateToday)
    REEF_BANK_FIELD(int, spinTimes, SpinTimes)
    // Which score pop-up snapshot the progress goes with: the stamp written into every pop-up of the
    // last "scores_info_file.plist" that was saved with it, kPaidStamp once a pop-up has paid since
    // (the snapshot on disk then no longer holds points still owed), empty for a file of an older
    // build. Only pop-ups of the matching stamp are restored, so nothing is paid twice.
    REEF_BANK_FIELD(std::string, scoresSnapshotStamp, ScoresSnapshotStamp)

public:
    static const char* const kPaidStamp;

private:
    VariableBank();
    ~VariableBank() override;
    // A failed save the writer reports becomes the trouble to tell, unless another is told already.
    void noteFailedSave();
    // Sets every default through the accessors.
    void setDefaults();
    // The file entries of the variable file, in the order they are written.
    struct FileEntry;
    static const std::vector<FileEntry>& fileEntries();
    // Whether an entry of a deciphered variable file is a key of ours (`isWritten`: in the form this
    // build writes).
    static bool isVariableEntry(const engine::Dictionary::Entry& entry, bool isWritten);
    using EntryCheck = std::function<bool(const engine::Dictionary::Entry& entry, bool isWritten)>;
    // How a progress file was found by the last read.
    enum class FileState { Missing, Read, Unreadable };
    // The deciphered progress file `name`: the primary when every entry is one of ours in its written
    // form, else its previous generation when that is, else the entries of ours that the better of
    // them holds (one log line); null when neither exists or neither can be read (`state` says which).
    engine::Dictionary* readProgressFile(const std::string& name, const EntryCheck& isGameEntry,
                                         FileState& state);
    // The map read from the level file `name` (keys `keyPrefix` + level), a new empty one when it is
    // missing, or `inMemory` (a new empty map when there is none) when it cannot be read.
    engine::Dictionary* readLevelFile(const std::string& name, const std::string& keyPrefix,
                                      engine::Dictionary* inMemory);

    int valueMask_ = 0;
    // Progress files whose primary the last load found damaged or missing (handed to the writer).
    std::set<std::string> damagedPrimaries_;
    // Progress files the last load found but could not read.
    std::set<std::string> unreadableFiles_;
    ProgressTrouble progressTrouble_ = ProgressTrouble::None;
    // The enciphered variables, level scores and level stars of the last save.
    SealedDictionaryCache sealedFiles_[3];
    std::unique_ptr<ProgressWriter> writer_;
};

#undef REEF_BANK_FIELD
