/*
 * Tests the built desktop program from outside, as a child process driven by a script. The fixture
 * gives each test an empty directory, writes the script there, runs the program through the shell
 * and returns its exit code. The tests then judge the run by the files it leaves: JSON dumps of
 * its state, a screenshot, a frame log, saved data and its console output. Nothing is shared in
 * memory with the program, so a file can be read only after runProgram has returned.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cjson/cJSON.h>

namespace {

// Runs the desktop program headless in a fresh data directory and reads back what it wrote.
class DesktopProgram : public ::testing::Test {
protected:
    // The test's name keeps the directories of different tests apart. Removing the directory first
    // clears what an interrupted run may have left under the same name, since old saves would
    // change what the program shows at launch.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("reefglimmer-program-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns the exit code, or -1 when the program did not exit by itself, for example when a
    // signal ended it. The shell splits the command at spaces, so extra can carry several options,
    // but the directory's path must contain no spaces.
    int runProgram(const std::string& script, const std::string& extra = "") {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the program opens it.
        std::ofstream(dir_ / "script.txt") << script;
        const std::string command = std::string(REEF_PROGRAM) + " --headless --seed 3 --data-dir " +
                                    (dir_ / "data").string() + " --script " + (dir_ / "script.txt").string() +
                                    " " + extra + " > " + (dir_ / "log.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that was not written gives an empty string; cJSON_Parse then returns null and the
    // caller's assertion stops the test.
    std::string read(const std::string& name) const {
        std::ifstream file(dir_ / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::filesystem::path dir_;
};

TEST_F(DesktopProgram, ScriptedLaunchReachesTheMenuAndTheGameAndDumpsIt) {
    const std::string menuDump = (dir_ / "menu.json").string();
    const std::string gameDump = (dir_ / "game.json").string();
    const std::string shot = (dir_ / "game.png").string();
    // The first game opens the help; the back key closes it and starts the game.
    ASSERT_EQ(runProgram("seconds 3.3\ndump " + menuDump +
                         "\ntap 160 190\nseconds 1\nback\nseconds 8\nscreenshot " + shot + "\ndump " +
                         gameDump + "\nquit\n"),
              0)
        << read("log.txt");

    cJSON* menu = cJSON_Parse(read("menu.json").c_str());
    ASSERT_TRUE(menu);
    cJSON* children = cJSON_GetObjectItem(cJSON_GetObjectItem(menu, "scene"), "children");
    ASSERT_EQ(cJSON_GetArraySize(children), 1);
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(children, 0), "tag")->valueint, 11);
    // The data directory was empty before this run, so the program must count it as its first
    // launch.
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetObjectItem(menu, "bank"), "launchTimes")->valueint, 1);
    // Frees the whole tree, including what children points to; children is set again from the
    // second dump before its next use.
    cJSON_Delete(menu);

    cJSON* game = cJSON_Parse(read("game.json").c_str());
    ASSERT_TRUE(game);
    children = cJSON_GetObjectItem(cJSON_GetObjectItem(game, "scene"), "children");
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(children, 0), "tag")->valueint, 1);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(game, "cells")), 100) << "the board has dropped in";
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetObjectItem(game, "bank"), "level")->valueint, 1);
    cJSON_Delete(game);
    EXPECT_TRUE(std::filesystem::file_size(shot) > 1000);
    // Quitting saves like going to the background: the running board is kept.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "cell_info_file.plist"));
}

// Finds the first node of the dump's tree showing `frame`, depth first; null when none does.
cJSON* nodeShowing(cJSON* node, const std::string& frame) {
    cJSON* shown = cJSON_GetObjectItem(node, "frame");
    // cJSON_IsString is false for null, so a node without a frame is passed over, and the loop
    // below does nothing for a node without children. The result points into the caller's tree and
    // is valid only until that tree is deleted.
    if (cJSON_IsString(shown) && frame == shown->valuestring) {
        return node;
    }
    cJSON* child = nullptr;
    cJSON_ArrayForEach(child, cJSON_GetObjectItem(node, "children")) {
        if (cJSON* found = nodeShowing(child, frame)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(DesktopProgram, TapFrameFindsButtonsByWhatTheyShow) {
    const std::string gameDump = (dir_ / "game.json").string();
    ASSERT_EQ(runProgram("seconds 3.3\ntap-frame btn_start.png\nseconds 1\nback\nseconds 2\ndump " +
                         gameDump + "\nquit\n"),
              0)
        << read("log.txt");
    cJSON* game = cJSON_Parse(read("game.json").c_str());
    ASSERT_TRUE(game);
    cJSON* children = cJSON_GetObjectItem(cJSON_GetObjectItem(game, "scene"), "children");
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(children, 0), "tag")->valueint, 1)
        << "the start button led on (through the first game's help)";
    cJSON* bomb = nodeShowing(cJSON_GetObjectItem(game, "nodes"), "item_boom.png");
    ASSERT_TRUE(bomb) << "the bomb tool's picture is in the node tree";
    // 64-point picture in the top right of the 320 x 480 screen.
    EXPECT_GT(cJSON_GetObjectItem(bomb, "x")->valuedouble, 160);
    // Near the top of a 480-point screen y is above 400, so the dump measures y upwards from the
    // bottom.
    EXPECT_GT(cJSON_GetObjectItem(bomb, "y")->valuedouble, 400);
    EXPECT_GT(cJSON_GetObjectItem(bomb, "width")->valuedouble, 10);
    cJSON_Delete(game);

    // SetUp runs once per test, so this second run starts with the data that the first one saved.
    // The missing picture is named on the script's second line, which the log must report.
    EXPECT_NE(runProgram("seconds 3.3\ntap-frame no_such_button.png\nquit\n"), 0);
    EXPECT_NE(read("log.txt").find("line 2"), std::string::npos) << read("log.txt");
}

TEST_F(DesktopProgram, BadScriptLineStopsTheRunNamingTheLine) {
    EXPECT_NE(runProgram("wait 2\nhop 3 4\n"), 0);
    EXPECT_NE(read("log.txt").find("line 2"), std::string::npos) << read("log.txt");
}

}  // namespace

TEST_F(DesktopProgram, FrameLogHasALineAFrameAndMarksEachNewScene) {
    const std::string log = (dir_ / "frames.csv").string();
    // Play, then close the help that the first game opens with.
    ASSERT_EQ(runProgram("seconds 3.5\ntap 160 190\nseconds 1.5\ntap 302 462\nseconds 1\nquit\n",
                         "--draw-every-frame --frame-log " + log),
              0);
    std::istringstream lines(read("frames.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "frame,start_ms,interval_ms,logic_ms,draw_ms,present_ms,drawn,scene_changed");
    int frames = 0;
    std::vector<int> sceneStarts;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        // Must hold before fields[7] is read below. An empty last column would not be counted,
        // because getline finds nothing after the final comma.
        ASSERT_EQ(fields.size(), 8u) << line;
        EXPECT_EQ(std::stoi(fields[0]), frames);
        EXPECT_GE(std::stod(fields[3]), 0.0);
        EXPECT_EQ(fields[6], "1") << "every frame is drawn with --draw-every-frame: " << line;
        if (fields[7] == "1") {
            sceneStarts.push_back(frames);
        }
        ++frames;
    }
    // The script waits 3.5 + 1.5 + 1 = 6 seconds, which is 360 frames at 60 a second.
    EXPECT_GT(frames, 6 * 60);
    // The splash from the first frame, the menu after it, the game screen once the help is closed.
    ASSERT_EQ(sceneStarts.size(), 3u);
    EXPECT_EQ(sceneStarts[0], 0);
    EXPECT_GT(sceneStarts[1], 150);
    EXPECT_GT(sceneStarts[2], sceneStarts[1]);
}
