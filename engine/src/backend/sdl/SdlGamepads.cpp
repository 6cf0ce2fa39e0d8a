/*
 * Turns SDL game controller events into key names and keeps the set of open pads up to date.
 * Device events open and close pads and give no key. Button presses map straight to a name, while
 * stick movement is compared with the side remembered for that pad, so a push yields one key
 * rather than a stream of them. The pads and their stick positions are both kept by joystick
 * instance id and are dropped together when a pad goes.
 */
#include "backend/sdl/SdlGamepads.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

// A stick counts as pushed past half way, and as back once under a quarter, so that a stick held near
// the threshold does not flicker.
constexpr Sint16 kPushed = 16384;
// With these values a stick moving through 17000, 10000 and 17000 gives one push; it has to fall
// below 8192 before it can give another.
constexpr Sint16 kReleased = 8192;

// The direction pad shares its four names with the left stick, so a receiver of keys cannot tell
// them apart. Null means the button has no key name.
const char* buttonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "pad-a";
        case SDL_CONTROLLER_BUTTON_B:
            return "pad-b";
        case SDL_CONTROLLER_BUTTON_X:
            return "pad-x";
        case SDL_CONTROLLER_BUTTON_Y:
            return "pad-y";
        case SDL_CONTROLLER_BUTTON_START:
            return "pad-start";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "pad-back";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "pad-left-shoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "pad-right-shoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "pad-up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "pad-down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "pad-left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "pad-right";
        default:
            return nullptr;
    }
}

// -1, 0 or 1 for an axis value, given where the stick was before.
int stickSide(Sint16 value, int before) {
    // The lower threshold applies only on the side the stick was already on. A jump from full left
    // to 10000 on the right therefore counts as centred, not as right.
    if (value >= kPushed || (before > 0 && value >= kReleased)) {
        return 1;
    }
    if (value <= -kPushed || (before < 0 && value <= -kReleased)) {
        return -1;
    }
    return 0;
}

}  // namespace

SdlGamepads::SdlGamepads() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) {
        log("gamepad: no game controller support: %s", SDL_GetError());
    }
    // Pads already plugged in arrive as "added" events too, with the first poll.
}

// Pads are closed while the subsystem is still running. It is quit only if it was started here,
// because SDL counts the starts and stops of each subsystem.
SdlGamepads::~SdlGamepads() {
    for (const auto& [id, controller] : open_) {
        SDL_GameControllerClose(controller);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// The key is left untouched when the result is false. Button releases and sticks returning to the
// centre give no key.
bool SdlGamepads::translate(const SDL_Event& event, std::string& key) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is the device index here; everything after names the joystick's instance id.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) {
                log("gamepad: cannot open pad %d: %s", event.cdevice.which, SDL_GetError());
                return false;
            }
            // The device index can change as pads come and go, while the instance id stays with
            // the pad and is what later events carry.
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (open_.count(id)) {
                SDL_GameControllerClose(controller);  // opened before: SDL counts opens, keep one
                return false;
            }
            open_[id] = controller;
            const char* name = SDL_GameControllerName(controller);
            log("gamepad: %s plugged in", name ? name : "a pad");
            return false;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = open_.find(event.cdevice.which);
            // A pad that could not be opened is not in the map, so its removal is ignored.
            if (found != open_.end()) {
                SDL_GameControllerClose(found->second);
                open_.erase(found);
                // Without this, the side of a stick held while unplugging would stay in the map
                // for good.
                sticks_.erase(event.cdevice.which);
                log("gamepad: a pad was unplugged");
            }
            return false;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (const char* name = buttonName(event.cbutton.button)) {
                key = name;
                return true;
            }
            return false;
        case SDL_CONTROLLERAXISMOTION: {
            const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            // The right stick and the triggers also arrive as axis motion and are ignored.
            if (!horizontal && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
                return false;
            }
            // The first movement of a pad creates its entry, with both axes centred.
            Stick& stick = sticks_[event.caxis.which];
            int& side = horizontal ? stick.x : stick.y;
            const int now = stickSide(event.caxis.value, side);
            // True only on entering a side: 0 to 1 and -1 to 1 count, while 1 to 1 and 1 to 0 do
            // not.
            const bool pushed = now != 0 && now != side;
            // Stored before the early return, so that a return to the centre is remembered and the
            // next push counts again.
            side = now;
            if (!pushed) {
                return false;
            }
            // SDL's y axis grows downwards.
            key = horizontal ? (now > 0 ? "pad-right" : "pad-left") : (now > 0 ? "pad-down" : "pad-up");
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
