#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

#include <cjson/cJSON.h>

#include "support/DateService.h"
#include "support/ScratchDirectory.h"
#include "support/TestFiles.h"

namespace {

// A window run of the real program under a virtual display, recorded, then replayed headless.
class RecordReplayScenario : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xvfb-run is missing: scripts/setup installs it";
        }
    }

    // Runs the program with `arguments`; `window` runs it in a window under a virtual display.
    // `environment` is put before the command ("TZ=... ").
    int run(const std::string& arguments, const std::string& logName, bool window = false,
            const std::string& environment = "") {
        // A real window's X11, GL and D-Bus libraries keep allocations to the end, which a sanitizer build
        // would report as leaks; the game's own code is leak-checked by the headless replays of the run.
        const std::string prefix =
            window ? "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                     "xvfb-run -a -s '-screen 0 1280x1024x24' "
                   : "";
        const std::string command =
            environment + prefix + REEF_PROGRAM + " " + arguments + " > " + path(logName) + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string path(const std::string& name) const { return scratch_.path() + name; }
    std::string read(const std::string& name) const { return testfiles::readText(path(name)); }

    // Records a window run: the splash, a new day's date reply and its daily bonus claimed, a dump on
    // the way, a trip to the background and back. Returns the recording's text.
    std::string recordWindowRun(DateService& service) {
        testfiles::writeText(
            path("script.txt"),
            "seconds 3.3\nhttp-idle\nseconds 1.5\ntap-frame btn_today.png 1\nseconds 2\ndump " +
                path("mid.json") +
                "\n"
                "background\nwait 10\nforeground\nseconds 1\nquit\n");
        EXPECT_EQ(run("--seed 5 --size 640x960 --data-dir " + path("data") + " --web-base " +
                          service.baseUrl() + " --script " + path("script.txt") + " --record " +
                          path("run.rec") + " --dump-state " + path("window.json"),
                      "window.log", true),
                  0)
            << read("window.log");
        return read("run.rec");
    }

    ScratchDirectory scratch_;
};

// The calendar date `hoursFromUtc` hours from UTC, `days` days on, as the game writes dates.
std::string dateInZone(int hoursFromUtc, int days) {
    const std::time_t moment = std::time(nullptr) + (hoursFromUtc + 24L * days) * 3600;
    std::tm date{};
    gmtime_r(&moment, &date);
    char text[48];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    return text;
}

std::string dumpField(const std::string& json, const char* section, const char* field) {
    cJSON* root = cJSON_Parse(json.c_str());
    const cJSON* item = cJSON_GetObjectItem(cJSON_GetObjectItem(root, section), field);
    std::string value = cJSON_IsString(item)   ? item->valuestring
                        : cJSON_IsNumber(item) ? std::to_string(item->valueint)
                                               : "";
    cJSON_Delete(root);
    return value;
}

// A state dump without its textures: which pictures hold their pixels depends on what was drawn, and a
// headless replay draws nothing.
std::string gameStateOf(const std::string& json) {
    cJSON* root = cJSON_Parse(json.c_str());
    cJSON_DeleteItemFromObject(root, "textures");
    char* text = cJSON_Print(root);
    std::string state = text ? text : "";
    cJSON_free(text);
    cJSON_Delete(root);
    return state;
}

TEST_F(RecordReplayScenario, WindowRunReplayedHeadlessReachesTheSameStateWithoutTheNetwork) {
    DateService service("2031-12-31");
    const std::string recording = recordWindowRun(service);
    ASSERT_EQ(service.requests(), 1);
    // The reply is in the recording as delivered ("2031-12-31" in Base64), and so is every input.
    EXPECT_TRUE(std::regex_search(recording, std::regex("\n[0-9]+ http [0-9]+ done 200 MjAzMS0xMi0zMQ== - " +
                                                        service.baseUrl() + "/today.php\n")))
        << recording;
    for (const char* line : {" down 0 ", " up 0 ", " background", " foreground", " check "}) {
        EXPECT_NE(recording.find(line), std::string::npos) << line;
    }
    const std::string window = read("window.json");
    EXPECT_EQ(dumpField(window, "bank", "dateToday"), "2031-12-31");
    EXPECT_EQ(dumpField(window, "bank", "dateSaved"), "2031-12-31") << "the bonus was claimed";

    ASSERT_EQ(
        run("--headless --replay " + path("run.rec") + " --dump-state " + path("replay.json"), "replay.log"),
        0)
        << read("replay.log");
    EXPECT_EQ(gameStateOf(read("replay.json")), gameStateOf(window));
    EXPECT_EQ(service.requests(), 1) << "a replay answers from the recording";
    EXPECT_NE(read("replay.log").find("the state matched the recording"), std::string::npos)
        << read("replay.log");

    // Stopping early: the dump is of the frame asked for.
    ASSERT_EQ(
        run("--headless --replay " + path("run.rec") + " --until 200 --dump-state " + path("early.json"),
            "early.log"),
        0)
        << read("early.log");
    cJSON* early = cJSON_Parse(read("early.json").c_str());
    EXPECT_EQ(cJSON_GetObjectItem(early, "frame")->valueint, 200);
    cJSON_Delete(early);
}

TEST_F(RecordReplayScenario, RecordingOfAnotherDayReplaysTheSameDailyBonus) {
    // Twelve hours behind UTC records and fourteen ahead replays: at any moment the replay's calendar is
    // a day or two past the recording's. POSIX zone rules need no time-zone database.
    const std::string behind = "TZ=REC+12 ";
    const std::string ahead = "TZ=REP-14 ";
    const std::string yesterday = dateInZone(-12, -1);
    const std::string today = dateInZone(-12, 0);
    const std::string claim =
        "seconds 3.3\nhttp-idle\nseconds 1.5\ntap-frame btn_today.png 1\nseconds 2\nquit\n";
    testfiles::writeText(path("claim.txt"), claim);
    DateService service(yesterday);
    const std::string common = "--headless --data-dir " + path("data") + " --web-base " + service.baseUrl() +
                               " --script " + path("claim.txt");
    ASSERT_EQ(run(common + " --seed 3", "yesterday.log", false, behind), 0) << read("yesterday.log");
    service.setReply(today);
    ASSERT_EQ(run(common + " --seed 4 --record " + path("today.rec") + " --dump-state " + path("today.json"),
                  "today.log", false, behind),
              0)
        << read("today.log");
    const std::string recorded = read("today.json");
    ASSERT_EQ(dumpField(recorded, "bank", "dateSaved"), today);
    ASSERT_EQ(dumpField(recorded, "bank", "dateSavedNum"), "2")
        << "yesterday's bonus makes today the second day";
    EXPECT_NE(read("today.rec").find("\ndate " + today + "\n"), std::string::npos);

    ASSERT_EQ(run("--headless --replay " + path("today.rec") + " --dump-state " + path("replay.json"),
                  "replay.log", false, ahead),
              0)
        << read("replay.log");
    EXPECT_EQ(read("replay.json"), recorded);
    EXPECT_NE(read("replay.log").find("the game is given the recorded day"), std::string::npos)
        << read("replay.log");
    EXPECT_EQ(service.requests(), 2) << "a replay answers from the recording";

    // A turn of the calendar in the recording is the game's too: back on the day the bonus was last
    // taken, the date check asks nothing and the run parts from the recorded one.
    const std::string recording = read("today.rec");
    testfiles::writeText(path("turned.rec"), std::regex_replace(recording, std::regex("\nbegin\n"),
                                                                "\nbegin\n0 date " + yesterday + "\n"));
    EXPECT_EQ(run("--headless --replay " + path("turned.rec"), "turned.log", false, ahead), 3)
        << read("turned.log");
}

TEST_F(RecordReplayScenario, ReplayThatPartsFromTheRecordingNamesTheFrame) {
    // A headless run into the first game (through the help, closed with the back key) to its board.
    testfiles::writeText(path("play.txt"),
                         "seconds 3.3\ntap 160 190\nseconds 1\nback\nseconds 1\ntap 160 190\n"
                         "seconds 5\nquit\n");
    ASSERT_EQ(run("--headless --seed 5 --data-dir " + path("data") + " --script " + path("play.txt") +
                      " --record " + path("play.rec"),
                  "play.log"),
              0)
        << read("play.log");
    ASSERT_EQ(run("--headless --replay " + path("play.rec"), "same.log"), 0) << read("same.log");
    // Another board: as if the build that replays dealt its cells by other rules.
    const std::string changed = std::regex_replace(read("play.rec"), std::regex("\nseed 5\n"), "\nseed 6\n");
    testfiles::writeText(path("changed.rec"), changed);
    EXPECT_EQ(run("--headless --replay " + path("changed.rec"), "changed.log"), 3);
    const std::string log = read("changed.log");
    EXPECT_TRUE(
        std::regex_search(log, std::regex("differs from the recording at frame [0-9]+ \\(it was the same at "
                                          "frame [0-9]+\\)")))
        << log;
}

// A level played with the keyboard alone: the menu's play button, the help closed with Escape, and the
// cursor walked over the board, each place tapped twice (pick, then pop). The keys are recorded and the
// replay takes the same moves.
TEST_F(RecordReplayScenario, LevelPlayedWithTheKeyboardOnlyIsRecordedAndReplaysTheSame) {
    std::string script = "seconds 3.5\nkey enter\nseconds 1.5\nkey escape\nseconds 6\n";
    const char* const walk[] = {"left", "left", "down", "right", "right", "right", "up", "up", "left"};
    for (int round = 0; round < 3; ++round) {
        for (const char* step : walk) {
            script += std::string("key ") + step + "\nkey enter\nwait 2\nkey space\nseconds 1.5\n";
        }
    }
    testfiles::writeText(path("keys.txt"), script + "dump " + path("keys.json") + "\nquit\n");
    ASSERT_EQ(
        run("--headless --seed 5 --data-dir " + path("data") + " --web-base http://127.0.0.1:9 --script " +
                path("keys.txt") + " --record " + path("keys.rec"),
            "keys.log"),
        0)
        << read("keys.log");
    const std::string played = read("keys.json");
    EXPECT_EQ(dumpField(played, "bank", "level"), "1");
    EXPECT_GE(std::stoi(dumpField(played, "bank", "steps")), 3) << "the keys popped groups";
    EXPECT_GT(std::stoi(dumpField(played, "bank", "score")), 0);
    const std::string recording = read("keys.rec");
    for (const char* line : {" key enter\n", " key escape\n", " key space\n", " key left\n"}) {
        EXPECT_NE(recording.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(recording.find(" down 0 "), std::string::npos) << "no touch of a finger was recorded";

    ASSERT_EQ(run("--headless --replay " + path("keys.rec") + " --dump-state " + path("replayed.json"),
                  "replayed.log"),
              0)
        << read("replayed.log");
    EXPECT_EQ(dumpField(read("replayed.json"), "bank", "steps"), dumpField(played, "bank", "steps"));
    EXPECT_EQ(dumpField(read("replayed.json"), "bank", "score"), dumpField(played, "bank", "score"));
}

TEST_F(RecordReplayScenario, DamagedRecordingIsRefusedNamingTheLine) {
    testfiles::writeText(path("bad.rec"),
                         "reefglimmer-recording 1\nseed 5\nbegin\n0 time 0.0166666675 10\n3 jump 1 2\n");
    EXPECT_EQ(run("--headless --replay " + path("bad.rec"), "bad.log"), 1);
    EXPECT_NE(read("bad.log").find("line 5: unknown event 'jump'"), std::string::npos) << read("bad.log");
}

}  // namespace
