#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "FrameLog.h"
#include "FramePacer.h"
#include "FrameTimeOverlay.h"
#include "PlayCursor.h"
#include "Recording.h"
#include "Script.h"
#include "engine/base/Geometry.h"

namespace engine {
class Renderer;
class Window;
}  // namespace engine
class GameApp;
class Recorder;
class Replayer;

// Runs the game on the desktop: in a window with real time and sound, or headless with an offscreen
// renderer, recorded sound and a virtual clock of 1/60 s a frame. Mouse and keys become touches and
// the back and menu keys; the arrows, Enter and a gamepad drive the play cursor; minimising and restoring the
// window send the app to the background and back; closing it saves first. The window resizes and goes full
// screen with the design area letter-boxed, and opens again at its last size. A script drives either mode
// frame by frame; a run can be recorded and replayed exactly.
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
    // One frame of the director, drawn when the mode draws every frame; `dt` in seconds.
    void runFrame(float dt);
    // How long the next frame runs for: the recording's time in a replay, the paced real time in a
    // window, 1/60 s headless.
    float nextFrameTime();
    bool setUpReplay();
    bool setUpRecording(const std::string& dataDir);
    // Hands the game the recorded events of the frame about to run.
    void applyReplayEvents();
    // Input on its way to the game, recorded when a recording is made.
    void sendTouch(RecordedEvent::Kind kind, int id, const engine::Point& designPoint);
    void sendKey(RecordedEvent::Kind kind);
    // A key or pad button for the play cursor, recorded when a recording is made.
    void pressKey(const std::string& key);
    void record(RecordedEvent::Kind kind, int width = 0, int height = 0);
    // A recorded run gives the game the device's day at each frame, writing down when it turns.
    void followDeviceCalendar();
    void compareOrRecordState();
    void toggleFullScreen();
    std::string windowSizeFile() const;
    void rememberWindowSize() const;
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
    // Draws the play cursor and the frame-time overlay over the frame, those that are shown.
    void drawOverTheScene();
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
    std::optional<long> seed_;
    std::string languageCode_;
    std::string dataDir_;
    std::string replayDataDir_;  // the scratch data directory of a replay, removed at the end
    std::unique_ptr<Recorder> recorder_;
    std::string recordedDate_;  // the day the recorded run's game reads
    std::unique_ptr<Replayer> replayer_;
    std::unique_ptr<FramePacer> pacer_;
    FrameTimeOverlay overlay_;
    FrameLog frameLog_;
    std::chrono::steady_clock::time_point firstFrameStart_;
    std::uint64_t loggedSceneChanges_ = 0;  // the director's scene changes the frame log has seen
    PlayCursor cursor_;
    engine::Size windowedSize_;  // the window's size when not full screen, in window units
    bool quitRequested_ = false;
    int exitCode_ = 0;
    std::uint64_t frames_ = 0;
};
