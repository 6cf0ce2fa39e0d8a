#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "Script.h"

namespace engine {
class Renderer;
class Window;
}  // namespace engine
class GameApp;

// Runs the game on the desktop: in a window with real time and sound, or headless with an offscreen
// renderer, recorded sound and a virtual clock of 1/60 s a frame. Mouse and keys become touches and
// the back and menu keys; minimising and restoring the window send the app to the background and back;
// closing it saves first. A script drives either mode frame by frame.
class DesktopRunner {
public:
    explicit DesktopRunner(DesktopOptions options);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Sets everything up, plays until the script, the frame limit, the window or the game ends, and
    // writes the screenshot and state dump asked for. Returns the process exit code.
    int run();

private:
    bool setUp();
    bool loadScript();
    std::string resolveAssetsDir() const;
    std::string resolveDataDir() const;
    void applyLanguage();
    // One frame of the director; `dt` in seconds.
    void runFrame(float dt);
    // Runs the script's commands that take no time, up to the next one that waits for frames (or for
    // HTTP); false when the script has nothing left to do.
    bool stepScript();
    // Counts a frame off the command that waits, moving a drag's finger along.
    void advanceTimedCommand();
    // Turns the window's events into touches, keys and lifecycle calls.
    void pollWindow();
    void goToBackground();
    void comeToForeground();
    // Draws the running scene now and writes it as PNG; false, with a log line, when it cannot.
    bool takeScreenshot(const std::string& path);
    bool keepRunning(bool scriptBusy) const;

    DesktopOptions options_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> offscreen_;
    engine::Renderer* renderer_ = nullptr;
    GameApp* app_ = nullptr;  // one reference, released at the end
    std::vector<ScriptCommand> script_;
    std::size_t nextCommand_ = 0;
    int framesToWait_ = 0;  // frames the current wait or drag still needs
    bool waitingForHttp_ = false;
    std::chrono::steady_clock::time_point httpWaitStart_;
    bool pointerDown_ = false;
    int dragFramesDone_ = 0;
    const ScriptCommand* drag_ = nullptr;
    bool inBackground_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    std::uint64_t frames_ = 0;
};
