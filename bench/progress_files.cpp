// Saving and loading the three progress files with 300 levels of best scores and stars, and the save
// held against the least any save of the same bytes costs: writing and fsyncing three files with
// plain POSIX calls, measured in the same run, iteration by iteration, so a busy disk weighs on both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Calibration.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "state/VariableBank.h"
#include "support/TestFiles.h"

namespace {

const char* const kProgressFiles[] = {VariableBank::kVariableFileName, VariableBank::kLevelScoreFileName,
                                      VariableBank::kLevelStarsFileName};

void fillBank(VariableBank* bank) {
    for (int level = 1; level <= 300; ++level) {
        bank->setLevel(level);
        bank->setBestScoreInLevel(1000 * level + 37);
        bank->setBestStarsInLevel(level % 4);
    }
    bank->setCoins(12345);
    bank->coinsStepsLevel = {0, 5, 10, 0, 20};
    bank->scoreStepsLevel = {20, 45, 80, 125, 500};
}

// Makes a scratch folder on the same file system as the build, not a memory one, so syncs cost what
// they cost a player; makes it the writable directory and fills the shared bank. Returns the folder,
// or nothing (the benchmark skipped with the reason) when it cannot be made.
std::string folderWithFilledBank(benchmark::State& state) {
    std::string folder = std::string(REEF_BINARY_DIR) + "/reef-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no scratch directory");
        return std::string();
    }
    folder += "/";
    engine::FileUtils::getInstance()->setWritablePath(folder);
    fillBank(VariableBank::sharedBank());
    return folder;
}

double secondsOf(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// User and system CPU time of the process so far.
struct CpuSeconds {
    double user = 0;
    double system = 0;
};
CpuSeconds processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double mean(const std::vector<double>& values) {
    double total = 0;
    for (double value : values) {
        total += value;
    }
    return values.empty() ? 0 : total / static_cast<double>(values.size());
}

// The plain way: create or truncate, write, fsync, close; three times.
bool writePlain(const std::string& folder, const std::vector<std::string>& contents) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const std::string path = folder + "plain-" + std::to_string(i);
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            return false;
        }
        const bool ok = ::write(descriptor, contents[i].data(), contents[i].size()) ==
                            static_cast<ssize_t>(contents[i].size()) &&
                        ::fsync(descriptor) == 0;
        ::close(descriptor);
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> progressFileContents(const std::string& folder) {
    std::vector<std::string> contents;
    for (const char* name : kProgressFiles) {
        contents.push_back(testfiles::readText(folder + name));
    }
    return contents;
}

// Each iteration changes what a level's end changes (the balance, the level, its best score and
// stars: an entry of each file), times the game's save until its files are on disk (the figure Google
// Benchmark reports; hand_over_ms is the part the calling frame waits, the rest is the bank's writer
// thread) and then the plain write of the bytes the save wrote; the counters are medians over all
// iterations. With
// first_after_start:1 every save is the first after a start: the writable directory is set again
// before it (untimed; its median is start_ms), which syncs the directory so that the spares the save
// before retired can be written over.
void BM_SaveProgressAgainstPlainWrites(benchmark::State& state) {
    const bool firstAfterStart = state.range(0) != 0;
    const std::string folder = folderWithFilledBank(state);
    if (folder.empty()) {
        return;
    }
    VariableBank* bank = VariableBank::sharedBank();
    bank->saveInfoToFile();
    writePlain(folder, progressFileContents(folder));
    std::vector<double> gameSeconds;
    std::vector<double> plainSeconds;
    std::vector<double> gameCpuSeconds;
    std::vector<double> gameUserSeconds;
    std::vector<double> plainCpuSeconds;
    std::vector<double> startSeconds;
    std::vector<double> handOverSeconds;
    int iteration = 0;
    for (auto _ : state) {
        ++iteration;
        bank->setCoins(12345 + iteration);
        bank->setLevel(1 + iteration % 299);  // level 300 stays as filled, to check the load below
        bank->setBestScoreInLevel(1000000 + iteration);
        bank->setBestStarsInLevel(1 + iteration % 3);
        if (firstAfterStart) {
            const auto starting = std::chrono::steady_clock::now();
            engine::FileUtils::getInstance()->setWritablePath(folder);
            startSeconds.push_back(secondsOf(std::chrono::steady_clock::now() - starting));
        }
        const CpuSeconds cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        bank->saveInfoToFile();
        const auto handedOver = std::chrono::steady_clock::now();
        // The files are written on the bank's writer thread: the save is done when they are on disk.
        bank->finishSaving();
        const auto saved = std::chrono::steady_clock::now();
        const CpuSeconds cpuAfter = processCpuSeconds();
        handOverSeconds.push_back(secondsOf(handedOver - start));
        const std::vector<std::string> contents = progressFileContents(folder);
        const CpuSeconds cpuBeforePlain = processCpuSeconds();
        const auto plainStart = std::chrono::steady_clock::now();
        if (!writePlain(folder, contents)) {
            state.SkipWithError("the plain write failed");
            break;
        }
        const auto written = std::chrono::steady_clock::now();
        const CpuSeconds cpuPlain = processCpuSeconds();
        plainCpuSeconds.push_back(cpuPlain.user + cpuPlain.system - cpuBeforePlain.user -
                                  cpuBeforePlain.system);
        engine::AutoreleasePool::shared().drain();
        state.SetIterationTime(secondsOf(saved - start));
        gameSeconds.push_back(secondsOf(saved - start));
        plainSeconds.push_back(secondsOf(written - plainStart));
        gameCpuSeconds.push_back(cpuAfter.user + cpuAfter.system - cpuBefore.user - cpuBefore.system);
        gameUserSeconds.push_back(cpuAfter.user - cpuBefore.user);
    }
    const double plain = median(plainSeconds);
    state.counters["game_ms"] = median(gameSeconds) * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["hand_over_ms"] = median(handOverSeconds) * 1e3;  // what the frame that saves waits
    state.counters["ratio"] = plain > 0 ? median(gameSeconds) / plain : 0;
    // Means, not medians: getrusage counts in ticks too coarse for one save.
    state.counters["game_cpu_ms"] = mean(gameCpuSeconds) * 1e3;
    state.counters["game_user_cpu_ms"] = mean(gameUserSeconds) * 1e3;
    state.counters["plain_cpu_ms"] = mean(plainCpuSeconds) * 1e3;
    if (firstAfterStart) {
        state.counters["start_ms"] = median(startSeconds) * 1e3;  // setting the directory, untimed above
    }
    bank->resetInfoFromFile();
    if (bank->getBestScoreInLevel(300) != 300037) {
        state.SkipWithError("the files did not load back");
    }
    VariableBank::destroyBank();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveProgressAgainstPlainWrites)
    ->ArgName("first_after_start")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_SaveAndLoadProgressFiles(benchmark::State& state) {
    const std::string folder = folderWithFilledBank(state);
    if (folder.empty()) {
        return;
    }
    VariableBank* bank = VariableBank::sharedBank();
    for (auto _ : state) {
        bank->saveInfoToFile();
        bank->resetInfoFromFile();
        engine::AutoreleasePool::shared().drain();
    }
    if (bank->getBestScoreInLevel(300) != 300037) {
        state.SkipWithError("the files did not load back");
    }
    VariableBank::destroyBank();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveAndLoadProgressFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
