// The main menu with the cross-promotion on: the icon re-picks its app about every 0.1 s, each time
// reading and parsing the cached list (target: a menu frame under 0.2 ms of logic on average).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Calibration.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/TextureCache.h"
#include "platform/RecommendIcon.h"
#include "platform/RecommendImageStore.h"
#include "platform/RecommendManage.h"
#include "screens/MainMenu.h"
#include "support/GameHarness.h"
#include "support/TestFiles.h"

namespace {

// Apps in the cached list; the publisher's list is about this long.
constexpr int kListedApps = 12;

// A menu running on the virtual clock. With the promotion on, a list of kListedApps apps is cached and
// every icon is on disk, as after the first launch; the icon is up before timing starts.
class MenuRun {
public:
    explicit MenuRun(bool promotion) {
        harness = std::make_unique<GameHarness>();
        if (promotion) {
            cacheList();
        }
        harness->runScene(MainMenu::scene());
        // The first texture decodes on the loader's thread; give it real time (a busy machine may
        // take a while to run it), up to 10 s.
        for (int i = 0; i < 10000 && promotion && !RecommendIcon::shared()->getIconSprite(); ++i) {
            harness->runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::AutoreleasePool::shared().drain();
    }

    void cacheList() {
        const std::string icon =
            testfiles::readText(std::string(REEF_TEST_ASSET_DIR) + "/screen/sampleapp_tidepool_icon.png");
        std::string list = "{\"url\": \"http://127.0.0.1:9\", \"apps\": [";
        RecommendImageStore store;
        for (int i = 0; i < kListedApps; ++i) {
            const std::string name = "app" + std::to_string(i);
            list += std::string(i ? "," : "") + "{\"aid\": \"com.example." + name +
                    "\", \"fr\": \"0\", \"i\": \"/rmd/images/" + name + "_icon.png\", \"p\": \"\"}";
            store.store(name + "_icon.png", std::vector<char>(icon.begin(), icon.end()));
        }
        testfiles::writeText(harness->writablePath() + RecommendManage::kCacheFileName, list + "]}" + '\0');
    }

    std::unique_ptr<GameHarness> harness;
};

void runMenuFrames(benchmark::State& state, bool promotion) {
    MenuRun run(promotion);
    if (promotion && !RecommendIcon::shared()->getIconSprite()) {
        state.SkipWithError("the icon never showed");
        return;
    }
    for (auto _ : state) {
        run.harness->runFrames(1);
    }
    state.counters["icon_shown"] = RecommendIcon::shared()->getIconSprite() ? 1 : 0;
}

void BM_MenuFrameWithThePromotion(benchmark::State& state) {
    runMenuFrames(state, true);
}
BENCHMARK(BM_MenuFrameWithThePromotion)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5);

void BM_MenuFrameWithoutThePromotion(benchmark::State& state) {
    runMenuFrames(state, false);
}
BENCHMARK(BM_MenuFrameWithoutThePromotion)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5);

// One re-pick alone: the cached list read, parsed and walked, an app chosen and its icon found on disk.
void BM_RepickFromTheCache(benchmark::State& state) {
    MenuRun run(true);
    RecommendManage* manager = RecommendManage::sharedIcon();
    manager->setDelegate(nullptr);
    for (auto _ : state) {
        manager->nextRecommend(RecommandImageIcon, nullptr);
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_RepickFromTheCache)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
