// Drawing 10 000 sprites from one sheet: the engine's scene (visit, per-sprite quads, batching) against
// raw SDL_RenderGeometry handed the very same vertices in one call, on the same GL renderer, in one
// run. Needs no display: the window is hidden and SDL's offscreen (EGL) video driver draws it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "backend/sdl/SdlRenderer.h"
#include "backend/sdl/SdlTexture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace {

// Each sprite counts as one quad, so this number is also what both benchmarks report per frame in
// their rate counters.
constexpr int kSpriteCount = 10000;
// The 16 frames fill two rows of 8, which is the height writeSheet() gives the picture: side is 8
// * 32 = 256 and side / 4 = 64 pixels. With another value here the two no longer agree, so change
// them together.
constexpr int kFramesPerRow = 8;
constexpr int kFramePixels = 32;
// Both benchmarks file their rate under this key and RatioReporter hands it to MedianReporter, so
// the ratio depends on one shared spelling.
const char* const kQuadRate = "quads_per_second";

// Records what the scene hands the renderer, so that the raw path can draw exactly that.
class CapturingRenderer : public engine::Renderer {
public:
    // Keeps only a reference, so the real renderer has to outlive the capture. It is asked for
    // nothing but its output size; the drawing calls never reach it.
    explicit CapturingRenderer(engine::Renderer& real) : real_(real) {}
    std::string getDriverName() const override { return "capture"; }
    engine::Size getOutputSize() const override { return real_.getOutputSize(); }
    void clear(const engine::Color4B&) override {}
    void drawTriangles(engine::RenderTexture2DHandle* texture, const engine::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount, engine::BlendMode) override {
        // Only the latest texture is kept and the blend mode is dropped, so a capture can stand
        // only for a scene drawn from a single sheet with ordinary alpha blending.
        this->texture = texture;
        // Taken before the insert, because each batch numbers its vertices from 0. If 8 vertices
        // are already stored, index 2 of the next batch becomes 10; without the shift it would
        // point into the first batch.
        const int base = static_cast<int>(this->vertices.size());
        this->vertices.insert(this->vertices.end(), vertices, vertices + vertexCount);
        for (int i = 0; i < indexCount; ++i) {
            this->indices.push_back(base + indices[i]);
        }
    }
    // Creates nothing: BM_RawGeometry casts the captured handle to SdlTexture, so the handle has
    // to come from the real renderer.
    std::unique_ptr<engine::RenderTexture2DHandle> createTexture(engine::PixelBandSource&) override {
        return nullptr;
    }
    std::unique_ptr<engine::RenderTexture2DHandle> createTargetTexture(int, int) override { return nullptr; }
    void pushTarget(engine::RenderTexture2DHandle*) override {}
    void popTarget() override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    std::vector<std::uint8_t> readPixels() override { return {}; }
    void present() override {}
    int getDrawCallCount() const override { return 0; }

    // Not owned, and null until the first drawTriangles().
    engine::RenderTexture2DHandle* texture = nullptr;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;

private:
    engine::Renderer& real_;
};

// A hidden window, a sheet of 16 frames on disk and a scene of 10 000 sprites cut from it.
class SpriteStage {
public:
    // The stage is built on the first call and then shared, so both benchmarks and all their
    // repetitions draw the same sprites, and the set-up stays outside the timed loops.
    static SpriteStage& get() {
        static SpriteStage stage;
        return stage;
    }

    bool ready() const { return window_ != nullptr && scene_; }
    // Valid only once ready() is true, since it dereferences the window.
    engine::SdlRenderer& renderer() { return static_cast<engine::SdlRenderer&>(window_->getRenderer()); }
    engine::Scene* scene() { return scene_; }

    // Waits until the GL driver has finished everything queued (reads one pixel back).
    void finishFrame() {
        // Comes before the read so that nothing the engine's renderer may still hold back is left
        // out of the frame.
        renderer().flush();
        std::uint32_t pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        // The read cannot return before the drawing ahead of it is done; without it the loops
        // would time little more than the queuing of commands. The last argument is the row pitch:
        // one pixel of 4 bytes.
        SDL_RenderReadPixels(renderer().getSdlRenderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }

private:
    SpriteStage() {
        window_ = engine::Window::open({"sprites", 640, 960, false, false, false});
        // Leaving here keeps scene_ null as well, so ready() is false and the benchmarks skip with
        // an error.
        if (!window_) {
            return;
        }
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(&window_->getRenderer());
        director->setFrameSize(640, 960);
        // 640 / 320 and 960 / 480 are both 2, so the design area fills the frame without bars, and
        // the content scale factor below is the same 2.
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
        director->setContentScaleFactor(2);
        // Has to run before the frames are loaded: it sets folder_ and writes the plist and
        // picture found there.
        writeSheet();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder_ + "bench-hd.plist");

        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
        director->mainLoop(1.0f / 60, false);
        // A fixed seed gives the same positions on every run with the same C library.
        std::srand(7);
        for (int i = 0; i < kSpriteCount; ++i) {
            engine::Sprite* sprite =
                engine::Sprite::createWithSpriteFrameName("frame" + std::to_string(i % 16) + ".png");
            sprite->setPosition(static_cast<float>(std::rand() % 320), static_cast<float>(std::rand() % 480));
            sprite->setRotation(static_cast<float>(i % 360));
            // Runs from 128 to 255, so it fits the byte. Sprite 300, for example, shows frame 12,
            // turned 300 degrees, at opacity 128 + 44 = 172.
            sprite->setOpacity(static_cast<std::uint8_t>(128 + i % 128));
            scene_->addChild(sprite);
        }
        engine::AutoreleasePool::shared().drain();
    }

    void writeSheet() {
        // A writable array, because mkdtemp() replaces the X characters in place.
        char folderTemplate[] = "/tmp/reef-bench-XXXXXX";
        folder_ = std::string(mkdtemp(folderTemplate)) + "/";
        const int side = kFramesPerRow * kFramePixels;
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < side / 4; ++y) {
            for (int x = 0; x < side; ++x) {
                // Marks the two left columns and two top rows of each frame, which get full blue.
                const bool rim = x % kFramePixels < 2 || y % kFramePixels < 2;
                // Neither cast wraps: x ends at 255 and y * 4 at 63 * 4 = 252.
                pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 4),
                                             static_cast<std::uint8_t>(rim ? 255 : 90), 255});
            }
        }
        engine::Image(side, side / 4, pixels).savePng(folder_ + "bench-hd.png");
        std::string frames;
        for (int i = 0; i < 16; ++i) {
            char entry[400];
            // Frame 10, for example, is in column 2 of row 1 and gets the rectangle
            // {{64,32},{32,32}}.
            std::snprintf(entry, sizeof entry,
                          "<key>frame%d.png</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>"
                          "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                          "<key>sourceSize</key><string>{%d,%d}</string></dict>\n",
                          i, (i % kFramesPerRow) * kFramePixels, (i / kFramesPerRow) * kFramePixels,
                          kFramePixels, kFramePixels, kFramePixels, kFramePixels);
            frames += entry;
        }
        const std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>frames</key><dict>\n" +
            frames +
            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>bench-hd.png</string></dict></dict></plist>\n";
        engine::FileUtils::getInstance()->writeFileAtomically(folder_ + "bench-hd.plist", plist);
    }

    std::unique_ptr<engine::Window> window_;
    // Declared after window_, so this reference is dropped before the window and its renderer go.
    engine::RefPtr<engine::Scene> scene_;
    std::string folder_;
};

void BM_EngineSprites(benchmark::State& state) {
    SpriteStage& stage = SpriteStage::get();
    if (!stage.ready()) {
        state.SkipWithError("no GL renderer without a display (SDL_VIDEODRIVER=offscreen)");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        // The whole frame, as the raw side draws it: a window would skip this still scene's frames
        // after the first.
        director->renderScene();
        stage.renderer().present();
        // Inside the timed loop, so the driver's work counts towards the frame, just as on the raw
        // side.
        stage.finishFrame();
    }
    // The count is multiplied by the iterations and divided by the elapsed time: frames of 5 ms
    // give 10 000 / 0.005 = 2 000 000 quads per second.
    state.counters[kQuadRate] =
        benchmark::Counter(kSpriteCount, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(stage.renderer().getDriverName());
}

void BM_RawGeometry(benchmark::State& state) {
    SpriteStage& stage = SpriteStage::get();
    if (!stage.ready()) {
        state.SkipWithError("no GL renderer without a display (SDL_VIDEODRIVER=offscreen)");
        return;
    }
    CapturingRenderer capture(stage.renderer());
    // One visit before timing is enough because the scene stands still; the loop below then has no
    // scene work in it.
    stage.scene()->visit(capture, engine::Director::getInstance()->getRootTransform());
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(capture.vertices.size());
    for (const engine::Vertex& v : capture.vertices) {
        vertices.push_back({{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
    }
    SDL_Renderer* sdl = stage.renderer().getSdlRenderer();
    SDL_Texture* texture = static_cast<engine::SdlTexture*>(capture.texture)->getSdlTexture();
    // Set by hand because the raw calls bypass the engine and the capture did not record the blend
    // mode.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                           capture.indices.data(), static_cast<int>(capture.indices.size()));
        SDL_RenderPresent(sdl);
        stage.finishFrame();
    }
    state.counters[kQuadRate] =
        benchmark::Counter(kSpriteCount, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(stage.renderer().getDriverName());
}

// Prints the two rates side by side once both have run, each the median over its repetitions.
class RatioReporter : public MedianReporter {
public:
    RatioReporter() : MedianReporter(kQuadRate) {}
    void Finalize() override {
        MedianReporter::Finalize();
        const double engine = median("BM_EngineSprites");
        const double raw = median("BM_RawGeometry");
        // Prints nothing unless both rates are positive, which also keeps the division from having
        // a zero below it. Rates of 1.5 and 2 million give 75.0 %.
        if (engine > 0 && raw > 0) {
            std::printf(
                "engine: %.0f quads/s, raw SDL_RenderGeometry: %.0f quads/s (medians), ratio %.1f %% (target "
                ">= "
                "70 %%)\n",
                engine, raw, 100 * engine / raw);
        }
    }
};

}  // namespace

// Wall-clock time is used because a software GL driver may draw on threads of its own, which the
// main thread's CPU time would miss. The five repetitions supply the medians.
BENCHMARK(BM_EngineSprites)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_RawGeometry)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->UseRealTime();

int main(int argc, char** argv) {
    // GL without a display; an explicit setting (for example x11 under xvfb-run) wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The stage is first built during this call, by which time the video driver has been chosen.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
