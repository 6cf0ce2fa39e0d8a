#pragma once

#include <string>
#include <vector>

#include "board/CellType.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "state/EffectType.h"
#include "state/EnterType.h"
#include "state/GameState.h"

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

    // Writes the three progress files into the writable directory: variables, level scores, level stars.
    void saveInfoToFile();
    // Loads the three progress files; what is missing or unreadable leaves the value in memory as it
    // is, and an unreadable level file gives an empty map.
    void resetInfoFromFile();

    // Coins and total score with the value mask removed or applied.
    int getCoins() const;
    void setCoins(int coins);
    int getScore() const;
    void setScore(int score);

    void addScore(int n) { setScore(getScore() + n); }
    // Negative `n` spends coins.
    void addCoins(int n) { setCoins(getCoins() + n); }
    void addScoreLevel(int n) { scoreLevel_ += n; }
    void addCoinsLevel(int n) { coinsLevel_ += n; }
    void addScoreWillAdd(int n) { scoreWillAdd_ += n; }
    void minusScoreWillAdd(int n) { scoreWillAdd_ -= n; }
    void addCoinWillAdd(int n) { coinsWillAdd_ += n; }
    void minusCoinsWillAdd(int n) { coinsWillAdd_ -= n; }
    void increaseScoreWillAddFrameNow() { ++scoreWillAddFrameNow_; }
    void increaseCoinWillAddFrameNow() { ++coinWillAddFrameNow_; }
    void minusBonus(int n) { bonus_ -= n; }
    void increaseSteps() { ++steps_; }
    void increaseBombTimes() { ++bombTimes_; }
    void increaseUndoTimes() { ++undoTimes_; }
    void increaseUndoTimesAll() { ++undoTimesAll_; }
    void decreaseCountDown() { --countDown_; }
    void addEffectKeepTimeNow(int n) { effectKeepTimeNow_ += n; }
    void plusGenerateRow() { ++generateRow_; }
    // Adds `dt` seconds.
    void addFallControlKeepTime(float dt) { fallControlKeepTime_ += dt; }
    // Adds `dt` seconds and keeps the whole seconds.
    void addLevelPassTime(float dt) { levelPassTime_ = static_cast<int>(levelPassTime_ + dt); }

    // Sets levelTargetScore from level by the table of targets.
    void resetLevelTargetScore();
    // Sets levelSameReplaceRate, the chance board generation shapes a colour, from level.
    void setLevelSameReplaceRateWithLevel();
    void goNextLevel() { ++level_; }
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

private:
    VariableBank();
    // Sets every default through the accessors.
    void setDefaults();
    // The file entries of the variable file, in the order they are written.
    struct FileEntry;
    static const std::vector<FileEntry>& fileEntries();
    // The map read from the level file `name`, or a new empty one.
    static engine::Dictionary* readLevelFile(const std::string& name);

    int valueMask_ = 0;
};

#undef REEF_BANK_FIELD
