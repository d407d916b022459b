// What the parts of the platform layer share among themselves and with nothing else: the graphics
// state, the one pixel writer, the keys held back by kbhit, and the exit actions.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

namespace platform {

// The viewport in screen pixels, both corners inclusive.
struct Viewport {
    int left = 0, top = 0, right = 639, bottom = 479;
    bool clip = true;
};

// Everything that graphdefaults resets.
struct GraphicsState {
    int colour = 15;              // drawing colour of lines and text
    int bk_colour = 0;            // background colour used by the clears
    int line_style = 0;
    unsigned line_pattern = 0xFFFF;
    int line_thickness = 1;
    int fill_style = 1;
    int fill_colour = 15;
    Viewport viewport;
    int cp_x = 0, cp_y = 0;       // current position, relative to the viewport
    int text_direction = 0;       // 0 horizontal, 1 vertical (reads bottom to top)
};

GraphicsState& state();

// The one writer of the framebuffer: (x, y) is relative to the viewport; the origin is applied,
// then the clip (to the viewport when its clip flag is on, always to the screen), then the write.
void put_pixel(int x, int y, int colour);

// put_pixel for every x from x1 to x2 of row y (relative to the viewport), written as one run.
void fill_row(int y, int x1, int x2, int colour);

// The glyph of a character: 8 rows, bit 7 of a row is its leftmost pixel. Characters outside
// 32..126 are drawn as a filled box outline.
const unsigned char* glyph(unsigned char c);

// Keys that kbhit had to take from the host to look at them (an extended key is two codes) and
// that getch or line input hand on before asking the host again.
std::deque<int>& pending_keys();

// Tells the host a byte of line input was taken (the headless key hold starts again).
void line_input_taken();

// Adds the line "X Y C TEXT" to the transcript, if there is one: a text drawn at screen (x, y).
void transcribe(int x, int y, int colour, const char* text);

// Flushes the transcript of texts drawn, if there is one, and closes it if it was opened by
// open_transcript. False, with the reason in `error`, when a line of it or the close failed.
bool finish_transcript(std::string& error);

// Restores the console colours if they were changed on a terminal.
void console_restore();
// The reason of the first write of the console's text that failed (a full disk, a closed output);
// 0 while none has.
int console_output_error();

// Forgets that the console colours were changed (a fresh process, for tests).
void reset_console();

}  // namespace platform
