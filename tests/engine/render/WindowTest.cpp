/*
 * Pushes hand-built SDL events and virtual gamepad input into SDL's queue and checks what the
 * engine's window hands back through pollEvent. Both event tests first empty the queue, then feed
 * it, then poll until it is dry, so order and count matter as much as content. SDL's event queue
 * is shared by the whole process, so leftovers from one step would show up in the next. The last
 * test clears the window's renderer to one colour and reads the pixels back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Window.h"

namespace engine {
namespace {

// Fields not set here stay zero, so key.repeat is 0 and the event counts as a fresh press; callers
// set repeat to 1 for a held key.
SDL_Event keyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// The tests run with SDL's dummy video driver: a window exists, nothing is shown.
TEST(WindowTest, HostEventsComeOutNeutral) {
    std::unique_ptr<Window> window = Window::open({"test", 80, 60, false, false, false});
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getDrawableSize(), Size(80, 60));
    WindowEvent event;
    // Opening a window can queue events of its own. They are discarded here so that the first
    // event polled later matches expected[0].
    while (window->pollEvent(event)) {
    }

    // Moves one after the other come out as the last of them.
    std::vector<SDL_Event> moves(3);
    // The points are (1, 2), (3, 4) and (5, 6). Only the last may come out, which is why the
    // expected PointerMove carries 5 and 6.
    for (std::size_t i = 0; i < moves.size(); ++i) {
        moves[i].type = SDL_MOUSEMOTION;
        moves[i].motion.x = static_cast<Sint32>(1 + 2 * i);
        moves[i].motion.y = static_cast<Sint32>(2 + 2 * i);
    }
    SDL_Event repeated = keyDown(SDLK_ESCAPE);
    repeated.key.repeat = 1;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Sixteen events go in and eleven come out: three are ignored and the three moves merge into
    // one. The merge is possible because the moves sit next to each other in the queue.
    const std::vector<SDL_Event> sent = {
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1),  // ignored
        moves[0],
        moves[1],
        moves[2],
        mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40),
        keyDown(SDLK_ESCAPE),
        repeated,  // ignored
        keyDown(SDLK_BACKSPACE),
        keyDown(SDLK_F1),
        keyDown(SDLK_m),
        keyDown(SDLK_F5),  // ignored
        windowEvent(SDL_WINDOWEVENT_MINIMIZED),
        windowEvent(SDL_WINDOWEVENT_RESTORED),
        windowEvent(SDL_WINDOWEVENT_CLOSE),
        quit,
    };
    // The loop copies each event because SDL_PushEvent takes a pointer to non-const. It returns 1
    // when the event was queued, and 0 when a filter dropped it.
    for (SDL_Event e : sent) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    using Type = WindowEvent::Type;
    struct Expected {
        Type type;
        float x;
        float y;
    };
    const std::vector<Expected> expected = {
        {Type::PointerDown, 10, 20}, {Type::PointerMove, 5, 6}, {Type::PointerUp, 30, 40},
        {Type::BackKey, 0, 0},       {Type::BackKey, 0, 0},     {Type::MenuKey, 0, 0},
        {Type::MenuKey, 0, 0},       {Type::Minimized, 0, 0},   {Type::Restored, 0, 0},
        {Type::Quit, 0, 0},          {Type::Quit, 0, 0},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(window->pollEvent(event)) << i;
        EXPECT_EQ(event.type, expected[i].type) << i;
        // Only pointer events have their position compared; the zeros in the other rows are never
        // checked.
        if (expected[i].type == Type::PointerDown || expected[i].type == Type::PointerMove ||
            expected[i].type == Type::PointerUp) {
            EXPECT_EQ(event.x, expected[i].x) << i;
            EXPECT_EQ(event.y, expected[i].y) << i;
        }
    }
    EXPECT_FALSE(window->pollEvent(event));
}

// Keys and gamepad buttons beyond the window's own come out by name; held arrows repeat, other keys
// do not; a pad plugged in while the window is open is picked up and its stick moves like its d-pad.
TEST(WindowTest, KeysAndAPadPluggedInLaterComeOutByName) {
    std::unique_ptr<Window> window = Window::open({"test", 80, 60, false, false, false});
    ASSERT_TRUE(window);
    WindowEvent event;
    while (window->pollEvent(event)) {
    }
    SDL_Event heldArrow = keyDown(SDLK_LEFT);
    heldArrow.key.repeat = 1;
    SDL_Event heldLetter = keyDown(SDLK_b);
    heldLetter.key.repeat = 1;
    // Eight presses give seven names: the held "b" is dropped while the held left arrow passes,
    // and both enter keys share the name "enter".
    for (SDL_Event e : {keyDown(SDLK_UP), heldArrow, heldLetter, keyDown(SDLK_RETURN), keyDown(SDLK_KP_ENTER),
                        keyDown(SDLK_SPACE), keyDown(SDLK_b), keyDown(SDLK_3)}) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    std::vector<std::string> keys;
    while (window->pollEvent(event)) {
        ASSERT_EQ(event.type, WindowEvent::Type::Key);
        keys.push_back(event.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"up", "left", "enter", "enter", "space", "b", "3"}));

    // SDL passes pad input only to a window with the focus, which a hidden test window never has.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Returns a device index, negative on failure. The index is not the instance ID, so it is
    // converted below before the pad is looked up.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    while (window->pollEvent(event)) {  // the pad is opened as it comes
    }
    // SDL finds a joystick by instance ID only once it has been opened. The test never opens it,
    // so a non-null result shows that polling the window did.
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(pad, nullptr) << "the window did not open the pad plugged in";
    // Applies one change to the pad, then drains the queue and returns the key names that came
    // out, dropping other event types. The pad keeps its state between calls, so the order of the
    // checks below matters.
    const auto pressed = [&](auto change) {
        change();
        std::vector<std::string> names;
        while (window->pollEvent(event)) {
            if (event.type == WindowEvent::Type::Key) {
                names.push_back(event.key);
            }
        }
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(pressed([&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1); }),
              Names{"pad-a"});
    EXPECT_EQ(pressed([&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0); }), Names{});
    EXPECT_EQ(pressed([&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1); }),
              Names{"pad-left-shoulder"});
    // Axis values run to 32767, so 30000 is about 0.92 of full travel and 12000 about 0.37. The
    // second is still above a quarter, so the stick counts as held and gives no new name.
    EXPECT_EQ(pressed([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000); }),
              Names{"pad-right"});
    EXPECT_EQ(pressed([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 12000); }), Names{})
        << "still past a quarter: held, not pushed again";
    // Centring the horizontal axis lets go of "right" without a name and leaves only the vertical
    // axis active for the next check. Negative Y is up in SDL.
    EXPECT_EQ(pressed([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0); }), Names{});
    EXPECT_EQ(pressed([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -30000); }),
              Names{"pad-up"});
    SDL_JoystickDetachVirtual(device);
    while (window->pollEvent(event)) {  // unplugged: closed without a fuss
    }
}

TEST(WindowTest, WindowRendererDrawsAndReadsBack) {
    std::unique_ptr<Window> window = Window::open({"test", 16, 16, false, false, false});
    ASSERT_TRUE(window);
    Renderer& renderer = window->getRenderer();
    renderer.clear({10, 20, 30, 255});
    // Read before present(), because SDL does not keep the back buffer's contents once it has been
    // presented.
    const std::vector<std::uint8_t> pixels = renderer.readPixels();
    // Four bytes per pixel, so 16 x 16 gives 1024. It must hold before the first pixel's red,
    // green and blue are indexed.
    ASSERT_EQ(pixels.size(), 16u * 16 * 4);
    EXPECT_EQ(pixels[0], 10);
    EXPECT_EQ(pixels[1], 20);
    EXPECT_EQ(pixels[2], 30);
    renderer.present();
}

}  // namespace
}  // namespace engine
