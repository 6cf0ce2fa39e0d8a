// Loading the game's big sheets into GL textures (Mesa llvmpipe, which keeps textures in process
// memory; no display needed): the game's own load (TextureCache::addImage, which decodes a picture band
// by band straight into its texture) against decoding the whole picture into an Image first and then
// uploading it. Figures: time of one load, and how far resident memory rises during one load above
// where it stood before (`peak_rise_MB`, from the kernel's peak after resetting it; the texture itself
// is in both), beside the size of the decoded picture (`picture_MB`).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "MedianReporter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "state/GameSettings.h"

namespace {

constexpr const char* kPeakRise = "peak_rise_MB";

// A hidden window's GL renderer set on the director, and the texture-archive key set.
class LoadStage {
public:
    static LoadStage& get() {
        static LoadStage stage;
        return stage;
    }
    bool ready() const { return window_ != nullptr; }

private:
    LoadStage() {
        GameSettings::shared().load();
        const auto& key = GameSettings::shared().getTextureArchiveKey();
        engine::TextureArchive::setKey(key[0], key[1], key[2], key[3]);
        window_ = engine::Window::open({"texture load", 64, 64, false, false, false});
        if (window_) {
            engine::Director::getInstance()->setRenderer(&window_->getRenderer());
        }
    }
    std::unique_ptr<engine::Window> window_;
};

// A line of /proc/self/status, in kB ("VmRSS", "VmHWM").
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return 0;
}

// Starts the kernel's peak resident figure again from the present one.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

enum class Load { Game, WholeFirst };

// The largest pictures of the game: sheets (texture archives) and plain PNG pictures.
const std::pair<const char*, const char*> kSheets[] = {
    {"menuscreen", "paker/menuscreen-hd.pvr.ccz"}, {"gamescreen", "paker/gamescreen-hd.pvr.ccz"},
    {"lightani", "animation/lightani-hd.pvr.ccz"}, {"wave", "animation/wave-hd.pvr.ccz"},
    {"launch_picture", "screen/iphone5-en.png"},   {"title_font", "fonts/fnt_title_green_cn-hd.png"},
};

void BM_LoadSheet(benchmark::State& state, const std::string& file, Load load) {
    if (!LoadStage::get().ready()) {
        state.SkipWithError("no GL renderer (SDL_VIDEODRIVER=offscreen needs Mesa's EGL)");
        return;
    }
    const std::string path = std::string(REEF_TEST_ASSET_DIR) + "/" + file;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    double riseSum = 0;
    double pictureBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::AutoreleasePool::shared().drain();
        resetPeak();
        const long before = statusKilobytes("VmRSS");
        state.ResumeTiming();
        engine::RefPtr<engine::Texture2D> texture;
        if (load == Load::Game) {
            texture = cache->addImage(path);
        } else {
            engine::Image image;
            if (image.loadFile(path)) {
                texture = engine::Texture2D::createWithImage(image, path);
            }
        }
        state.PauseTiming();
        if (!texture) {
            state.SkipWithError(("cannot load " + path).c_str());
            break;
        }
        riseSum += (statusKilobytes("VmHWM") - before) / 1024.0;
        pictureBytes = 4.0 * texture->getPixelsWide() * texture->getPixelsHigh();
        cache->removeTexture(texture);
        texture = nullptr;
        engine::AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    state.counters[kPeakRise] = benchmark::Counter(riseSum, benchmark::Counter::kAvgIterations);
    state.counters["picture_MB"] = pictureBytes / (1024.0 * 1024.0);
}

class RiseReporter : public MedianReporter {
public:
    RiseReporter() : MedianReporter(kPeakRise) {}
    void Finalize() override {
        MedianReporter::Finalize();
        for (const char* sheet : {"menuscreen", "gamescreen"}) {
            const std::string name = std::string("BM_LoadSheet/") + sheet;
            std::printf(
                "%s: resident rise during one load, median: game's load %.1f MB, whole picture first %.1f "
                "MB\n",
                sheet, median(name + "/game"), median(name + "/whole_first"));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // GL without a display; an explicit setting (for example x11 under xvfb-run) wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    for (const auto& [name, file] : kSheets) {
        for (const auto& [mode, load] :
             {std::make_pair("game", Load::Game), std::make_pair("whole_first", Load::WholeFirst)}) {
            benchmark::RegisterBenchmark((std::string("BM_LoadSheet/") + name + "/" + mode).c_str(),
                                         BM_LoadSheet, std::string(file), load)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5);
        }
    }
    RiseReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
