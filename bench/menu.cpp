// The main menu headless, as the desktop program runs it: one whole frame (logic, then clearing,
// drawing and finishing the 640 x 960 software surface), idle and with 10 ripples alive on the
// background, in one run; the ratio of their medians is printed (target <= 2). Beside them, the
// background's ripple update alone with 10 ripples (target < 0.3 ms), and whole runs of the real
// program: 1 200 frames, every one drawn, with 40 drags across the menu's water against none, best
// of three each (target <= 1.9).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Calibration.h"
#include "Common/pgeRippleSprite.h"
#include "GameApp.h"
#include "MachineState.h"
#include "MedianReporter.h"
#include "QuietSpawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "screens/MainMenu.h"
#include "support/GameHarness.h"

namespace {

constexpr float kFrame = GameHarness::kFrameSeconds;
constexpr int kLiveRipples = 10;

// The game launched headless and waited through the splash to its menu. The menu's own timed ripples
// are switched off, so a frame has exactly the ripples the benchmark gives it.
class MenuStage {
public:
    MenuStage() : harness_(std::make_unique<GameHarness>()) {
        app_ = new GameApp(7);
        if (!app_->applicationDidFinishLaunching()) {
            return;
        }
        harness_->runUntil([this] { return harness_->sceneChild(MainMenu::kLayerTag) != nullptr; }, 400);
        menu_ = dynamic_cast<MainMenu*>(harness_->sceneChild(MainMenu::kLayerTag));
        if (menu_) {
            menu_->unschedule("playPaopao");
            menu_->unschedule("playPaopaoAgain");
            // Let the menu's opening actions and the last ripples of the launch finish.
            harness_->runSeconds(2);
        }
    }
    ~MenuStage() {
        harness_.reset();
        app_->release();
    }
    MenuStage(const MenuStage&) = delete;
    MenuStage& operator=(const MenuStage&) = delete;

    pgeRippleSprite* background() const { return menu_ ? menu_->getBackground() : nullptr; }

    // Starts ripples over the picture until `count` are alive, spread the way touches spread them.
    void keepRipplesAlive(int count) {
        while (static_cast<int>(background()->getRippleCount()) < count) {
            background()->addRipple(engine::Point(static_cast<float>((added_ * 37) % 320),
                                                  static_cast<float>((added_ * 53) % 480)),
                                    RIPPLE_TYPE_DAMPED, 1);
            ++added_;
        }
    }

    // One frame of the menu, drawn.
    void frame() { engine::Director::getInstance()->mainLoop(kFrame, true); }

private:
    std::unique_ptr<GameHarness> harness_;
    GameApp* app_ = nullptr;
    MainMenu* menu_ = nullptr;
    int added_ = 0;
};

void BM_MenuFrame(benchmark::State& state, int ripples) {
    MenuStage stage;
    if (!stage.background()) {
        state.SkipWithError("the menu with its ripple background did not come up");
        return;
    }
    for (auto _ : state) {
        stage.keepRipplesAlive(ripples);
        stage.frame();
    }
    state.counters["ripples"] = static_cast<double>(stage.background()->getRippleCount());
    state.SetLabel(engine::Director::getInstance()->getRenderer()->getDriverName());
}

void menuFrameRuns(benchmark::internal::Benchmark* runs) {
    runs->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);
}
BENCHMARK_CAPTURE(BM_MenuFrame, idle, 0)->Apply(menuFrameRuns);
BENCHMARK_CAPTURE(BM_MenuFrame, ten_ripples, kLiveRipples)->Apply(menuFrameRuns);

void BM_RippleUpdateWithTenRipples(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    auto renderer = engine::Renderer::createOffscreen(64, 64);
    director->setRenderer(renderer.get());
    director->setContentScaleFactor(2);
    {
        engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(
            engine::Image(640, 960, std::vector<std::uint8_t>(640 * 960 * 4, 128)), "bench picture");
        engine::RefPtr<pgeRippleSprite> ripples = pgeRippleSprite::create(texture);
        int added = 0;
        for (auto _ : state) {
            while (ripples->getRippleCount() < kLiveRipples) {
                ripples->addRipple(engine::Point(static_cast<float>((added * 37) % 320),
                                                 static_cast<float>((added * 53) % 480)),
                                   RIPPLE_TYPE_DAMPED, 1);
                ++added;
            }
            ripples->update(kFrame);
        }
    }
    engine::AutoreleasePool::shared().drain();
    director->reset();
    director->setRenderer(nullptr);
}
BENCHMARK(BM_RippleUpdateWithTenRipples)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Whole runs of the program, as a player's finger makes them: the splash (3.1 s) and a little of the
// menu, then 40 drags of 20 frames each across the water between the title and the buttons, left to
// right and back, 5 frames apart; 1 200 frames in all. The idle run waits out the same frames.
constexpr int kRunFrames = 1200;
constexpr int kDrags = 40;

void writeRunScripts(const std::string& dir) {
    std::ofstream idle(dir + "/idle.txt");
    idle << "wait " << kRunFrames << "\n";
    std::ofstream drags(dir + "/drags.txt");
    drags << "wait 200\n";
    for (int drag = 0; drag < kDrags; ++drag) {
        drags << (drag % 2 ? "drag 300 330 20 330 20\n" : "drag 20 300 300 300 20\n") << "wait 5\n";
    }
}

// The processor time (user and system, every thread) of one headless run of `script` in a fresh data
// directory, every frame drawn; negative when the program failed.
double runSeconds(const std::string& dir, const std::string& script) {
    const std::string data = dir + "/data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directory(data);
    const pid_t pid = spawnQuietly(
        {REEF_PROGRAM, "--headless", "--draw-every-frame", "--seed", "7", "--lang", "en", "--data-dir", data,
         "--frames", std::to_string(kRunFrames), "--script", dir + "/" + script},
        Silenced::OutputAndErrors);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Three rounds, each an idle run then a dragging run; the best of each side makes the ratio, so that
// a run slowed by the machine's other work does not count.
void BM_DragRunAgainstIdleRun(benchmark::State& state) {
    const std::string dir = scratchFolder("reefglimmer-menu");
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    writeRunScripts(dir);
    double idle = std::numeric_limits<double>::infinity();
    double dragging = idle;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const double idleRun = runSeconds(dir, "idle.txt");
            const double dragRun = runSeconds(dir, "drags.txt");
            if (idleRun < 0 || dragRun < 0) {
                state.SkipWithError("the program failed");
                break;
            }
            idle = std::min(idle, idleRun);
            dragging = std::min(dragging, dragRun);
        }
    }
    std::filesystem::remove_all(dir);
    state.counters["idle_s"] = idle;
    state.counters["drags_s"] = dragging;
    state.counters["ratio"] = dragging / idle;
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_DragRunAgainstIdleRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints the ratio of the two menu frames' medians once both have run.
class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        MedianReporter::Finalize();
        const double idle = median("BM_MenuFrame/idle");
        const double rippled = median("BM_MenuFrame/ten_ripples");
        if (idle > 0 && rippled > 0) {
            std::printf("menu frame: idle %.0f us, 10 ripples %.0f us (medians), ratio %.2f (target <= 2)\n",
                        idle, rippled, rippled / idle);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
