/*
 * Opens the engine's window by passing the options to the SDL implementation.
 */
#include "engine/render/Window.h"

#include "backend/sdl/SdlWindow.h"

namespace engine {

std::unique_ptr<Window> Window::open(const WindowOptions& options) {
    return SdlWindow::open(options);
}

}  // namespace engine
