#include "backend/sdl/SdlWindow.h"

#include <algorithm>
#include <map>
#include <string>

#include <SDL_syswm.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// GL's glGetString and GLX's entry points, reached through SDL so that the program links neither.
using GetGlString = const unsigned char* (*)(unsigned int name);
using QueryGlxExtensions = const char* (*)(void* display, int screen);
using CopyGlxSubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

// A GL driver that draws on the processor (Mesa's llvmpipe or softpipe) pays for every pixel it draws,
// and its swap copies the whole back buffer to the window. There a frame that changed a little is
// cheaper drawn over the last one and shown a rectangle at a time (GLX_MESA_copy_sub_buffer), with no
// swap, so the back buffer keeps the picture. A graphics card keeps its swaps: they wait for the
// display's refresh, and drawing costs it little.
void showPartsOfFramesWhereCheaper(SDL_Window* window, SdlRenderer& renderer) {
#ifndef SDL_VIDEO_DRIVER_X11
    // Only an X11 window has GLX to show parts of a frame with (not the browser's canvas, say).
    (void)window;
    (void)renderer;
#else
    if (renderer.getDriverName() != "opengl") {
        return;
    }
    constexpr unsigned int kGlRenderer = 0x1F01;
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) {
        return;
    }
    const auto glString = reinterpret_cast<GetGlString>(SDL_GL_GetProcAddress("glGetString"));
    const auto glxExtensions =
        reinterpret_cast<QueryGlxExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const auto copySubBuffer =
        reinterpret_cast<CopyGlxSubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    const char* drawnBy = glString ? reinterpret_cast<const char*>(glString(kGlRenderer)) : nullptr;
    const char* extensions = glxExtensions ? glxExtensions(system.info.x11.display, 0) : nullptr;
    const bool onTheProcessor =
        drawnBy && (std::strstr(drawnBy, "llvmpipe") || std::strstr(drawnBy, "softpipe"));
    if (!onTheProcessor || !copySubBuffer || !extensions ||
        !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) {
        return;
    }
    Display* display = system.info.x11.display;
    const ::Window drawable = system.info.x11.window;
    renderer.presentAreasWith([window, display, drawable, copySubBuffer](const SDL_Rect& pixels) {
        int height = 0;
        SDL_GL_GetDrawableSize(window, nullptr, &height);
        // GLX counts rows from the bottom.
        copySubBuffer(display, drawable, pixels.x, height - pixels.y - pixels.h, pixels.w, pixels.h);
    });
    log("window: frames are shown where they changed (%s draws on the processor)", drawnBy);
#endif
}

}  // namespace

// Takes over both arguments. The video subsystem must already be up, because the destructor gives
// back one SDL_InitSubSystem call; open() has made it by then.
SdlWindow::SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
    : window_(window), renderer_(std::move(renderer)) {}

SdlWindow::~SdlWindow() {
    // Members are destroyed only after this body, so without the explicit reset the renderer would
    // outlive its window and the video subsystem.
    renderer_.reset();
    SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so this balances the one in open() and leaves video running for
    // anyone else who started it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window: no video: %s", SDL_GetError());
        return nullptr;
    }
    // A window taller or wider than the display would open partly off it: keep its shape, scaled down.
    int width = options.width;
    int height = options.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        const double scale =
            std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(1, static_cast<int>(height * scale));
        log("window: %d x %d does not fit the display's %d x %d; opening %d x %d", options.width,
            options.height, usable.w, usable.h, width, height);
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    // Sprites are drawn in order, never depth-tested or stencilled: without those buffers the window
    // takes a few megabytes less (in process memory when the GL driver renders in software).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        log("window: cannot open a %d x %d window: %s", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    const Uint32 wanted = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                          (options.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, wanted);
    if (!renderer) {
        log("window: no accelerated renderer (%s), drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer) {
        log("window: cannot make a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto drawing = std::make_unique<SdlRenderer>(renderer, nullptr);
    showPartsOfFramesWhereCheaper(window, *drawing);
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, std::move(drawing)));
}

bool SdlWindow::pollEvent(WindowEvent& event) {
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent)) {
        // Moves queued one after the other come out as the last of them, where the pointer is now: a
        // mouse reports hundreds a second, a touch screen about one a frame, and every move a finger
        // makes on the menu's water starts a ripple of its own.
        SDL_Event next;
        while (sdlEvent.type == SDL_MOUSEMOTION &&
               SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
               next.type == SDL_MOUSEMOTION) {
            SDL_PollEvent(&sdlEvent);
        }
        if (translate(sdlEvent, event)) {
            return true;
        }
    }
    return false;
}

bool SdlWindow::translateKey(const SDL_KeyboardEvent& key, WindowEvent& event) {
    static const std::map<SDL_Keycode, const char*> named = {
        {SDLK_UP, "up"},        {SDLK_DOWN, "down"},      {SDLK_LEFT, "left"},   {SDLK_RIGHT, "right"},
        {SDLK_RETURN, "enter"}, {SDLK_KP_ENTER, "enter"}, {SDLK_SPACE, "space"},
    };
    const SDL_Keycode code = key.keysym.sym;
    std::string name;
    if (const auto found = named.find(code); found != named.end()) {
        name = found->second;
    } else if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9)) {
        name = std::string(1, static_cast<char>(code));
    } else {
        return false;
    }
    // Held arrows keep moving; any other key acts once a press.
    const bool arrow = code == SDLK_UP || code == SDLK_DOWN || code == SDLK_LEFT || code == SDLK_RIGHT;
    if (key.repeat && !arrow) {
        return false;
    }
    event.type = WindowEvent::Type::Key;
    event.key = name;
    return true;
}

bool SdlWindow::translate(const SDL_Event& sdlEvent, WindowEvent& event) {
    if (gamepads_.translate(sdlEvent, event.key)) {
        event.type = WindowEvent::Type::Key;
        return true;
    }
    switch (sdlEvent.type) {
        case SDL_QUIT:
            event.type = WindowEvent::Type::Quit;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (sdlEvent.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            event.type = sdlEvent.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown
                                                              : WindowEvent::Type::PointerUp;
            toDrawable(sdlEvent.button.x, sdlEvent.button.y, event);
            return true;
        case SDL_MOUSEMOTION:
            event.type = WindowEvent::Type::PointerMove;
            toDrawable(sdlEvent.motion.x, sdlEvent.motion.y, event);
            return true;
        case SDL_KEYDOWN:
            if (sdlEvent.key.repeat) {
                return translateKey(sdlEvent.key, event);  // only held arrows repeat
            }
            switch (sdlEvent.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    event.type = WindowEvent::Type::BackKey;
                    return true;
                case SDLK_F1:
                case SDLK_m:
                case SDLK_MENU:
                    event.type = WindowEvent::Type::MenuKey;
                    return true;
                case SDLK_F11:
                    event.type = WindowEvent::Type::FullScreenKey;
                    return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if ((sdlEvent.key.keysym.mod & KMOD_ALT) == 0) {
                        return translateKey(sdlEvent.key, event);
                    }
                    event.type = WindowEvent::Type::FullScreenKey;
                    return true;
                case SDLK_F3:
                    event.type = WindowEvent::Type::StatsKey;
                    return true;
                default:
                    return translateKey(sdlEvent.key, event);
            }
        case SDL_WINDOWEVENT:
            switch (sdlEvent.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    event.type = WindowEvent::Type::Quit;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                    event.type = WindowEvent::Type::Minimized;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                    event.type = WindowEvent::Type::Restored;
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                    event.type = WindowEvent::Type::Exposed;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    const Size drawable = getDrawableSize();
                    event.type = WindowEvent::Type::Resized;
                    event.width = static_cast<int>(drawable.width);
                    event.height = static_cast<int>(drawable.height);
                    return true;
                }
                default:
                    return false;
            }
        default:
            return false;
    }
}

void SdlWindow::toDrawable(int windowX, int windowY, WindowEvent& event) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const Size drawable = getDrawableSize();
    // The product is a float, so no fraction is lost: x = 100 in a window 800 wide with 1600
    // pixels gives 200. A window reported as zero wide passes the coordinate through rather than
    // dividing by zero.
    event.x = windowWidth > 0 ? windowX * drawable.width / windowWidth : static_cast<float>(windowX);
    event.y = windowHeight > 0 ? windowY * drawable.height / windowHeight : static_cast<float>(windowY);
}

Size SdlWindow::getDrawableSize() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_->getSdlRenderer(), &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

Size SdlWindow::getWindowSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

bool SdlWindow::setFullScreen(bool fullScreen) {
    // Besides saving work, this protects windowed_: entering a second time would overwrite the
    // saved place with the display's own bounds, and leaving could not restore the window.
    if (fullScreen == isFullScreen()) {
        return true;
    }
    // On X11 the window itself is made to cover its display, without a border: SDL's desktop full
    // screen asks the window manager, and with none (a virtual display) nothing would change size.
    const bool byHand = std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "x11";
    if (!byHand) {
        if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log("window: cannot %s full screen: %s", fullScreen ? "go to" : "leave", SDL_GetError());
            return false;
        }
        return true;
    }
    if (fullScreen) {
        SDL_Rect display;
        // Asks for the display the window is on now, before anything has changed, so a failure
        // leaves the window as it was.
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
            log("window: cannot go to full screen: %s", SDL_GetError());
            return false;
        }
        // Must come before the window is moved and resized, as these values are what leaving full
        // screen restores.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    // SDL does not count a window covered by hand as full screen, so isFullScreen() depends on
    // this flag for that path.
    coversDisplay_ = fullScreen;
    return true;
}

bool SdlWindow::isFullScreen() const {
    return coversDisplay_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlWindow::hasVsync() const {
    // Reads the flags the renderer ended up with, which may differ from those requested. A failed
    // query counts as no vsync.
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_->getSdlRenderer(), &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
