#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Common/CommonFunction.h"
#include "TempWritableDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "state/GameSettings.h"
#include "state/VariableBank.h"
#include "support/LogCapture.h"
#include "support/ReloadedBank.h"
#include "support/TestFiles.h"

namespace {

using engine::FileUtils;
using testfiles::readText;
using testfiles::writeText;

const char* const kProgressFiles[] = {VariableBank::kVariableFileName, VariableBank::kLevelScoreFileName,
                                      VariableBank::kLevelStarsFileName};

// The name of the retired generation a save of `file` writes over.
std::string spareOf(const std::string& file) {
    return "." + file + ".spare";
}

// What a player would miss: the level, the balance and a best score, as one comparable value.
struct Progress {
    int level = 0;
    int coins = 0;
    int bestScore = 0;
    bool operator==(const Progress& other) const {
        return level == other.level && coins == other.coins && bestScore == other.bestScore;
    }
};

std::ostream& operator<<(std::ostream& out, const Progress& progress) {
    return out << "level " << progress.level << ", coins " << progress.coins << ", best "
               << progress.bestScore;
}

class ProgressSafetyTest : public TempWritableDir {
protected:
    void SetUp() override {
        TempWritableDir::SetUp();
        GameSettings::shared().resetToDefaults();
        VariableBank::destroyBank();
    }
    void TearDown() override {
        FileUtils::getInstance()->setWriteFaultHookForTesting({});
        FileUtils::getInstance()->setReadFaultHookForTesting({});
        VariableBank::destroyBank();
        engine::AutoreleasePool::shared().drain();
        TempWritableDir::TearDown();
    }

    static void save(const Progress& progress) {
        VariableBank* bank = VariableBank::sharedBank();
        bank->setLevel(progress.level);
        bank->setCoins(progress.coins);
        bank->setBestScoreInLevel(progress.bestScore);
        bank->saveInfoToFile();
        bank->finishSaving();
    }
    // The progress a fresh launch reads from the directory.
    Progress relaunch() {
        VariableBank* bank = reloadedBank();
        Progress progress{bank->getLevel(), bank->getCoins(), bank->getBestScoreInLevel(bank->getLevel())};
        engine::AutoreleasePool::shared().drain();
        return progress;
    }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp-") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }
    void writePlainVariables(const std::vector<std::pair<const char*, const char*>>& values) {
        engine::Dictionary* plain = engine::Dictionary::create();
        for (const auto& [key, text] : values) {
            plain->setObject(engine::String::create(text), key);
        }
        ASSERT_TRUE(
            CommonFunction::encryptDictionary(plain)->writeToFile(path(VariableBank::kVariableFileName)));
    }
};

// Every number is held to its range: one out of it is treated as absent, with one line naming it.
TEST_F(ProgressSafetyTest, NumbersOutOfRangeLeaveTheirFieldsWithOneLineEach) {
    writePlainVariables({{"level", "2147483647"},
                         {"maxLevel", "-2147483648"},
                         {"spinTimes", "99999999"},
                         {"launchTimes", "99999999999999999999"},
                         {"soundsVolume", "7.000000"},
                         {"levelSameReplaceRate", "nan"},
                         {"scoreStepsLevel", "5_99999999999_1"},
                         {"steps", "12"}});
    VariableBank* bank = VariableBank::sharedBank();
    bank->setLevel(7);
    bank->setSpinTimes(2);
    bank->scoreStepsLevel = {4};
    LogCapture log;
    bank->resetInfoFromFile();
    EXPECT_EQ(bank->getLevel(), 7);
    EXPECT_EQ(bank->getMaxLevel(), 1);
    EXPECT_EQ(bank->getSpinTimes(), 2);
    EXPECT_EQ(bank->getLaunchTimes(), 0);
    EXPECT_FLOAT_EQ(bank->getSoundsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(bank->getLevelSameReplaceRate(), 0.0f);
    EXPECT_EQ(bank->scoreStepsLevel, std::vector<int>{4});
    EXPECT_EQ(bank->getSteps(), 12);
    int outOfRange = 0;
    for (const std::string& line : log.lines) {
        outOfRange += line.find("out of its range") != std::string::npos;
    }
    EXPECT_EQ(outOfRange, 7) << ::testing::PrintToString(log.lines);
}

// Arithmetic on any value a file or a long game can give stops at the int limits instead of wrapping.
TEST_F(ProgressSafetyTest, LevelRulesAndBankArithmeticNeverOverflow) {
    EXPECT_EQ(VariableBank::targetScoreForLevel(INT_MAX), INT_MAX);
    EXPECT_EQ(VariableBank::targetScoreForLevel(INT_MIN), INT_MIN);
    EXPECT_EQ(VariableBank::targetScoreForLevel(715823), 2147483000);
    EXPECT_EQ(VariableBank::targetScoreForLevel(715824), INT_MAX);
    EXPECT_LT(VariableBank::sameReplaceRateForLevel(INT_MIN), -1e6f);

    VariableBank* bank = VariableBank::sharedBank();
    bank->setLevel(INT_MAX);
    bank->goNextLevel();
    EXPECT_EQ(bank->getLevel(), INT_MAX);
    bank->resetLevelTargetScore();
    EXPECT_EQ(bank->getLevelTargetScore(), INT_MAX);
    bank->setCoins(INT_MAX - 5);
    bank->payCoins(100);
    EXPECT_EQ(bank->getCoins(), INT_MAX);
    bank->setScore(INT_MIN + 1);
    bank->addScore(-100);
    EXPECT_EQ(bank->getScore(), INT_MIN);
    bank->setScoreWillAdd(INT_MIN);
    bank->minusScoreWillAdd(1);
    EXPECT_EQ(bank->getScoreWillAdd(), INT_MIN);
    bank->setLevelPassTime(INT_MAX);
    bank->addLevelPassTime(10.0f);
    EXPECT_EQ(bank->getLevelPassTime(), INT_MAX);
}

// One damaged byte, a cut, or a lost primary: the generation before it comes back, with one line.
TEST_F(ProgressSafetyTest, ADamagedPrimaryFallsBackToItsPreviousGeneration) {
    const Progress older{3, 700, 3300};
    const Progress newer{4, 650, 4100};
    struct Damage {
        const char* name;
        void (*apply)(const std::string& path);
    };
    const Damage damages[] = {
        {"a flipped byte",
         [](const std::string& file) {
             std::string text = readText(file);
             text[text.size() / 2] ^= 0x04;
             writeText(file, text);
         }},
        {"cut in half",
         [](const std::string& file) {
             writeText(file, readText(file).substr(0, readText(file).size() / 2));
         }},
        {"removed", [](const std::string& file) { std::filesystem::remove(file); }},
    };
    // What each damaged file gives back: its own share from the save before, the rest as saved last.
    const std::pair<const char*, Progress> expectations[] = {
        {VariableBank::kVariableFileName, older},          // level 3 and its best from the newer map
        {VariableBank::kLevelScoreFileName, {4, 650, 0}},  // the older map has no best for level 4
        {VariableBank::kLevelStarsFileName, newer},
    };
    for (const auto& [file, expected] : expectations) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(file) + ", " + damage.name);
            VariableBank::destroyBank();
            save(older);
            save(newer);
            ASSERT_EQ(relaunch(), newer);
            damage.apply(path(file));
            LogCapture log;
            EXPECT_EQ(relaunch(), expected);
            int fallbacks = 0;
            for (const std::string& line : log.lines) {
                fallbacks += line.find("previous generation is used") != std::string::npos;
            }
            EXPECT_EQ(fallbacks, 1) << ::testing::PrintToString(log.lines);
            for (const char* each : kProgressFiles) {
                std::filesystem::remove(path(each));
                std::filesystem::remove(FileUtils::previousGenerationPath(path(each)));
            }
        }
    }
}

// After a load that had to fall back, the next save does not push the damaged file into the place of
// the good generation: a second damage before the next save still finds it.
TEST_F(ProgressSafetyTest, ASaveAfterAFallbackKeepsTheGoodGeneration) {
    save({5, 900, 5500});
    save({6, 800, 6600});
    writeText(path(VariableBank::kVariableFileName), "damaged beyond reading");
    ASSERT_EQ(relaunch().level, 5);
    VariableBank* bank = VariableBank::sharedBank();
    bank->resetInfoFromFile();
    bank->saveInfoToFile();
    bank->finishSaving();
    writeText(path(VariableBank::kVariableFileName), "and damaged again");
    EXPECT_EQ(relaunch().level, 5);
}

// Files that exist but cannot be read (mode 000 for an ordinary user; the read hook here, since
// tests run as root) are not damaged ones: the launch plays on what it holds, says so once, and no
// save replaces them, so that fixing the permissions gives the progress back.
TEST_F(ProgressSafetyTest, UnreadableProgressIsPlayedOnAndNeverSavedOver) {
    const Progress older{3, 700, 3300};
    const Progress newer{4, 650, 4100};
    const Progress defaults = relaunch();
    struct Case {
        const char* name;
        std::set<std::string> unreadable;  // file names, ".bak" for the previous generation
        Progress expected;
    };
    const std::string variables = VariableBank::kVariableFileName;
    const std::string scores = VariableBank::kLevelScoreFileName;
    const Case cases[] = {
        {"variables and their previous generation", {variables, variables + ".bak"}, defaults},
        {"every file and generation",
         {variables, variables + ".bak", scores, scores + ".bak",
          std::string(VariableBank::kLevelStarsFileName),
          std::string(VariableBank::kLevelStarsFileName) + ".bak"},
         defaults},
        {"only the variables' primary", {variables}, older},
        {"level scores and their previous generation",
         {scores, scores + ".bak"},
         {newer.level, newer.coins, 0}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        VariableBank::destroyBank();
        for (const char* file : kProgressFiles) {
            std::filesystem::remove(path(file));
            std::filesystem::remove(FileUtils::previousGenerationPath(path(file)));
        }
        save(older);
        save(newer);
        std::map<std::string, std::string> onDisk;
        for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
            onDisk[entry.path().filename().string()] = readText(entry.path().string());
        }
        FileUtils::getInstance()->setReadFaultHookForTesting([&](const std::string& file, int& error) {
            error = EACCES;
            return each.unreadable.count(std::filesystem::path(file).filename().string()) > 0;
        });
        LogCapture log;
        EXPECT_EQ(relaunch(), each.expected);
        VariableBank* bank = VariableBank::sharedBank();
        EXPECT_EQ(bank->getProgressTrouble(), VariableBank::ProgressTrouble::CannotRead);
        int reports = 0;
        for (const std::string& line : log.lines) {
            reports += line.find("cannot be read") != std::string::npos;
        }
        EXPECT_EQ(reports, 1) << ::testing::PrintToString(log.lines);

        // Play on: saves write nothing, and a return from the background keeps what was played.
        bank->setLevel(9);
        bank->setBestScoreInLevel(9900);
        bank->saveInfoToFile();
        bank->finishSaving();
        bank->resetInfoFromFile();
        EXPECT_EQ(bank->getLevel(), each.expected == defaults ? 9 : each.expected.level);
        bank->saveInfoToFile();
        bank->finishSaving();
        for (const auto& [name, bytes] : onDisk) {
            EXPECT_EQ(readText(path(name)), bytes) << name;
        }

        // Readable again: the progress is all there, and saving works again.
        FileUtils::getInstance()->setReadFaultHookForTesting({});
        EXPECT_EQ(relaunch(), newer);
        EXPECT_EQ(VariableBank::sharedBank()->getProgressTrouble(), VariableBank::ProgressTrouble::None);
    }
}

// A failed save keeps the previous files and is remembered for the player's notice.
TEST_F(ProgressSafetyTest, AFailedSaveIsRememberedForTheNotice) {
    save({2, 100, 200});
    EXPECT_EQ(VariableBank::sharedBank()->getProgressTrouble(), VariableBank::ProgressTrouble::None);
    FileUtils::getInstance()->setWriteFailureForTesting(FileUtils::WriteStep::Write);
    save({3, 50, 300});
    EXPECT_EQ(VariableBank::sharedBank()->getProgressTrouble(), VariableBank::ProgressTrouble::CannotSave);
    FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
    EXPECT_EQ(relaunch(), (Progress{2, 100, 200}));
}

// Keys that are not the game's (another game's, one that does not decipher) are dropped by the
// key-by-key reading of a damaged file, so that the next save is clean and the next launch reads it
// without a word.
TEST_F(ProgressSafetyTest, ForeignKeysOfADamagedFileAreDroppedAndNotSavedBack) {
    save({3, 500, 3300});
    engine::Dictionary* plain = engine::Dictionary::create();
    plain->setObject(engine::String::create("3300"), "level_score_3");
    plain->setObject(engine::String::create("1"), "not_a_level_key");
    engine::Dictionary* sealed = CommonFunction::encryptDictionary(plain);
    sealed->setObject(engine::String::create("AAAA"), "not enciphered at all");
    for (const std::string& file :
         {path(VariableBank::kLevelScoreFileName),
          FileUtils::previousGenerationPath(path(VariableBank::kLevelScoreFileName))}) {
        ASSERT_TRUE(sealed->writeToFile(file));
    }
    {
        LogCapture log;
        EXPECT_EQ(relaunch(), (Progress{3, 500, 3300}));
        ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
        EXPECT_NE(log.lines[0].find("2 entries not of the game dropped"), std::string::npos) << log.lines[0];
    }
    VariableBank::sharedBank()->saveInfoToFile();
    VariableBank::sharedBank()->finishSaving();
    LogCapture log;
    EXPECT_EQ(relaunch(), (Progress{3, 500, 3300}));
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
}

// A progress file far longer than any of ours is not read into memory: it counts as damaged.
TEST_F(ProgressSafetyTest, AnOversizedProgressFileIsNotReadAndFallsBack) {
    save({5, 900, 5500});
    save({6, 800, 6600});
    std::filesystem::resize_file(path(VariableBank::kVariableFileName), (16u << 20) + 1);
    LogCapture log;
    EXPECT_EQ(relaunch().level, 5);
    ASSERT_EQ(log.lines.size(), 2u) << ::testing::PrintToString(log.lines);
    EXPECT_NE(log.lines[0].find("longer than"), std::string::npos);
}

TEST_F(ProgressSafetyTest, AProgressFileOfExactly16MiBIsRead) {
    save({5, 900, 5500});
    save({6, 800, 6600});
    // Blank lines after the property list's end keep it whole and bring it to the cap.
    const std::string file = path(VariableBank::kVariableFileName);
    const auto size = std::filesystem::file_size(file);
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << std::string((16u << 20) - size, '\n');
    }
    ASSERT_EQ(std::filesystem::file_size(file), 16u << 20);
    EXPECT_EQ(relaunch().level, 6);
}

TEST_F(ProgressSafetyTest, TemporariesOfInterruptedSavesAreRemovedAtStart) {
    save({2, 100, 200});
    const std::vector<std::string> leftovers = {".variable_info_file.plist.tmp-Ab3xYz",
                                                ".cell_info_file.plist.tmp-000000"};
    const std::vector<std::string> kept = {"notes.tmp-123456", ".hidden",
                                           "variable_info_file.plist.tmp-abcdef"};
    for (const std::string& name : leftovers) {
        writeText(path(name), std::string(400 * 1024, 'x'));
    }
    for (const std::string& name : kept) {
        writeText(path(name), "mine");
    }
    LogCapture log;
    FileUtils::getInstance()->setWritablePath(directory_);
    EXPECT_TRUE(temporaries().size() == 2u) << ::testing::PrintToString(temporaries());  // the two not ours
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(path(name))) << name;
    }
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(relaunch(), (Progress{2, 100, 200}));
}

// A failure (no space, a short write, a failed sync or rename) or a kill at every step of the save of
// the three files: each file and its previous generation read back whole as the last save or the one
// before it, nothing older, and the next start leaves no temporary behind.
TEST_F(ProgressSafetyTest, AFaultAtEveryStepOfASaveLosesNothingSavedBefore) {
    const Progress saved{8, 1200, 8800};
    const Progress next{9, 1100, 9900};
    int steps = 0;
    FileUtils::getInstance()->setWriteFaultHookForTesting(
        [&steps](FileUtils::WriteStep, const std::string&, int&) {
            ++steps;
            return FileUtils::WriteFault::None;
        });
    save(saved);
    save(saved);
    steps = 0;
    save(saved);
    // Create, write, start writeback, sync, put in place, keep, retire the spare: each file; the directory.
    ASSERT_GE(steps, 3 * 7 + 1);

    struct Fault {
        const char* name;
        FileUtils::WriteFault fault;
        int error;
    };
    const Fault faults[] = {{"no space", FileUtils::WriteFault::Fail, ENOSPC},
                            {"i/o error", FileUtils::WriteFault::Fail, EIO},
                            {"kill", FileUtils::WriteFault::Crash, 0}};
    const auto isSavedOrNext = [&](const Progress& progress) {
        return (progress.level == saved.level || progress.level == next.level) &&
               (progress.coins == saved.coins || progress.coins == next.coins);
    };
    // A save writes over the spares the save before retired; without spares it writes new temporaries.
    for (const bool withSpares : {true, false}) {
        for (const Fault& fault : faults) {
            for (int failing = 1; failing <= steps; ++failing) {
                SCOPED_TRACE(std::string(fault.name) + " at step " + std::to_string(failing) +
                             (withSpares ? "" : ", no spares"));
                save(saved);
                if (!withSpares) {
                    for (const char* each : kProgressFiles) {
                        std::filesystem::remove(path(spareOf(each)));
                    }
                    FileUtils::getInstance()->setWritablePath(directory_);
                }
                int step = 0;
                FileUtils::getInstance()->setWriteFaultHookForTesting(
                    [&](FileUtils::WriteStep, const std::string&, int& error) {
                        error = fault.error;
                        return ++step == failing ? fault.fault : FileUtils::WriteFault::None;
                    });
                save(next);
                FileUtils::getInstance()->setWriteFaultHookForTesting({});
                FileUtils::getInstance()->setWritablePath(directory_);  // the next start
                EXPECT_TRUE(temporaries().empty()) << ::testing::PrintToString(temporaries());
                const Progress after = relaunch();
                EXPECT_TRUE(isSavedOrNext(after)) << after;
                // Per file, old or new: the level file's entry is there under one of the two levels.
                VariableBank* bank = VariableBank::sharedBank();
                bank->resetInfoFromFile();
                const int best =
                    std::max(bank->getBestScoreInLevel(saved.level), bank->getBestScoreInLevel(next.level));
                EXPECT_TRUE(best == saved.bestScore || best == next.bestScore) << best;
                // The previous generations are whole too: without the files, they give one of the two.
                for (const char* each : kProgressFiles) {
                    std::filesystem::remove(path(each));
                }
                const Progress kept = relaunch();
                EXPECT_TRUE(isSavedOrNext(kept)) << kept;
                // And the player's next save goes through, leaving nothing of the stopped one behind.
                save(next);
                EXPECT_EQ(relaunch(), next);
                EXPECT_TRUE(temporaries().empty()) << ::testing::PrintToString(temporaries());
            }
        }
    }
}

// Where the file system cannot swap two files in one step, the previous generation is kept by a hard
// link instead, with no spare, and a damaged file still falls back to it.
TEST_F(ProgressSafetyTest, WithoutSwapsThePreviousGenerationIsKeptByALink) {
    save({3, 700, 3300});
    FileUtils::getInstance()->setWriteFaultHookForTesting(
        [](FileUtils::WriteStep step, const std::string&, int& error) {
            error = EINVAL;  // what renameat2 answers on such a file system
            return step == FileUtils::WriteStep::Rename ? FileUtils::WriteFault::Fail
                                                        : FileUtils::WriteFault::None;
        });
    save({3, 700, 3300});
    save({4, 650, 4100});
    save({5, 600, 5500});
    FileUtils::getInstance()->setWriteFaultHookForTesting({});
    EXPECT_EQ(relaunch(), (Progress{5, 600, 5500}));
    for (const char* each : kProgressFiles) {
        EXPECT_FALSE(std::filesystem::exists(path(spareOf(each)))) << each;
    }
    EXPECT_TRUE(temporaries().empty()) << ::testing::PrintToString(temporaries());
    writeText(path(VariableBank::kVariableFileName), "damaged beyond reading");
    EXPECT_EQ(relaunch().level, 4);
}

// Saves write over the generation they retire (the file's spare) instead of making new files and
// freeing old ones, but only a spare that nothing else can reach: not one with a second name, nor one
// retired by a save whose directory sync never came. A start syncs the directory, so the spares an
// earlier run left are written over too.
TEST_F(ProgressSafetyTest, ASaveWritesOverItsSpareOnlyWhenNothingElseCanReachIt) {
    // Each progress file, its previous generation and its spare, by inode.
    const auto inodes = [this](bool expectSingleNames) {
        std::map<std::string, ino_t> numbers;
        for (const char* each : kProgressFiles) {
            for (const std::string& name : {std::string(each), std::string(each) + ".bak", spareOf(each)}) {
                struct stat info {};
                EXPECT_EQ(::stat(path(name).c_str(), &info), 0) << name;
                EXPECT_TRUE(!expectSingleNames || info.st_nlink == 1u) << name;
                numbers[name] = info.st_ino;
            }
        }
        return numbers;
    };
    const auto numbersOf = [](const std::map<std::string, ino_t>& numbers) {
        std::set<ino_t> set;
        for (const auto& entry : numbers) {
            set.insert(entry.second);
        }
        return set;
    };
    const std::string variables = VariableBank::kVariableFileName;
    save({1, 10, 100});
    save({2, 20, 200});
    save({3, 30, 300});
    const auto ring = inodes(true);
    EXPECT_EQ(numbersOf(ring).size(), 9u);
    save({4, 40, 400});
    const auto turned = inodes(true);
    EXPECT_EQ(numbersOf(turned), numbersOf(ring)) << "the same nine files, turned round";
    EXPECT_EQ(turned.at(variables), ring.at(spareOf(variables)));
    FileUtils::getInstance()->setWritablePath(directory_);  // a new start
    save({5, 50, 500});
    EXPECT_EQ(numbersOf(inodes(true)), numbersOf(ring));
    EXPECT_EQ(relaunch(), (Progress{5, 50, 500}));

    const std::string mine = path("mine");
    std::filesystem::create_hard_link(path(spareOf(variables)), mine);
    const std::string before = readText(mine);
    save({6, 60, 600});
    EXPECT_EQ(readText(mine), before) << "a spare with a second name is left alone";
    EXPECT_EQ(relaunch(), (Progress{6, 60, 600}));

    FileUtils::getInstance()->setWriteFaultHookForTesting(
        [](FileUtils::WriteStep step, const std::string&, int&) {
            return step == FileUtils::WriteStep::SyncDirectory ? FileUtils::WriteFault::Crash
                                                               : FileUtils::WriteFault::None;
        });
    save({7, 70, 700});
    FileUtils::getInstance()->setWriteFaultHookForTesting({});
    const std::set<ino_t> unsynced = numbersOf(inodes(false));
    save({8, 80, 800});
    for (const char* each : kProgressFiles) {
        EXPECT_EQ(unsynced.count(inodes(false).at(each)), 0u) << each << " is a new file";
    }
    EXPECT_EQ(relaunch(), (Progress{8, 80, 800}));
}

}  // namespace

// A save is written away from the frame that makes it, each save whole and in the order they were
// made: while the disk is slow the caller goes on, and what reaches the disk is what saves made in the
// frame would have left (the last save in place, the one before it as the previous generation). Whoever
// reads the files back, or lets the bank go, gets every save made before.
TEST_F(ProgressSafetyTest, SavesAreWrittenOffTheFrameInTheOrderTheyWereMade) {
    save({1, 100, 1100});
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::vector<std::string> written;
    FileUtils::getInstance()->setWriteFaultHookForTesting(
        [&](FileUtils::WriteStep step, const std::string& file, int&) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [&] { return open; });
            if (step == FileUtils::WriteStep::Rename) {
                written.push_back(std::filesystem::path(file).filename().string());
            }
            return FileUtils::WriteFault::None;
        });
    const std::string before = readText(path(VariableBank::kVariableFileName));
    VariableBank* bank = VariableBank::sharedBank();
    for (const Progress& progress : {Progress{2, 200, 2200}, Progress{3, 300, 3300}}) {
        bank->setLevel(progress.level);
        bank->setCoins(progress.coins);
        bank->setBestScoreInLevel(progress.bestScore);
        bank->saveInfoToFile();
    }
    EXPECT_EQ(bank->savesInFlight(), 2u) << "the disk holds the writer, not the caller";
    EXPECT_EQ(readText(path(VariableBank::kVariableFileName)), before);
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
    bank->resetInfoFromFile();
    EXPECT_EQ(bank->savesInFlight(), 0u);
    EXPECT_EQ(bank->getLevel(), 3) << "a load reads what was saved before it";
    FileUtils::getInstance()->setWriteFaultHookForTesting({});
    EXPECT_EQ(written.size(), 2u * 3u) << "two whole saves of three files each";
    EXPECT_EQ(relaunch(), (Progress{3, 300, 3300}));
    for (const char* each : kProgressFiles) {
        std::filesystem::remove(path(each));
    }
    EXPECT_EQ(relaunch(), (Progress{2, 200, 2200})) << "the save before is the previous generation";

    // A bank let go writes what it was given first.
    FileUtils::getInstance()->setWriteFaultHookForTesting([](FileUtils::WriteStep, const std::string&, int&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return FileUtils::WriteFault::None;
    });
    bank = VariableBank::sharedBank();
    bank->setLevel(4);
    bank->saveInfoToFile();
    VariableBank::destroyBank();
    FileUtils::getInstance()->setWriteFaultHookForTesting({});
    EXPECT_EQ(relaunch().level, 4);
}

// A program that ends with a save still in flight (a screen let go as it ends saved after its last trip
// to the background) writes it before its statics, the file utilities among them, go.
TEST_F(ProgressSafetyTest, ASaveInFlightAsTheProgramEndsIsWritten) {
    save({1, 100, 1100});
    VariableBank::destroyBank();
    EXPECT_EXIT(
        {
            FileUtils::getInstance()->setWriteFaultHookForTesting(
                [](FileUtils::WriteStep, const std::string&, int&) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return FileUtils::WriteFault::None;
                });
            VariableBank* bank = VariableBank::sharedBank();
            bank->setLevel(5);
            bank->saveInfoToFile();
            std::exit(bank->savesInFlight() > 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(relaunch().level, 5);
}

// A failed save in the background is told once it is done; asking never waits for it (the menu asks
// every half second).
TEST_F(ProgressSafetyTest, AFailedSaveInTheBackgroundIsToldOnceItIsDone) {
    save({1, 100, 1100});
    VariableBank* bank = VariableBank::sharedBank();
    ASSERT_EQ(bank->getProgressTrouble(), VariableBank::ProgressTrouble::None);
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    FileUtils::getInstance()->setWriteFaultHookForTesting(
        [&](FileUtils::WriteStep, const std::string&, int& error) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [&] { return open; });
            error = ENOSPC;
            return FileUtils::WriteFault::Fail;
        });
    bank->saveInfoToFile();
    EXPECT_EQ(bank->getProgressTrouble(), VariableBank::ProgressTrouble::None) << "still being written";
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
    bank->finishSaving();
    EXPECT_EQ(bank->getProgressTrouble(), VariableBank::ProgressTrouble::CannotSave);
    FileUtils::getInstance()->setWriteFaultHookForTesting({});
}
