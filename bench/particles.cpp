// A 500-particle system per frame: simulation, vertex building and drawing offscreen, next to what
// the renderer alone costs for the same quads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Calibration.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 640;
constexpr int kHeight = 960;

// An endless fountain that keeps 500 particles alive: 1000 births a second, about one second of life
// (the variance keeps the crowd from pulsing in generations, so every frame draws about the same).
const char* const kFountain = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>500</integer>
<key>duration</key><real>-1</real>
<key>emissionRate</key><real>1000</real>
<key>life</key><real>1</real><key>lifeVariance</key><real>0.3</real>
<key>speed</key><real>120</real><key>speedVariance</key><real>40</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>40</real>
<key>gravityY</key><real>-60</real>
<key>tangentialAccelerationVariance</key><real>20</real>
<key>startSize</key><real>16</real><key>startSizeVariance</key><real>6</real>
<key>endSize</key><real>4</real>
<key>startRotationVariance</key><real>180</real><key>endRotationVariance</key><real>180</real>
<key>startColorRed</key><real>0.5</real><key>startColorGreen</key><real>0.8</real>
<key>endColorAlpha</key><real>0</real>
<key>sourcePositionVarianceX</key><real>20</real>
<key>blend</key><string>additive</string>
</dict></plist>
)";

// Where the drawing goes: the software surface, or GL without a display (SDL_VIDEODRIVER=offscreen).
struct Target {
    std::unique_ptr<Renderer> software;
    std::unique_ptr<Window> window;
    Renderer* renderer = nullptr;
};

Target openTarget(bool gl) {
    Target target;
    if (gl) {
        WindowOptions options;
        options.title = "particles";
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        options.vsync = false;
        target.window = Window::open(options);
        target.renderer = target.window ? &target.window->getRenderer() : nullptr;
    } else {
        target.software = Renderer::createOffscreen(kWidth, kHeight);
        target.renderer = target.software.get();
    }
    return target;
}

// A soft round 32 × 32 dot.
RefPtr<Texture2D> makeDot() {
    std::vector<std::uint8_t> rgba(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float dx = (x - 15.5f) / 16;
            const float dy = (y - 15.5f) / 16;
            const float alpha = std::max(0.0f, 1 - (dx * dx + dy * dy));
            std::uint8_t* p = &rgba[(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(alpha * 255);
        }
    }
    return Texture2D::createWithImage(Image(32, 32, std::move(rgba)), "dot");
}

// A fountain filled to 500 particles (its texture goes to the director's renderer).
RefPtr<ParticleSystem> makeFountain() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "particles-bench-fountain.plist").string();
    std::ofstream(path) << kFountain;
    RefPtr<ParticleSystem> system = ParticleSystem::create(path);
    std::filesystem::remove(path);
    if (system) {
        system->setPosition(kWidth / 4.0f, kHeight / 8.0f);
        system->setTexture(makeDot());
        for (int i = 0; i < 600; ++i) {
            system->update(kFrame);
        }
    }
    return system;
}

// Design points to target pixels at content scale 2, origin bottom-left.
const AffineTransform kRoot{2, 0, 0, -2, 0, static_cast<float>(kHeight)};

// A full fountain on the director and its drawing target (no fountain when the target cannot be
// opened); the director is reset when the benchmark is done with it.
struct FountainStage {
    explicit FountainStage(bool gl) : target(openTarget(gl)) {
        if (target.renderer) {
            Director::getInstance()->setRenderer(target.renderer);
            system = makeFountain();
        }
    }
    ~FountainStage() {
        system.reset();
        AutoreleasePool::shared().drain();
        Director::getInstance()->reset();
    }
    FountainStage(const FountainStage&) = delete;
    FountainStage& operator=(const FountainStage&) = delete;

    Target target;
    RefPtr<ParticleSystem> system;
};

void BM_ParticleUpdate(benchmark::State& state) {
    FountainStage stage(false);
    ParticleSystem* system = stage.system.get();
    for (auto _ : state) {
        system->update(kFrame);
        benchmark::DoNotOptimize(system->getParticleCount());
    }
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
}

// Turning the particles into target-pixel quads, as every draw does.
void BM_ParticleQuads(benchmark::State& state) {
    FountainStage stage(false);
    ParticleSystem* system = stage.system.get();
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (auto _ : state) {
        vertices.clear();
        indices.clear();
        system->appendQuads(kRoot.concat(system->nodeToParentTransform()), vertices, indices);
        benchmark::DoNotOptimize(vertices.data());
    }
}

// One frame: update, then clear, draw and present.
void BM_ParticleFrame(benchmark::State& state, bool gl) {
    FountainStage stage(gl);
    Renderer* renderer = stage.target.renderer;
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    ParticleSystem* system = stage.system.get();
    for (auto _ : state) {
        system->update(kFrame);
        renderer->clear(Color4B{0, 0, 0, 255});
        system->visit(*renderer, kRoot);
        renderer->present();
    }
    state.SetLabel(renderer->getDriverName());
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
}

// The renderer alone: the same 500 quads, built once, cleared, drawn and presented each frame.
void BM_RendererOnly(benchmark::State& state, bool gl) {
    FountainStage stage(gl);
    Renderer* renderer = stage.target.renderer;
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    ParticleSystem* system = stage.system.get();
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    system->appendQuads(kRoot.concat(system->nodeToParentTransform()), vertices, indices);
    RenderTexture2DHandle* texture = system->getTexture()->getHandle();
    for (auto _ : state) {
        renderer->clear(Color4B{0, 0, 0, 255});
        renderer->drawTriangles(texture, vertices, indices, BlendMode::Additive);
        renderer->present();
    }
    state.SetLabel(renderer->getDriverName());
}

BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ParticleQuads)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_ParticleFrame, software, false)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_RendererOnly, software, false)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_ParticleFrame, gl_offscreen, true)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_RendererOnly, gl_offscreen, true)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    // GL without a display, unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
