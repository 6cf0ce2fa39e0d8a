#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoardScenarioFixture.h"
#include "Common/CommonFunction.h"
#include "board/ScoreSprite.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/WinLayer.h"

namespace {

const char* const kCellFile = "cell_info_file.plist";

// A board whose yellow bulk pops in one group and leaves red, green and blue in the bottom row.
std::vector<std::string> threeLeft() {
    // The strings run from the top row down while places count from the bottom, so rows[9] is row
    // 0: red at (0, 0), green at (0, 1), blue at (0, 2). That leaves 97 yellow cells in one group.
    std::vector<std::string> rows(10, "YYYYYYYYYY");
    rows[9] = "RGBYYYYYYY";
    return rows;
}

// Adds to the board fixture an imitation of a restart within one process, and tools to damage the
// cell file behind the game's back.
class SnapshotScenario : public BoardScenario {
protected:
    // Goes to the background (saving the board and the progress), then starts again as a player who
    // continues the saved game from the menu.
    void saveAndContinue() {
        harness->background();
        continueSaved();
    }

    // Starts again as a player who continues the saved game from the menu.
    void continueSaved() {
        // The order matters. An empty scene replaces the game screen before the cells and the bank
        // it works with are dropped, and the new bank has to read its files before the entry type
        // is set and the new screen is built from it. Cell or bank pointers taken earlier must not
        // be used afterwards.
        engine::Director::getInstance()->startAnimation();
        harness->runScene(engine::Scene::create());
        VariableCell::sharedBank()->clearCellSprites();
        VariableBank::destroyBank();
        VariableBank::sharedBank()->resetInfoFromFile();
        bank()->setFromType(EnterContinue);
        harness->runScene(GamePlayLayer::scene());
    }

    std::string cellFilePath() const { return harness->writablePath() + kCellFile; }

    // Rewrites one deciphered entry of the saved cell file.
    void editCellFile(const std::function<void(engine::Dictionary* root)>& edit) {
        // The file is read as a whole, changed in memory and written back as a whole, so entries
        // that the edit leaves alone keep their content.
        engine::Dictionary* root = engine::Dictionary::createWithContentsOfFile(cellFilePath());
        edit(root);
        ASSERT_TRUE(root->writeToFile(cellFilePath()));
    }

    // Changes one value inside an enciphered entry. The entry is deciphered, altered and
    // enciphered again under the same name, so it still deciphers properly and only the value
    // itself can be what the loader refuses.
    static void setField(engine::Dictionary* root, const std::string& entry, const char* key,
                         const char* value) {
        auto* sealed = dynamic_cast<engine::Dictionary*>(root->objectForKey(entry));
        ASSERT_NE(sealed, nullptr);
        engine::Dictionary* fields = CommonFunction::decryptDictionary(sealed);
        fields->setObject(engine::String::create(value), key);
        root->setObject(CommonFunction::encryptDictionary(fields), entry);
    }

    // How many log lines since the last clear say the saved level could not be trusted.
    int fallbackLogLines() const {
        // A line counts once however often it holds the phrase, so a result of 1 means the
        // fallback was reported exactly once.
        int lines = 0;
        for (const std::string& line : harness->logLines()) {
            lines += line.find("starts afresh") != std::string::npos ? 1 : 0;
        }
        return lines;
    }

    int finalLevelScore() {
        // The win dialog marks the end of the level's scoring. Running out of time is recorded as
        // a failure but does not stop the test, so a score is returned even then.
        EXPECT_TRUE(harness->runUntil(
            [this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; }, 60 * 40));
        return bank()->getScoreLevel();
    }
};

TEST_F(SnapshotScenario, BoardSavedMidPopIsRestoredAndFinished) {
    reachPlay();
    paint(threeLeft());
    tapPlace(5, 5);
    harness->runSeconds(1.0f);  // some cells have burst, their points are in flight, others still wait
    // The number of cells still popping is taken before the save, to be compared with the number
    // after the restart.
    int poppingBefore = 0;
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        poppingBefore += static_cast<CellSprite*>(object)->getActionState() == StateDisappearing ? 1 : 0;
    }
    // Without a cell in mid-pop the save would hit a resting board and the comparison below would
    // prove nothing.
    ASSERT_GT(poppingBefore, 0);
    saveAndContinue();
    // The array comes back with its full 100 cells, although some had burst by the time of the
    // save.
    ASSERT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 100u);
    EXPECT_EQ(cellMadeFor(0, 0)->getCellType(), CellRed);
    EXPECT_EQ(cellMadeFor(0, 2)->getCellType(), CellBlue);
    int poppingAfter = 0;
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        poppingAfter += static_cast<CellSprite*>(object)->getActionState() == StateDisappearing ? 1 : 0;
    }
    EXPECT_EQ(poppingAfter, poppingBefore);
    // The 97 yellow cells give 5 * 97 * 97 = 47045, and 1820 more makes 48865. A point lost or
    // paid twice across the restart would change the sum.
    EXPECT_EQ(finalLevelScore(), 5 * 97 * 97 + 1820);
    EXPECT_EQ(bank()->getScore(), 5 * 97 * 97 + 1820);
}

TEST_F(SnapshotScenario, BoardSavedMidFallIsRestoredAndFinished) {
    reachPlay();
    // A pink pair under a yellow column: the yellow above falls two rows.
    std::vector<std::string> rows(10, "YYYYYYYYYY");
    // Column 0 reads red, pink, pink, blue from the bottom, then yellow from row 4 up. The pink
    // pair is in rows 1 and 2, so the blue cell of row 3 comes down to row 1.
    rows[9] = "RGBYYYYYYY";
    rows[8] = "PGBYYYYYYY";
    rows[7] = "PRGYYYYYYY";
    rows[6] = "BRGYYYYYYY";
    rows[5] = "YBRYYYYYYY";
    paint(rows);
    tapPlace(2, 0);
    ASSERT_TRUE(
        harness->runUntil([this] { return cellMadeFor(3, 0)->getActionState() == StateFalling; }, 120));
    // Two more frames put the save inside the fall and not on its first frame; the state is
    // checked again in case the cell has landed meanwhile.
    harness->runFrames(2);
    ASSERT_EQ(cellMadeFor(3, 0)->getActionState(), StateFalling);
    saveAndContinue();
    // Looked up anew, because the restart cleared the cell sprites that existed before it.
    CellSprite* falling = cellMadeFor(3, 0);
    EXPECT_EQ(falling->getActionState(), StateFalling);
    EXPECT_EQ(falling->getEndRow(), 1);
    settle();
    EXPECT_EQ(falling->getRow(), 1);
    // Row 1 lies at 1 * 32 + 69 = 101, so the restored fall must end exactly on the grid.
    EXPECT_FLOAT_EQ(falling->getPositionY(), 1 * 32 + 69);
    // A pair pays 5 * 2 * 2 = 20, and the restart neither drops nor repeats it.
    EXPECT_EQ(bank()->getScoreLevel(), 20);
}

TEST_F(SnapshotScenario, DamagedCellFileStartsTheLevelAfresh) {
    struct Case {
        const char* what;
        std::function<void(engine::Dictionary*)> damage;
    };
    // Each case spoils one thing in an otherwise good file, so a check dropped from the loader
    // shows up under its own name.
    const Case cases[] = {
        {"colour outside 0-4",
         [](engine::Dictionary* root) { setField(root, "cellsprite_12", "cellType", "7"); }},
        {"row outside the board",
         [](engine::Dictionary* root) { setField(root, "cellsprite_3", "row", "12"); }},
        {"column outside the board",
         [](engine::Dictionary* root) { setField(root, "cellsprite_3", "col", "-1"); }},
        {"unknown state",
         [](engine::Dictionary* root) { setField(root, "cellsprite_40", "actionState", "1"); }},
        {"number that does not parse",
         [](engine::Dictionary* root) { setField(root, "cellsprite_5", "endRow", "x"); }},
        {"step record that does not parse",
         [](engine::Dictionary* root) {
             // Step records are enciphered entries of their own beside the cells. The first half
             // of the value is a number and the second is not, so a parser that stops after the
             // first half would miss it.
             auto* sealed = dynamic_cast<engine::Dictionary*>(root->objectForKey("steps_7"));
             engine::Dictionary* steps = CommonFunction::decryptDictionary(sealed);
             steps->setObject(engine::String::create("3_x"), "step_0_7_0");
             root->setObject(CommonFunction::encryptDictionary(steps), "steps_7");
         }},
        {"more than 100 cells",
         [](engine::Dictionary* root) {
             // Adds 30 copies of a valid entry as numbers 100 to 129. Each would load by itself;
             // only the total of 130 is wrong.
             for (int i = 100; i < 130; ++i) {
                 root->setObject(root->objectForKey("cellsprite_0"),
                                 engine::String::createWithFormat("cellsprite_%d", i)->getString());
             }
         }},
        {"a cell missing", [](engine::Dictionary* root) { root->removeObjectForKey("cellsprite_50"); }},
        {"another key's cipher text",
         [](engine::Dictionary* root) {
             // The replacement is a well-formed dictionary, so the file still parses and the entry
             // is still found. Its content was not made by encryptDictionary, which can only come
             // out when it is deciphered.
             engine::Dictionary* foreign = engine::Dictionary::create();
             foreign->setObject(engine::String::create("not from this game"),
                                "dGhpcyBpcyBub3QgZW5jaXBoZXJlZA==\n");
             root->setObject(foreign, "cellsprite_9");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets the fixture up once per test, so every case after the first would
        // inherit the damaged files and the state of the one before. Ending on SetUp leaves a live
        // fixture for the framework's own TearDown.
        TearDown();
        SetUp();
        reachPlay();
        paint(threeLeft());
        tapPlace(5, 5);
        harness->runSeconds(0.5f);
        harness->background();
        editCellFile(c.damage);
        // Cleared just before the continue, so the count below covers the loading alone.
        harness->clearLogLines();
        continueSaved();
        EXPECT_EQ(fallbackLogLines(), 1);
        // No cell may remain from the part that was read before the fault was met: a damaged board
        // is dropped whole, never half restored.
        EXPECT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 0u);
        EXPECT_EQ(bank()->getGameState(), GameStateIntro);
        EXPECT_EQ(bank()->getLevel(), 1);
        // The fallback has to be playable too: the intro runs on and deals a full board.
        reachPlay();
        EXPECT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 100u);
    }
}

// The board's file is read up to 4 MiB: one padded to exactly that restores the board, one byte more
// starts the level afresh.
TEST_F(SnapshotScenario, ACellFileOfUpTo4MiBIsRead) {
    for (const auto& [bytes, read] :
         {std::make_pair(4u << 20, true), std::make_pair((4u << 20) + 1, false)}) {
        SCOPED_TRACE(bytes);
        TearDown();
        SetUp();
        reachPlay();
        tapPlace(0, 0);
        harness->background();
        std::string text = engine::FileUtils::getInstance()->getStringFromFile(cellFilePath());
        ASSERT_LT(text.size(), bytes);
        text.append(bytes - text.size(), '\n');  // blank lines after the end keep the list whole
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(cellFilePath(), text));
        continueSaved();
        EXPECT_EQ(bank()->getGameState(), read ? GameStatePlay : GameStateIntro);
    }
}

TEST_F(SnapshotScenario, TruncatedCellFileStartsTheLevelAfresh) {
    reachPlay();
    tapPlace(0, 0);
    harness->background();
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(cellFilePath());
    // Half of the text leaves the property list without its closing tags, so here the file as a
    // whole does not parse, unlike the cases above where single entries are wrong.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(cellFilePath(),
                                                                      text.substr(0, text.size() / 2)));
    continueSaved();
    EXPECT_EQ(bank()->getGameState(), GameStateIntro);
    reachPlay();
}

}  // namespace

namespace {

TEST_F(SnapshotScenario, WonLevelPendingShowsItsDialogAgainWithStarsInPlace) {
    reachPlay();
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; },
                                  60 * 40));
    saveAndContinue();
    // A won level has no board to bring back, so the layer stays empty and only the dialog
    // returns.
    EXPECT_EQ(screen()->getBoardLayer()->getChildrenCount(), 0u);
    ASSERT_TRUE(
        harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; }, 60));
    auto* win = dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getFromType(), WinShownAgain);
    // At full scale as soon as the dialog is found, so this star has not been left waiting for its
    // entrance to be played again.
    EXPECT_FLOAT_EQ(win->getChildByTag(3)->getScale(), 1);
    // The dialog shown again must still work: its button leads on to level 2 and into play.
    win->NextLevelCallback(nullptr);
    EXPECT_EQ(bank()->getLevel(), 2);
    reachPlay();
}

TEST_F(SnapshotScenario, LevelAboutToStartStartsAfreshOnAnEmptyBoard) {
    // Five frames keep the level in its intro, before any cells are worth saving.
    harness->runFrames(5);
    ASSERT_EQ(bank()->getGameState(), GameStateIntro);
    saveAndContinue();
    EXPECT_EQ(screen()->getBoardLayer()->getChildrenCount(), 0u);
    reachPlay();
    EXPECT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 100u);
}

TEST_F(SnapshotScenario, ReplayCutShortDuringItsDropInStillStandsUp) {
    reachPlay();
    paint(std::vector<std::string>(10, "YYYYYYYYYY"));
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kWinTag) != nullptr; },
                                  60 * 40));
    // A replay costs coins, and with too few of them another dialog would open in its place.
    bank()->setCoins(100);
    dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag))->RePlayCallback(nullptr);
    // Waits for a point partway through the drop-in, when the row counter has come to 4 on a board
    // of ten rows.
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getGenerateRow() == 4; }, 60 * 10));
    saveAndContinue();
    // All 100 cells are there directly after the continue, before play is reached, so the rest of
    // the drop-in does not have to deal them again.
    ASSERT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 100u);
    reachPlay();
    EXPECT_EQ(VariableCell::sharedBank()->getArrayCell()->count(), 100u);
    // The cell at the top right corner stands for the end of the drop-in: it must have come to
    // rest.
    EXPECT_EQ(cellMadeFor(9, 9)->getActionState(), StateIdle);
}

}  // namespace

namespace {

// Only the pop-ups are lost with their file: the board, which its own file holds whole, goes on.
TEST_F(SnapshotScenario, DamagedScoreFileKeepsTheBoard) {
    reachPlay();
    paint(threeLeft());
    tapPlace(5, 5);
    harness->runSeconds(0.5f);
    harness->background();
    std::string path = harness->writablePath() + "scores_info_file.plist";
    engine::Dictionary* root = engine::Dictionary::createWithContentsOfFile(path);
    ASSERT_GT(root->count(), 0u);
    // One entry is enough, and whichever key comes first will do. The common C number parsers
    // accept "nan", so this checks that a value which parses but is no position is refused as
    // well.
    engine::Dictionary* fields = CommonFunction::decryptDictionary(
        dynamic_cast<engine::Dictionary*>(root->objectForKey(root->allKeys().front())));
    fields->setObject(engine::String::create("nan"), "positionY");
    root->setObject(CommonFunction::encryptDictionary(fields), root->allKeys().front());
    ASSERT_TRUE(root->writeToFile(path));
    harness->clearLogLines();
    continueSaved();
    // The message about the pop-ups is a different one: the level must not be reported as starting
    // afresh.
    EXPECT_EQ(fallbackLogLines(), 0);
    int withoutPopups = 0;
    for (const std::string& line : harness->logLines()) {
        withoutPopups += line.find("goes on without its pop-ups") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(withoutPopups, 1);
    EXPECT_EQ(bank()->getGameState(), GameStatePlay);
    EXPECT_EQ(cellMadeFor(0, 0)->getCellType(), CellRed);
    EXPECT_EQ(cellMadeFor(0, 2)->getCellType(), CellBlue);
    EXPECT_FALSE(bank()->getIsBonusAdded());
    // Losing pop-ups may cost points, so only reaching the end with some score is required, not
    // the full sum.
    EXPECT_GT(finalLevelScore(), 0);
}

// Points in flight are paid once, whatever the disk does: when the score file cannot be replaced, when
// the game is killed before anything is saved again, and when the progress is saved without a board.
TEST_F(SnapshotScenario, ScorePopupsArePaidOnceWhateverTheDiskDoes) {
    // Three situations follow one another on the same saved game, so each starts from the files
    // the previous one left.
    reachPlay();
    paint(threeLeft());
    tapPlace(5, 5);
    harness->runSeconds(0.5f);
    harness->background();
    const int expected = 5 * 97 * 97 + 1820;

    // A kill straight after the continue, before any save: the pop-ups are still owed, and come again.
    continueSaved();
    // The second continue reads the same files as the first, as nothing has been saved in between.
    // Pop-ups struck off on loading and not on saving would be lost here.
    continueSaved();
    harness->runSeconds(0.5f);

    // The score file can no longer be replaced; launches go on while the pops are still paying out.
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting(
        [](engine::FileUtils::WriteStep step, const std::string& file, int& error) {
            // Only the write of the score file fails. The board and the progress still go through,
            // so after each launch newer files stand beside an old score file, whose pop-ups must
            // not be paid again.
            error = ENOSPC;
            return step == engine::FileUtils::WriteStep::Write &&
                           file.find("scores_info_file") != std::string::npos
                       ? engine::FileUtils::WriteFault::Fail
                       : engine::FileUtils::WriteFault::None;
        });
    // Several rounds, since an error that pays the old pop-ups again would add up with each
    // launch.
    for (int launch = 0; launch < 3; ++launch) {
        harness->background();
        continueSaved();
        harness->runSeconds(0.5f);
    }
    // An empty function takes the hook out; it sits in a singleton and would otherwise go on
    // failing writes.
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting({});
    EXPECT_EQ(finalLevelScore(), expected);
    EXPECT_EQ(bank()->getScore(), expected);

    // The win dialog saves the progress alone; a kill then must not pay the old pop-ups again.
    continueSaved();
    // Three seconds give leftover pop-ups time to arrive, so an unchanged total means that none
    // were brought back.
    harness->runSeconds(3.0f);
    EXPECT_EQ(bank()->getScore(), expected);
}

// A failure or a kill at every step of the save made on going to the background, in the middle of a
// pop: the next launch reads every file, loses no level, coin or best score saved before, and never
// pays a point twice.
TEST_F(SnapshotScenario, AFaultAtEveryStepOfTheBackgroundSaveLosesNothingAndPaysNothingTwice) {
    namespace fs = std::filesystem;
    reachPlay();
    paint(threeLeft());
    tapPlace(5, 5);
    harness->runSeconds(0.5f);
    harness->background();
    const std::string data = harness->writablePath();
    const std::string kept = data.substr(0, data.size() - 1) + "-kept/";
    fs::create_directories(kept);
    for (const auto& entry : fs::directory_iterator(data)) {
        fs::copy_file(entry.path(), kept + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
    }
    const int expected = 5 * 97 * 97 + 1820;
    const int savedLevel = bank()->getLevel();
    const int savedCoins = bank()->getCoins();

    // How many steps the save takes, counted once.
    int steps = 0;
    continueSaved();
    harness->runSeconds(0.3f);
    // The faults are for the background's save alone, not for one the game screen made before it.
    bank()->finishSaving();
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting(
        [&steps](engine::FileUtils::WriteStep, const std::string&, int&) {
            ++steps;
            return engine::FileUtils::WriteFault::None;
        });
    harness->background();
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting({});
    ASSERT_GE(steps, 5 * 4);

    for (const bool kill : {false, true}) {
        for (int failing = 1; failing <= steps; ++failing) {
            SCOPED_TRACE(std::string(kill ? "kill" : "failure") + " at step " + std::to_string(failing));
            // The last round's game may still be saving: the files are put back once it is done.
            bank()->finishSaving();
            for (const auto& entry : fs::directory_iterator(kept)) {
                fs::copy_file(entry.path(), data + entry.path().filename().string(),
                              fs::copy_options::overwrite_existing);
            }
            continueSaved();
            harness->runSeconds(0.3f);
            bank()->finishSaving();
            int step = 0;
            engine::FileUtils::getInstance()->setWriteFaultHookForTesting(
                [&](engine::FileUtils::WriteStep, const std::string&, int& error) {
                    error = ENOSPC;
                    ++step;
                    // A killed game writes nothing after the kill.
                    if (kill) {
                        return step >= failing ? engine::FileUtils::WriteFault::Crash
                                               : engine::FileUtils::WriteFault::None;
                    }
                    return step == failing ? engine::FileUtils::WriteFault::Fail
                                           : engine::FileUtils::WriteFault::None;
                });
            harness->background();
            engine::FileUtils::getInstance()->setWriteFaultHookForTesting({});
            engine::FileUtils::getInstance()->setWritablePath(data);  // the next start
            harness->clearLogLines();
            continueSaved();
            EXPECT_EQ(bank()->getLevel(), savedLevel);
            EXPECT_EQ(bank()->getCoins(), savedCoins);
            if (fallbackLogLines() == 0) {
                const int finalScore = finalLevelScore();
                EXPECT_LE(finalScore, expected);
                EXPECT_GT(finalScore, 0);
            } else {
                // Without a board that matches the progress the level starts afresh on what was banked.
                EXPECT_LE(bank()->getScore(), expected);
                EXPECT_EQ(bank()->getGameState(), GameStateIntro);
            }
            bank()->finishSaving();
            for (const auto& entry : fs::directory_iterator(data)) {
                EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
            }
        }
    }
    fs::remove_all(kept);
}

// While the score file cannot be written, pop-ups in flight pay at once, so a kill loses none of them.
TEST_F(SnapshotScenario, PopupsInFlightPayAtOnceWhenTheirFileCannotBeWritten) {
    reachPlay();
    paint(threeLeft());
    tapPlace(5, 5);
    harness->runSeconds(1.0f);
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting(
        [](engine::FileUtils::WriteStep step, const std::string& file, int&) {
            // Here the fault comes at the rename, when the new content would take the place of the
            // old file, while the test with repeated launches fails the write itself.
            return step == engine::FileUtils::WriteStep::Rename &&
                           file.find("scores_info_file") != std::string::npos
                       ? engine::FileUtils::WriteFault::Fail
                       : engine::FileUtils::WriteFault::None;
        });
    harness->background();
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting({});
    continueSaved();
    // The full 48865 although no pop-up could be stored: the points in flight must already be in
    // the progress that was saved.
    EXPECT_EQ(finalLevelScore(), 5 * 97 * 97 + 1820);
}

}  // namespace

namespace {

// The progress is written off the frame, but the board's files still reach the disk after the progress
// saved before them, as they did when both were written in the frame: a kill between them never leaves a
// board newer than the progress it belongs to.
TEST_F(SnapshotScenario, TheBoardIsWrittenAfterTheProgressSavedBeforeIt) {
    reachPlay();
    tapPlace(5, 5);
    harness->runSeconds(0.5f);
    bank()->finishSaving();
    std::mutex mutex;
    std::vector<std::string> renamed;
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting(
        [&](engine::FileUtils::WriteStep step, const std::string& file, int&) {
            // A slow disk for the progress save in flight.
            if (step == engine::FileUtils::WriteStep::CreateTemporary &&
                file.find(VariableBank::kVariableFileName) != std::string::npos) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (step == engine::FileUtils::WriteStep::Rename) {
                std::lock_guard<std::mutex> lock(mutex);
                renamed.push_back(std::filesystem::path(file).filename().string());
            }
            return engine::FileUtils::WriteFault::None;
        });
    bank()->saveInfoToFile();
    harness->background();
    engine::FileUtils::getInstance()->setWriteFaultHookForTesting({});
    std::lock_guard<std::mutex> lock(mutex);
    const std::vector<std::string> expected = {VariableBank::kVariableFileName,
                                               VariableBank::kLevelScoreFileName,
                                               VariableBank::kLevelStarsFileName};
    ASSERT_GE(renamed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(renamed.begin(), renamed.begin() + 3), expected)
        << ::testing::PrintToString(renamed);
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), kCellFile), renamed.end())
        << ::testing::PrintToString(renamed);
}

TEST_F(SnapshotScenario, DropInRowOutsideTheBoardStartsTheLevelAfresh) {
    for (int row : {-3, 57}) {
        SCOPED_TRACE(row);
        TearDown();
        SetUp();
        ASSERT_TRUE(harness->runUntil([this] { return bank()->getGenerateRow() == 3; }, 60 * 6));
        harness->background();
        bank()->setGenerateRow(row);
        bank()->saveInfoToFile();
        bank()->finishSaving();
        harness->clearLogLines();
        continueSaved();
        EXPECT_EQ(fallbackLogLines(), 1);
        reachPlay();
    }
}

}  // namespace
