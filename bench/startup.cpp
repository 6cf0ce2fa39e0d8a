// Start-up and long-run figures of the desktop program.
//   launch to the first splash frame, headless (target < 300 ms)
//   launch to the first menu frame, the splash's wait passed on the virtual clock (target < 500 ms)
//   resident memory after five minutes of scripted play (target < 150 MB)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string temporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reefglimmer-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Runs the program headless with `arguments` in a fresh data directory; returns its peak resident
// memory in kilobytes (negative when it failed).
long runProgram(std::vector<std::string> arguments) {
    const std::string data = temporaryDirectory();
    arguments.insert(arguments.begin(), {REEF_PROGRAM, "--headless", "--seed", "5", "--data-dir", data});
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    long peak = -1;
    if (started == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            peak = usage.ru_maxrss;
        }
    }
    std::filesystem::remove_all(data);
    return peak;
}

void BM_LaunchToFirstSplashFrame(benchmark::State& state) {
    const std::string shot = temporaryDirectory() + "/splash.png";
    for (auto _ : state) {
        if (runProgram({"--frames", "1", "--screenshot", shot}) < 0) {
            state.SkipWithError("the program failed");
        }
    }
}
BENCHMARK(BM_LaunchToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
    const std::string shot = temporaryDirectory() + "/menu.png";
    for (auto _ : state) {
        // 3.1 s of splash at 60 frames a second, then the menu's first frame is drawn.
        if (runProgram({"--frames", "188", "--screenshot", shot}) < 0) {
            state.SkipWithError("the program failed");
        }
    }
}
BENCHMARK(BM_LaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ResidentMemoryAfterFiveMinutesOfPlay(benchmark::State& state) {
    const std::string dir = temporaryDirectory();
    const std::string script = dir + "/play.txt";
    {
        std::ofstream out(script);
        out << "seconds 3.5\ntap 160 190\nseconds 6\n";
        // Five minutes of taps over the board, one every half second, walking the cells.
        for (int tap = 0; tap < 600; ++tap) {
            const int row = (tap * 7) % 10;
            const int column = (tap * 3) % 10;
            out << "tap " << column * 32 + 16 << ' ' << row * 32 + 69 << "\nwait 29\n";
        }
        out << "screenshot " << dir << "/end.png\n";
    }
    long peakKilobytes = 0;
    for (auto _ : state) {
        peakKilobytes = runProgram({"--script", script});
        if (peakKilobytes < 0) {
            state.SkipWithError("the program failed");
        }
    }
    state.counters["peak_resident_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResidentMemoryAfterFiveMinutesOfPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
