// The window's events as SDL delivers them, and what they must mean to the program: key codes, the
// end of the program, a repaint. The events are built by hand; no display is needed.
#include "platform/window/sdl_keys.h"

#include "platform/mouse.h"
#include "sdl_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds hand-built SDL events to translate_event and checks what comes out: the key codes appended
// to the caller's vector, the WindowAction returned and, for pointer events, the state that
// mouse_state then reports. The key and window cases are independent of one another, while the
// pointer steps run in sequence on the mouse driver's shared state, between mouse_attach and
// mouse_detach. The scale that window_scale picks for a display is checked on its own, from plain
// widths and heights.
SDL_Event window_event(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// Every field but the type stays zero, so this suits events that are told apart by type alone.
SDL_Event of_type(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

// A row that leaves out `action` expects none, so it also checks that the event neither ends the
// program nor asks for a repaint.
struct Case {
    const char* what;
    SDL_Event event;
    std::vector<int> codes;
    WindowAction action = WindowAction::none;
};

TEST(SdlKeys, EventsGiveTheProgramsCodes)
{
    // An extended key gives two codes, 0 and then its own number: Up is 0, 72. NumLock is read
    // from the event's modifiers: keypad 8 without KMOD_NUM is Up, with it the press gives nothing
    // because the digit comes as text. In "x\xc3\xa9y" the middle character takes two bytes in
    // UTF-8, and both must go.
    const Case cases[] = {
        {"typed text gives the printable", text("a"), {'a'}},
        {"typed text of several characters", text("1.5"), {'1', '.', '5'}},
        {"characters beyond ASCII are dropped", text("x\xc3\xa9y"), {'x', 'y'}},
        {"a printable key's own KEYDOWN gives nothing", key_down(SDLK_a), {}},
        {"a digit's KEYDOWN gives nothing", key_down(SDLK_5), {}},
        {"RETURN", key_down(SDLK_RETURN), {13}},
        {"keypad Enter", key_down(SDLK_KP_ENTER), {13}},
        {"BACKSPACE", key_down(SDLK_BACKSPACE), {8}},
        {"ESCAPE", key_down(SDLK_ESCAPE), {27}},
        {"TAB", key_down(SDLK_TAB), {9}},
        {"Up", key_down(SDLK_UP), {0, 72}},
        {"Down", key_down(SDLK_DOWN), {0, 80}},
        {"Left", key_down(SDLK_LEFT), {0, 75}},
        {"Right", key_down(SDLK_RIGHT), {0, 77}},
        {"Home", key_down(SDLK_HOME), {0, 71}},
        {"End", key_down(SDLK_END), {0, 79}},
        {"Page Up", key_down(SDLK_PAGEUP), {0, 73}},
        {"Page Down", key_down(SDLK_PAGEDOWN), {0, 81}},
        {"Insert", key_down(SDLK_INSERT), {0, 82}},
        {"Delete", key_down(SDLK_DELETE), {0, 83}},
        {"F1", key_down(SDLK_F1), {0, 59}},
        {"F5", key_down(SDLK_F5), {0, 63}},
        {"F10", key_down(SDLK_F10), {0, 68}},
        {"F11", key_down(SDLK_F11), {0, 133}},
        {"F12", key_down(SDLK_F12), {0, 134}},
        {"Ctrl+Left is Left", key_down(SDLK_LEFT, KMOD_LCTRL), {0, 75}},
        {"keypad 8 with NumLock off is Up", key_down(SDLK_KP_8), {0, 72}},
        {"keypad 1 with NumLock off is End", key_down(SDLK_KP_1), {0, 79}},
        {"keypad . with NumLock off is Delete", key_down(SDLK_KP_PERIOD), {0, 83}},
        {"keypad 8 with NumLock on types (as text)", key_down(SDLK_KP_8, KMOD_NUM), {}},
        {"Shift alone", key_down(SDLK_LSHIFT, KMOD_LSHIFT), {}},
        {"Ctrl alone", key_down(SDLK_RCTRL, KMOD_RCTRL), {}},
        {"Alt alone", key_down(SDLK_LALT, KMOD_LALT), {}},
        {"Caps Lock", key_down(SDLK_CAPSLOCK), {}},
        {"a key let go", key_up(SDLK_RETURN), {}},
        {"Ctrl+C ends the program", key_down(SDLK_c, KMOD_LCTRL), {}, WindowAction::quit},
        {"Ctrl+C with the right Ctrl", key_down(SDLK_c, KMOD_RCTRL), {}, WindowAction::quit},
        {"the window closed", of_type(SDL_QUIT), {}, WindowAction::quit},
        {"the window's close button", window_event(SDL_WINDOWEVENT_CLOSE), {}, WindowAction::quit},
        {"the window uncovered", window_event(SDL_WINDOWEVENT_EXPOSED), {}, WindowAction::redraw},
        {"the window resized", window_event(SDL_WINDOWEVENT_SIZE_CHANGED), {}, WindowAction::redraw},
        {"the window restored", window_event(SDL_WINDOWEVENT_RESTORED), {}, WindowAction::redraw},
        {"the window moved", window_event(SDL_WINDOWEVENT_MOVED), {}},
        {"the mouse moved", of_type(SDL_MOUSEMOTION), {}},
    };
    for (const Case& c : cases) {
        // A new vector for each case, since translate_event appends and codes of an earlier case
        // would spoil the comparison.
        std::vector<int> codes;
        EXPECT_EQ(translate_event(c.event, codes), c.action) << c.what;
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

TEST(SdlKeys, CodesAreAppendedToThoseWaiting)
{
    // The 'x' stands for a key not yet read. Delete must add 0 and 83 behind it, without clearing
    // or overtaking it.
    std::vector<int> codes{'x'};
    translate_event(key_down(SDLK_DELETE), codes);
    EXPECT_EQ(codes, (std::vector<int>{'x', 0, 83}));
}

// Signed coordinates let a test place the pointer left of the window or above it.
SDL_Event motion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// `type` tells a press from a release. The event carries its own position, so a click can move the
// pointer without a motion event before it.
SDL_Event button(Uint32 type, Uint8 which, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The pointer's events reach the mouse driver in logical pixels, held on the screen.
TEST(SdlKeys, PointerEventsMoveTheMouse)
{
    mouse_attach(nullptr);
    struct Step {
        SDL_Event event;
        int x, y, buttons;
    };
    // Each step starts from the state the one before it left, so the order matters. Left down,
    // right down, left up leaves only MOUSE_RIGHT; the X1 button changes nothing. Positions are
    // held to 0..639 and 0..479: (-30, 700) becomes (0, 479) and (900, -1) becomes (639, 0), with
    // the buttons still held.
    const Step steps[] = {
        {motion(100, 50), 100, 50, 0},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 101, 52), 101, 52, MOUSE_LEFT},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 101, 52), 101, 52, MOUSE_LEFT | MOUSE_RIGHT},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 101, 52), 101, 52, MOUSE_RIGHT},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 101, 52), 101, 52, MOUSE_RIGHT | MOUSE_MIDDLE},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 101, 52), 101, 52, MOUSE_RIGHT | MOUSE_MIDDLE},
        {motion(-30, 700), 0, 479, MOUSE_RIGHT | MOUSE_MIDDLE},   // over the border of a large window
        {motion(900, -1), 639, 0, MOUSE_RIGHT | MOUSE_MIDDLE},
    };
    for (const Step& step : steps) {
        std::vector<int> codes;
        EXPECT_EQ(translate_event(step.event, codes), WindowAction::none);
        EXPECT_TRUE(codes.empty());
        const MouseState state = mouse_state();
        EXPECT_EQ(state.x, step.x);
        EXPECT_EQ(state.y, step.y);
        EXPECT_EQ(state.buttons, step.buttons);
    }
    // From here on a motion event must not bring the mouse back; this also keeps the attached
    // mouse from staying behind for later tests.
    mouse_detach();
    std::vector<int> codes;
    translate_event(motion(5, 5), codes);   // no mouse: nothing moves
    EXPECT_FALSE(mouse_state().present);
}

struct Display {
    int width, height, scale;
};

TEST(SdlKeys, WindowScaleSuitsTheDisplay)
{
    // The scale multiplies a 640 x 480 screen. At 1280 x 1024 a scale of 2 needs 1280 x 960 and
    // may fill the whole width. At 2560 x 1440 a scale of 3 would need all 1440 rows, and 2 is
    // expected; 1600 rows leave room for 3. The result stays at least 1, even for a display
    // smaller than the screen or of size 0 x 0.
    const Display displays[] = {
        {640, 480, 1},   {800, 600, 1},    {1024, 768, 1},   {1366, 768, 1},  {1280, 1024, 2},
        {1920, 1080, 2}, {2560, 1440, 2},  {2560, 1600, 3},  {3840, 2160, 4}, {320, 200, 1},
        {0, 0, 1},
    };
    for (const Display& d : displays) {
        EXPECT_EQ(window_scale(d.width, d.height), d.scale) << d.width << " x " << d.height;
    }
}

}  // namespace
