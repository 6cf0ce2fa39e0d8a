#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Geometry.h"
#include "engine/host/HostCalls.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

// Boots the game's engine headless for a scenario test: a seeded random generator, the virtual clock of 1/60
// s a frame through Director::mainLoop, a temporary writable directory (removed afterwards), search paths on
// the build's generated assets, the resident sprite sheets, recording audio and host calls, and an offscreen
// renderer for the frames a test asks to draw. It taps in design points, presses the back and menu keys,
// sends the app to the background and back, and finds nodes of the running scene by tag. One harness at a
// time; its destructor tears the engine and the game's singletons down so the next test starts afresh.
class GameHarness {
public:
    // One frame of the virtual clock, in seconds.
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    struct Options {
        // Seed of the game's random generator (srand48).
        long seed = 1;
        // Frame size in pixels; 640 x 960 is the design area at content scale 2.
        int frameWidth = 640;
        int frameHeight = 960;
        // Draws every frame into the offscreen renderer (rendering tests); otherwise only on request.
        bool drawEveryFrame = false;
        // Draws with GL (Mesa's llvmpipe under SDL's offscreen video driver, no display) into a render
        // target that keeps its picture between frames, as a window does where the GL driver draws on
        // the processor; otherwise with the software renderer. See hasRenderer.
        bool glScreen = false;
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Shows `scene` as the running scene and runs one frame so that it has entered.
    void runScene(engine::Scene* scene);
    // Runs `count` frames of 1/60 s.
    void runFrames(int count);
    // Runs frames until `seconds` of virtual time have passed (rounded up to whole frames).
    void runSeconds(float seconds);
    // Runs frames until `done` holds or `maxFrames` have run; returns whether it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    // Runs one frame of `seconds` (to test the cells' long-frame rule, for example).
    void runFrameOf(float seconds);
    // Whether the renderer asked for could be made (GL needs Mesa's EGL); nothing is drawn otherwise.
    bool hasRenderer() const { return renderer_ != nullptr; }
    // Frames run since the harness started.
    std::uint64_t frame() const { return frames_; }

    // A finger down and up at (x, y) in design points (origin bottom-left), delivered next frame; runs that
    // one frame.
    void tap(float x, float y);
    void tap(const engine::Point& point) { tap(point.x, point.y); }
    // Taps the centre of the `nth` (from 1, in drawing order) visible node showing the sheet frame or image
    // `name`, as the script command tap-frame does; false, without a tap, when fewer nodes show it.
    bool tapFrame(const std::string& name, int nth = 1);
    // A finger put down at `from`, moved in a straight line to `to` over `frames` frames (at least 1) and
    // lifted there; runs those frames and one more.
    void drag(const engine::Point& from, const engine::Point& to, int frames);
    // The device's back and menu keys; each runs one frame.
    void pressBack();
    void pressMenu();
    // Sends the app to the background and brings it back. By default these run the shared application's
    // lifecycle hooks; setLifecycle replaces them (before the start-up code exists, a test can give the hooks
    // it needs).
    void background();
    void foreground();
    void setLifecycle(std::function<void()> toBackground, std::function<void()> toForeground);

    // The running scene, or nothing.
    engine::Scene* runningScene() const;
    // The running scene's child with `tag`, or nothing.
    engine::Node* sceneChild(int tag) const;
    // The node reached from the running scene through the children with these tags in turn, or nothing.
    engine::Node* nodeByTags(const std::vector<int>& tags) const;

    // Draws the running scene into the offscreen renderer now and returns its pixels (RGBA, rows top to
    // bottom, frame size).
    std::vector<std::uint8_t> drawFrame();
    // The colour of the frame pixel under design point `point` in the last drawn frame.
    engine::Color4B pixelAt(const engine::Point& point) const;
    // Writes the last drawn frame as a PNG; false when it cannot be written.
    bool saveLastFrame(const std::string& path) const;

    // Sound effects played since the start (or the last clear), as file names without folders.
    std::vector<std::string> effectsPlayed() const;
    // Every audio request recorded since the start (or the last clear).
    const std::vector<engine::AudioRecordEntry>& audioRecord() const;
    void clearAudioRecord();
    // Host methods called since the start (or the last clear), in order.
    const std::vector<engine::HostCallRecord>& hostCalls() const;
    void clearHostCalls();

    // The temporary writable directory, with a trailing slash.
    const std::string& writablePath() const { return writablePath_; }
    // Log lines written since the start (or the last clear).
    const std::vector<std::string>& logLines() const { return logLines_; }
    void clearLogLines() { logLines_.clear(); }

private:
    void setUpEngine();
    void setUpGameSingletons();
    void loadResidentSheets();

    Options options_;
    std::string writablePath_;
    std::uint64_t frames_ = 0;
    std::unique_ptr<engine::Window> window_;  // the hidden window a GL screen draws with
    std::unique_ptr<engine::Renderer> renderer_;
    std::vector<std::uint8_t> lastFrame_;
    std::vector<std::string> logLines_;
    std::function<void()> toBackground_;
    std::function<void()> toForeground_;
};
