// Processor time of idle screens in a window against a bare SDL2 loop at the same rate, in the same run.
//   the idle menu and the idle board, each <= 2 x the bare loop
// Needs a display, for example xvfb-run -a -s "-screen 0 1280x1024x24". Each figure is the processor
// time of a whole process (all its threads, the GL driver's among them) over the same ten seconds of
// wall time, read from /proc/<pid>/stat, as a share of one core. The bare loop is this program started
// again with --bare-window: the same window size, GL attributes and renderer flags as the game's
// window, cleared and presented 60 times a second on an absolute schedule.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BareWindow.h"
#include "MachineState.h"
#include "QuietSpawn.h"

namespace {

constexpr double kMeasuredSeconds = 10;
constexpr int kRounds = 3;

// User plus system time of process `pid` so far, in seconds; negative when it cannot be read.
double processorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(afterName + 1));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) {
        values.push_back(value);
    }
    // The fields after the name start at the third of proc(5): utime is the 14th, stime the 15th.
    if (values.size() < 13) {
        return -1;
    }
    return (std::stod(values[11]) + std::stod(values[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Starts `arguments`, lets it settle for `settleSeconds`, then returns its share of one core over the
// next kMeasuredSeconds (negative when it failed) and stops it.
double measureIdleShare(std::vector<std::string> arguments, double settleSeconds) {
    const pid_t pid = spawnQuietly(std::move(arguments), Silenced::OutputAndErrors);
    if (pid < 0) {
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    const double before = processorSeconds(pid);
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
    const double after = processorSeconds(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return before < 0 || after < 0 ? -1 : (after - before) / wall;
}

double bareLoopShare() {
    return measureIdleShare({"/proc/self/exe", "--bare-window", "60"}, 2);
}

// The game in a window with `script`, in a fresh data directory.
double gameShare(const std::string& script, double settleSeconds) {
    const std::string data = scratchFolder("reefglimmer-idle");
    const std::string scriptFile = data + "/idle.txt";
    std::ofstream(scriptFile) << script;
    const double share = measureIdleShare(
        {REEF_PROGRAM, "--seed", "5", "--data-dir", data, "--script", scriptFile}, settleSeconds);
    std::filesystem::remove_all(data);
    return share;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_IdleScreensAgainstABareLoop(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"");
        return;
    }
    // The menu after the splash; the board of the first game once its help is closed.
    const std::string menu = "seconds 60\nquit\n";
    const std::string board = "seconds 3.5\ntap 160 190\nseconds 1.5\ntap 302 462\nseconds 60\nquit\n";
    std::vector<double> bare, idleMenu, idleBoard, menuRatio, boardRatio, load;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            load.push_back(loadAverage());
            bare.push_back(bareLoopShare());
            idleMenu.push_back(gameShare(menu, 5));
            idleBoard.push_back(gameShare(board, 10));
            if (bare.back() <= 0 || idleMenu.back() < 0 || idleBoard.back() < 0) {
                state.SkipWithError("a program failed");
                return;
            }
            menuRatio.push_back(idleMenu.back() / bare.back());
            boardRatio.push_back(idleBoard.back() / bare.back());
        }
    }
    state.counters["bare_core_pct"] = 100 * median(bare);
    state.counters["menu_core_pct"] = 100 * median(idleMenu);
    state.counters["board_core_pct"] = 100 * median(idleBoard);
    state.counters["menu_ratio"] = median(menuRatio);
    state.counters["board_ratio"] = median(boardRatio);
    state.counters["load_average"] = median(load);
}
BENCHMARK(BM_IdleScreensAgainstABareLoop)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOrBareWindow(argc, argv);
}
