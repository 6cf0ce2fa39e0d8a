// Start-up and long-run figures of the desktop program, every frame drawn.
//   launch to printing the version and leaving: the yardstick of the two launch figures
//   launch to the first splash frame, headless (target < 300 ms)
//   launch to the first menu frame, the splash's wait passed on the virtual clock (target < 500 ms)
//   peak resident memory over five minutes of play: headless (target < 150 MB), and in a window (GL)
//   when there is a display, for example under xvfb-run: <= 1.5 x a bare SDL2 GL window's in the same run
//   (BareWindow.h, this program started again with --bare-window)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "BareWindow.h"
#include "Calibration.h"
#include "MachineState.h"
#include "QuietSpawn.h"

namespace {

enum class Screen { Headless, Window };

// The peak resident memory of the program `arguments` in kilobytes, once it has ended well (negative
// when it failed).
long peakOf(std::vector<std::string> arguments) {
    const pid_t pid = spawnQuietly(std::move(arguments), Silenced::OutputAndErrors);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// Runs the program with `arguments` in a fresh data directory, headless drawing every frame or in a
// window; returns its peak resident memory in kilobytes (negative when it failed).
long runProgram(std::vector<std::string> arguments, Screen screen = Screen::Headless) {
    const std::string data = scratchFolder("reefglimmer-bench");
    arguments.insert(arguments.begin(), {REEF_PROGRAM, "--seed", "5", "--data-dir", data});
    if (screen == Screen::Headless) {
        arguments.insert(arguments.begin() + 1, {"--headless", "--draw-every-frame"});
    }
    const long peak = peakOf(std::move(arguments));
    std::filesystem::remove_all(data);
    return peak;
}

// The yardstick of the two launch figures, in the same run: the program started only to print its
// version and leave (the system loading it and its libraries, the data directory made and removed).
void BM_LaunchToVersion(benchmark::State& state) {
    for (auto _ : state) {
        if (runProgram({"--version"}) < 0) {
            state.SkipWithError("the program failed");
        }
    }
}
BENCHMARK(BM_LaunchToVersion)->Unit(benchmark::kMillisecond)->Iterations(10);

// Its peak resident memory is the yardstick of the five minutes of play headless: the program with its
// libraries and the splash, before the game has read anything else.
void BM_LaunchToFirstSplashFrame(benchmark::State& state) {
    const std::string shot = scratchFolder("reefglimmer-bench") + "/splash.png";
    long peakKilobytes = 0;
    for (auto _ : state) {
        peakKilobytes = runProgram({"--frames", "1", "--screenshot", shot});
        if (peakKilobytes < 0) {
            state.SkipWithError("the program failed");
        }
    }
    state.counters["peak_resident_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
}
BENCHMARK(BM_LaunchToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
    const std::string shot = scratchFolder("reefglimmer-bench") + "/menu.png";
    for (auto _ : state) {
        // 3.1 s of splash at 60 frames a second, then the menu's first frame is drawn.
        if (runProgram({"--frames", "188", "--screenshot", shot}) < 0) {
            state.SkipWithError("the program failed");
        }
    }
}
BENCHMARK(BM_LaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Five minutes of play on a fresh install: past the help the first game opens with, then pops over the
// board, every place in turn tapped twice (the first tap selects a group, the second pops it), one
// place every half second, through level ends and restarts. Ends with a state dump, then quits (a
// window stays open after its script otherwise).
std::string writePlayScript(const std::string& dir) {
    const std::string script = dir + "/play.txt";
    std::ofstream out(script);
    out << "seconds 3.5\ntap 160 190\nseconds 1.5\n"
           "tap 302 462\nseconds 6\n";
    for (int tap = 0; tap < 600; ++tap) {
        const int place = tap % 100;
        const int x = (place * 3) % 10 * 32 + 16;
        const int y = place / 10 * 32 + 69;
        out << "tap " << x << ' ' << y << "\nwait 2\ntap " << x << ' ' << y << "\nwait 27\n";
    }
    out << "dump " << dir << "/end.json\nquit\n";
    return script;
}

// The best group popped, from the state dump; 0 when there is none.
int bestPopIn(const std::string& dump) {
    std::ifstream in(dump);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch found;
    return std::regex_search(text, found, std::regex("\"bestPopLevel\":\\s*(\\d+)")) ? std::stoi(found[1])
                                                                                     : 0;
}

void BM_PeakMemoryOverFiveMinutesOfPlay(benchmark::State& state, Screen screen) {
    if (screen == Screen::Window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"");
        return;
    }
    const std::string dir = scratchFolder("reefglimmer-bench");
    const std::string script = writePlayScript(dir);
    long peakKilobytes = 0;
    long bareKilobytes = 0;
    for (auto _ : state) {
        peakKilobytes = runProgram({"--script", script}, screen);
        if (screen == Screen::Window) {
            bareKilobytes = peakOf({"/proc/self/exe", "--bare-window", "20"});
        }
    }
    if (peakKilobytes < 0 || bareKilobytes < 0) {
        state.SkipWithError("the program failed");
    } else if (bestPopIn(dir + "/end.json") < 2) {
        state.SkipWithError("the play popped no group");
    }
    state.counters["peak_resident_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    if (screen == Screen::Window && bareKilobytes > 0) {
        state.counters["bare_window_MB"] = static_cast<double>(bareKilobytes) / 1024.0;
        state.counters["ratio"] = static_cast<double>(peakKilobytes) / static_cast<double>(bareKilobytes);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_PeakMemoryOverFiveMinutesOfPlay, headless, Screen::Headless)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemoryOverFiveMinutesOfPlay, window, Screen::Window)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOrBareWindow(argc, argv);
}
