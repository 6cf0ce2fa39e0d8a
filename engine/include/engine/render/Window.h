#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

// What the desktop host reads from a window, free of any backend's event types.
struct WindowEvent {
    enum class Type {
        Quit,           // the window was closed or the program asked to quit
        PointerDown,    // primary button or finger down at (x, y)
        PointerMove,    // pointer moved to (x, y) (reported while down or not)
        PointerUp,      // primary button or finger up at (x, y)
        BackKey,        // Escape or Backspace
        MenuKey,        // F1 or M
        FullScreenKey,  // F11 or Alt+Enter
        StatsKey,       // F3: the host's frame statistics
        Key,            // another key or a gamepad button was pressed: see `key`
        Minimized,
        Restored,
        Resized,  // the drawable is now width × height pixels
        Exposed,  // the window lost what it showed (it was covered, say): the next frame shows all
    };
    Type type = Type::Quit;
    // Pointer position in drawable pixels, origin top-left.
    float x = 0;
    float y = 0;
    // Drawable size in pixels (Resized only).
    int width = 0;
    int height = 0;
    // Key only: "up", "down", "left", "right" (arrow keys, repeated while held), "enter", "space", a
    // letter "a" to "z" or a digit "0" to "9"; a gamepad's "pad-up", "pad-down", "pad-left",
    // "pad-right" (its direction pad, or its left stick pushed past half way), "pad-a", "pad-b",
    // "pad-x", "pad-y", "pad-start", "pad-back", "pad-left-shoulder", "pad-right-shoulder".
    std::string key;
};

// How a window is opened.
struct WindowOptions {
    std::string title;
    // Drawable size asked for, in pixels (the window manager may give a different one: see Resized).
    int width = 640;
    int height = 960;
    // A hidden window still draws: benchmarks use one with SDL_VIDEODRIVER=offscreen.
    bool visible = true;
    bool resizable = true;
    // Waits for the display's refresh on present, where the driver has it.
    bool vsync = true;
};

// A desktop window with an accelerated renderer (software when no accelerated one is available).
// Gamepads are read while it is open, those plugged in later too. Main thread only.
class Window {
public:
    virtual ~Window() = default;

    // Opens a window; null, with a log line, when there is no display or SDL refuses.
    static std::unique_ptr<Window> open(const WindowOptions& options);

    // The renderer drawing into this window; lives as long as the window.
    virtual Renderer& getRenderer() = 0;
    // Takes the next pending event; false when there is none.
    virtual bool pollEvent(WindowEvent& event) = 0;
    // The drawable size in pixels.
    virtual Size getDrawableSize() const = 0;
    // The window's size on the desktop, in the window manager's units (what WindowOptions asks for).
    virtual Size getWindowSize() const = 0;
    // Fills the whole display (desktop full screen) or goes back to the window; a Resized event
    // follows. False, with a log line, when the window manager refuses.
    virtual bool setFullScreen(bool fullScreen) = 0;
    virtual bool isFullScreen() const = 0;
    // Whether presenting waits for the display's refresh.
    virtual bool hasVsync() const = 0;
    virtual void setTitle(const std::string& title) = 0;
};

}  // namespace engine
