#pragma once

#include <SDL.h>

#include <map>
#include <string>

namespace engine {

// The gamepads plugged in while a window is open, through SDL's game controller API (so every pad SDL
// knows has the same button names): opened as they come, also after the start, and closed as they go.
// Turns their buttons and left sticks into key names. Main thread only.
class SdlGamepads {
public:
    // Starts SDL's game controller part; without it (a failure is logged) there are simply no pads.
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles a controller event: opens or closes a pad, or names the button pressed or the direction
    // a stick was pushed to in `key`. True when `key` was set.
    bool translate(const SDL_Event& event, std::string& key);
    // How many pads are open.
    int getOpenCount() const { return static_cast<int>(open_.size()); }

private:
    struct Stick {
        int x = 0;  // -1, 0 or 1: where the stick was last seen past half way
        int y = 0;
    };
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    std::map<SDL_JoystickID, Stick> sticks_;
};

}  // namespace engine
