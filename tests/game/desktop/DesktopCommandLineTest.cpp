/*
 * Checks the desktop program's two text parsers without starting the game: DesktopOptions::parse
 * for the command line and Script::parse for input scripts. Both return a bool and fill a result
 * and an error text that the caller owns, so a test makes these first and reads them after the
 * call. Good input is compared value by value, while bad input must give false and a message. For
 * scripts the message must also begin with the number of the faulty line.
 */
#include <gtest/gtest.h>

#include "DesktopOptions.h"
#include "Script.h"

namespace {

// Takes the list by value, so putting a program name in front leaves the caller's list alone. The
// name fills argv[0], as it would in main: two arguments reach the parser as a count of three.
bool parseArguments(std::vector<const char*> arguments, DesktopOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "reefglimmer");
    return DesktopOptions::parse(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(DesktopOptions, ReadsEveryOption) {
    DesktopOptions options;
    std::string error;
    // Only --assets is joined to its value by an equals sign; the other values are separate
    // arguments, so one call covers both spellings.
    ASSERT_TRUE(parseArguments(
        {"--data-dir",   "/tmp/d",     "--assets=/a",       "--lang", "jp",           "--size",
         "720x1280",     "--web-base", "http://x",          "--seed", "42",           "--headless",
         "--script",     "s.txt",      "--frames",          "600",    "--screenshot", "a.png",
         "--dump-state", "d.json",     "--draw-every-frame"},
        options, error))
        << error;
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.assetsDir, "/a");
    EXPECT_EQ(options.language, "jp");
    EXPECT_EQ(options.frameWidth, 720);
    EXPECT_EQ(options.frameHeight, 1280);
    EXPECT_EQ(options.webBase, "http://x");
    EXPECT_EQ(options.seed, 42);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.scriptFile, "s.txt");
    EXPECT_EQ(options.maxFrames, 600);
    EXPECT_EQ(options.screenshotFile, "a.png");
    EXPECT_EQ(options.dumpStateFile, "d.json");
    EXPECT_TRUE(options.drawEveryFrame);
    EXPECT_TRUE(options.sizeGiven);
}

TEST(DesktopOptions, RecordingAndReplayOptions) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parseArguments({"--record", "run.rec", "--show-fps"}, options, error)) << error;
    EXPECT_EQ(options.recordFile, "run.rec");
    EXPECT_TRUE(options.showFrameTimes);
    // Without --size this stays false, so a size given on the command line can be told from a
    // default.
    EXPECT_FALSE(options.sizeGiven);
    DesktopOptions replay;
    ASSERT_TRUE(parseArguments({"--replay", "run.rec", "--until", "300", "--headless"}, replay, error))
        << error;
    EXPECT_EQ(replay.replayFile, "run.rec");
    EXPECT_EQ(replay.untilFrame, 300);

    // A replay's input, seed and size come from its recording.
    const std::vector<std::vector<const char*>> clashes = {
        {"--replay", "a.rec", "--record", "b.rec"},
        {"--replay", "a.rec", "--script", "s.txt"},
        {"--replay", "a.rec", "--seed", "3"},
        {"--replay", "a.rec", "--size", "640x960"},
        {"--until", "10"},
        {"--replay", "a.rec", "--until", "-2"},
    };
    for (const auto& arguments : clashes) {
        DesktopOptions refused;
        // Names the clashing option on failure: index 2 in a list of four, and 2 % 2 = 0, so
        // --until itself, in the list of two.
        EXPECT_FALSE(parseArguments(arguments, refused, error)) << arguments[2 % arguments.size()];
        EXPECT_FALSE(error.empty());
    }
}

TEST(DesktopOptions, RefusesBadInput) {
    // Values are checked as well as names: --frames at the end lacks its value, and --headless=yes
    // gives one to a switch that takes none.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},     {"--lang", "fr"},   {"--size", "640"}, {"--size", "0x0"},
        {"--seed", "x"}, {"--frames", "-1"}, {"--frames"},      {"--headless=yes"},
    };
    for (const auto& arguments : cases) {
        DesktopOptions options;
        std::string error;
        EXPECT_FALSE(parseArguments(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Script, ParsesCommandsAndSkipsComments) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(
        Script::parse("# start\nwait 10\n\ntap 160 240  # play\ndrag 1 2 3 4 5\nseconds 0.5\n"
                      "screenshot out.png\nhttp-idle\nkey pad-a\nquit\n",
                      commands, error))
        << error;
    ASSERT_EQ(commands.size(), 8u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(commands[0].numbers[0], 10);
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].numbers.size(), 5u);
    EXPECT_EQ(commands[4].argument, "out.png");
    EXPECT_EQ(commands[6].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(commands[6].argument, "pad-a");
}

TEST(Script, TapFrameNamesAFrameAndCountsFromOne) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(Script::parse("tap-frame item_boom.png\ntap-frame btn_menu.png 3\n", commands, error))
        << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::TapFrame);
    EXPECT_EQ(commands[0].argument, "item_boom.png");
    // Leaving the number out stores 1, so numbers holds one entry in both forms.
    EXPECT_EQ(commands[0].numbers, std::vector<double>{1});
    EXPECT_EQ(commands[1].argument, "btn_menu.png");
    EXPECT_EQ(commands[1].numbers, std::vector<double>{3});
}

TEST(Script, NamesTheLineOfTheFirstFault) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wait 1\njump 3\n", "line 2:"},
        {"tap 1\n", "line 1:"},
        {"wait 1.5\n", "line 1:"},
        {"wait 1\n\ntap 1 y\n", "line 3:"},
        {"back now\n", "line 1:"},
        {"screenshot\n", "line 1:"},
        {"tap-frame\n", "line 1:"},
        {"tap-frame a.png 0\n", "line 1:"},
        {"tap-frame a.png 1.5\n", "line 1:"},
        {"wait 1\ntap-frame a.png 2 3\n", "line 2:"},
        {"key\n", "line 1:"},
        {"wait 1\nkey return\n", "line 2: unknown key 'return' (keys: 1 2 3 4 5 b c"},
        {"key enter now\n", "line 1:"},
    };
    for (const auto& [text, where] : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(Script::parse(text, commands, error)) << text;
        // rfind starting at 0 can match only at the very front, so a result of 0 means the message
        // begins with the expected text.
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
        // Commands read before the fault are dropped too: in the first case "wait 1" is valid, yet
        // the list ends up empty.
        EXPECT_TRUE(commands.empty());
    }
}

}  // namespace
