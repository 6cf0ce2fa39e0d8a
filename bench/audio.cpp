// Replaying an effect that is already decoded: what every button click and cell pop costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Calibration.h"
#include "audio/sdl/SdlAudioDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "support/TestSounds.h"

namespace {

// A folder holding one short effect, searched while the benchmark runs.
struct EffectFolder {
    EffectFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "audio-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        testsounds::writeSineWav(path + "/click.wav", 44100, 2, 0.1);
        engine::FileUtils::getInstance()->setSearchPaths({path});
    }
    ~EffectFolder() {
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(path);
    }
    std::string path;
};

// Through the facade (name lookup included) on the real SDL2_mixer device.
void BM_ReplayCachedEffect(benchmark::State& state, float pitch) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EffectFolder folder;
    auto* audio = engine::AudioEngine::getInstance();
    audio->start(engine::AudioBackend::Automatic);
    if (audio->getRecordingDevice()) {
        state.SkipWithError("no SDL audio device");
        return;
    }
    audio->playEffect("click.wav", false, pitch);  // the first play decodes (and resamples)
    int played = 0;
    for (auto _ : state) {
        unsigned int id = audio->playEffect("click.wav", false, pitch, 0.3f, 0.8f);
        benchmark::DoNotOptimize(id);
        // Keep channels free so every iteration measures a start, not the search for a channel.
        if (++played % 16 == 0) {
            state.PauseTiming();
            audio->stopAllEffects();
            state.ResumeTiming();
        }
    }
    engine::AudioEngine::destroyInstance();
}
BENCHMARK_CAPTURE(BM_ReplayCachedEffect, unpitched, 1.0f)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_ReplayCachedEffect, pitched, 1.3f)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
