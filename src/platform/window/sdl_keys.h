// What the window's events mean to the program: key presses and typed text turned into the program's
// key codes (printable ASCII, 13, 8, 27, an extended key as 0 and its scan code), the wish to end the
// program (the window closed, Ctrl+C), the need to show the screen again, and the pointer's motions
// and buttons for the mouse driver.
#pragma once

#include <SDL.h>

#include <vector>

enum class WindowAction {
    none,     // nothing for the program, or only key codes (appended to the list)
    quit,     // the window was closed or Ctrl+C pressed: the program ends at once
    redraw,   // the window was uncovered or resized: show the last shown screen again
};

// Appends the key codes of `event` to `codes` and says what else the event asks for. Printable keys
// come from SDL_TEXTINPUT only (each also sends an SDL_KEYDOWN, which gives nothing for them);
// every other key comes from SDL_KEYDOWN. Mouse motions and buttons go to the mouse driver (when a
// mouse is attached), in logical pixels.
WindowAction translate_event(const SDL_Event& event, std::vector<int>& codes);

// The whole factor by which the 640 x 480 screen is enlarged on a display of the given size: as
// large as fits with room left for a title bar and a panel, at least 1 (2 on 1280 x 1024).
constexpr int window_scale(int display_width, int display_height)
{
    constexpr int room_for_decorations = 48;
    const int across = display_width / 640;
    const int down = (display_height - room_for_decorations) / 480;
    const int scale = across < down ? across : down;
    return scale < 1 ? 1 : scale;
}
