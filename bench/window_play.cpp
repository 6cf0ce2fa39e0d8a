// Five minutes of play in a window, frame by frame: the frame-time distribution and the first menu frame.
//   after the first menu frame: no frame over 25 ms, and at most one in 5 000 over 20 ms
//   the first menu frame at launch under 33 ms (warm: the program has run before)
// Needs a display, for example xvfb-run -a -s "-screen 0 1280x1024x24" (Mesa llvmpipe draws there).
// The real program plays a seeded script of taps: the splash, the menu, the first game's help, then pairs
// of taps on the board (a pick and its pop), now and then on the win dialog's next button and the game
// over's new game button, so that levels are won and lost and new games start. The program writes its
// --frame-log; a frame's time is its logic plus drawing plus present, the work the frame does before the
// pacer waits for the next one. The program's peak memory (ru_maxrss) is reported beside. REEF_PLAY_SECONDS
// shortens the run (default 300); REEF_PLAY_PROGRAM plays another build of the program (an older one, for the
// figures before a change); REEF_PLAY_FRAME_LOG keeps a copy of the frame log there.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Calibration.h"
#include "MachineState.h"
#include "QuietSpawn.h"

namespace {

constexpr int kFramesASecond = 60;

// One frame of the program's frame log.
struct LoggedFrame {
    double workMs = 0;  // logic + drawing + present
    double intervalMs = 0;
    bool drawn = false;
    bool sceneChanged = false;
};

std::string playScript(int seconds) {
    std::ostringstream script;
    // The splash, the play button, the help the first game opens with, and its close button.
    script << "seconds 3.5\ntap 160 190\nseconds 1.5\ntap 302 462\nseconds 2\n";
    std::mt19937 random(3);
    std::uniform_int_distribution<int> cell(0, 9);
    int frames = 7 * kFramesASecond;
    for (int round = 0; frames < seconds * kFramesASecond; ++round) {
        // Lower rows more often: that is where the cells are left late in a level.
        const int row = std::min(cell(random), cell(random));
        const int x = cell(random) * 32 + 16;
        const int y = row * 32 + 69;
        script << "tap " << x << ' ' << y << "\nwait 8\ntap " << x << ' ' << y << "\nwait 20\n";
        frames += 30;
        if (round % 6 == 5) {
            // The win dialog's next level, then the game over's new game (on the board: two more taps).
            script << "tap 206 158\nwait 30\ntap 180 70\nwait 30\n";
            frames += 62;
        }
    }
    script << "quit\n";
    return script.str();
}

std::vector<LoggedFrame> readFrameLog(const std::string& path) {
    std::ifstream in(path);
    std::vector<LoggedFrame> frames;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        if (fields.size() != 8) {
            break;  // a line cut short at the end
        }
        LoggedFrame frame;
        frame.intervalMs = std::stod(fields[2]);
        frame.workMs = std::stod(fields[3]) + std::stod(fields[4]) + std::stod(fields[5]);
        frame.drawn = fields[6] == "1";
        frame.sceneChanged = fields[7] == "1";
        frames.push_back(frame);
    }
    return frames;
}

void BM_FiveMinutesOfPlayInAWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"");
        return;
    }
    const char* secondsSetting = std::getenv("REEF_PLAY_SECONDS");
    const int seconds = secondsSetting ? std::max(20, std::atoi(secondsSetting)) : 300;
    const std::string folder = scratchFolder("reefglimmer-play");
    if (folder.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string scriptFile = folder + "/play.txt";
    const std::string frameLog = folder + "/frames.csv";
    std::ofstream(scriptFile) << playScript(seconds);
    std::vector<LoggedFrame> frames;
    double peakMemoryMiB = 0;
    const double load = loadAverage();
    for (auto _ : state) {
        const char* otherProgram = std::getenv("REEF_PLAY_PROGRAM");
        const pid_t pid =
            spawnQuietly({otherProgram ? otherProgram : REEF_PROGRAM, "--seed", "5", "--lang", "en",
                          "--data-dir", folder + "/data", "--script", scriptFile, "--frame-log", frameLog},
                         Silenced::OutputAndErrors);
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        frames = readFrameLog(frameLog);
        if (const char* keep = std::getenv("REEF_PLAY_FRAME_LOG")) {
            std::filesystem::copy_file(frameLog, keep, std::filesystem::copy_options::overwrite_existing);
        }
        peakMemoryMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    }
    std::filesystem::remove_all(folder);
    std::vector<std::size_t> sceneStarts;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].sceneChanged) {
            sceneStarts.push_back(i);
        }
    }
    if (sceneStarts.size() < 3) {
        state.SkipWithError("the run never reached the game screen");
        return;
    }
    // The splash is the first scene, the menu the second.
    const std::size_t firstMenuFrame = sceneStarts[1];
    double worst = 0;
    double worstAtASceneChange = 0;
    int over20 = 0;
    int over25 = 0;
    int lateStarts = 0;
    for (std::size_t i = firstMenuFrame + 1; i < frames.size(); ++i) {
        const LoggedFrame& frame = frames[i];
        worst = std::max(worst, frame.workMs);
        over20 += frame.workMs > 20;
        over25 += frame.workMs > 25;
        lateStarts += frame.intervalMs > 25;
    }
    // The frames from a scene's start until it is first shown, and the five after.
    for (std::size_t start : sceneStarts) {
        if (start <= firstMenuFrame) {
            continue;
        }
        std::size_t end = start;
        while (end < frames.size() && !frames[end].drawn) {
            ++end;
        }
        for (std::size_t i = start; i < std::min(frames.size(), end + 6); ++i) {
            worstAtASceneChange = std::max(worstAtASceneChange, frames[i].workMs);
        }
    }
    const std::size_t counted = frames.size() - firstMenuFrame - 1;
    state.counters["frames"] = static_cast<double>(counted);
    state.counters["scenes"] = static_cast<double>(sceneStarts.size());
    state.counters["first_menu_ms"] = frames[firstMenuFrame].workMs;
    state.counters["max_ms"] = worst;
    state.counters["over_20ms"] = over20;
    state.counters["over_25ms"] = over25;
    state.counters["over_20ms_per_5000"] = counted ? 5000.0 * over20 / static_cast<double>(counted) : 0;
    state.counters["worst_scene_change_ms"] = worstAtASceneChange;
    state.counters["late_starts_over_25ms"] = lateStarts;
    state.counters["peak_rss_mib"] = peakMemoryMiB;
    state.counters["load_average"] = load;
}
BENCHMARK(BM_FiveMinutesOfPlayInAWindow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
