#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DesktopOptions.h"
#include "PlayCursor.h"

namespace engine {
class Window;
}  // namespace engine
class GameApp;

// Runs the game in the browser: the page's canvas is the window (SDL's WebGL renderer), the
// browser's animation frames are the frames, mouse and touch become taps, Escape is the back key,
// the keys and a gamepad move the desktop's play cursor,
// the page's visibility sends the game to the background (which saves) and back, and every save is
// stored in IndexedDB. Nothing of it blocks: the browser's main thread is the game's.
class WebRunner {
public:
    // `options` as read from the page's address; `dataDir` is the writable directory the page
    // mounted on IndexedDB, `assetsDir` where the page's data package put the assets.
    WebRunner(DesktopOptions options, std::string dataDir, std::string assetsDir);
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    // Opens the canvas, sound and the game; false, with a log line, when the page cannot run it.
    bool start();
    // One of the browser's animation frames; `nowMs` is the page's clock.
    void frame(double nowMs);
    // The page was hidden (tab switched, window minimised, tab closing) or shown again.
    void setHidden(bool hidden);
    // The state dump of --dump-state, as JSON text; takes the sound and host-call records.
    std::string stateDump() const;
    std::uint64_t getFrameCount() const { return frames_; }

private:
    // Turns the canvas's events into touches, keys and a new frame size.
    void pollCanvas();

    DesktopOptions options_;
    std::string dataDir_;
    std::string assetsDir_;
    std::unique_ptr<engine::Window> window_;
    GameApp* app_ = nullptr;  // one reference, released at the end
    PlayCursor cursor_;       // keyboard and gamepad play, as on the desktop
    bool pointerDown_ = false;
    bool hidden_ = false;
    double lastFrameMs_ = -1;
    std::uint64_t frames_ = 0;
};
