#pragma once

#include <SDL.h>

#include <memory>

#include "backend/sdl/SdlGamepads.h"
#include "backend/sdl/SdlRenderer.h"
#include "engine/render/Window.h"

namespace engine {

// A Window over an SDL window and its SDL renderer.
class SdlWindow : public Window {
public:
    ~SdlWindow() override;

    // Opens the window and its renderer; null, with a log line, when SDL refuses.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options);

    Renderer& getRenderer() override { return *renderer_; }
    bool pollEvent(WindowEvent& event) override;
    Size getDrawableSize() const override;
    Size getWindowSize() const override;
    bool setFullScreen(bool fullScreen) override;
    bool isFullScreen() const override;
    bool hasVsync() const override;
    void setTitle(const std::string& title) override;

private:
    SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer);
    // Turns one SDL event into a window event; false for events the host does not care about.
    bool translate(const SDL_Event& sdlEvent, WindowEvent& event);
    // A key other than the window's own (back, menu, full screen, statistics) as a Key event.
    static bool translateKey(const SDL_KeyboardEvent& key, WindowEvent& event);
    // Window coordinates to drawable pixels (they differ on high-density displays).
    void toDrawable(int windowX, int windowY, WindowEvent& event) const;

    SDL_Window* window_;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlGamepads gamepads_;
    bool coversDisplay_ = false;     // full screen made by hand: borderless, over the whole display
    SDL_Rect windowed_{0, 0, 0, 0};  // where the window was before it covered the display
};

}  // namespace engine
