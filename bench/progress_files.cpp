// Saving and loading the three progress files with 300 levels of best scores and stars.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "state/VariableBank.h"

namespace {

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

void BM_SaveAndLoadProgressFiles(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "reef-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    engine::FileUtils::getInstance()->setWritablePath(folder);
    VariableBank* bank = VariableBank::sharedBank();
    fillBank(bank);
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
