// The mouse driver of the box toolkit: the six driver functions (show and hide the cursor, read the
// position and buttons, set the position, confine columns and rows), kept in our own state the way
// the DOS driver keeps it: a hide counter, a range per axis, software clamping, DOS button bits.
// All positions are logical screen pixels, columns 0..639 from the left and rows 0..479 from the top.
#pragma once

#include <cstdint>

// Button bits of the status word.
enum : int { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

// The driver functions. With no mouse attached they change nothing, report the position (0, 0) and
// no buttons held.
void ms_show_cursor();
void ms_hide_cursor();
std::int16_t ms_get_mouse_pos(std::int16_t* horizpos, std::int16_t* vertpos);   // button bits
void ms_set_mouse_pos(std::int16_t horizpos, std::int16_t vertpos);
void ms_restrict_horiz(std::int16_t min, std::int16_t max);   // either order
void ms_restrict_vert(std::int16_t min, std::int16_t max);
void ms_define_window(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);

// What a screen with a real pointer does for the mouse layer. The window back end implements it;
// every call is in logical pixels, so the back end converts from its scaled window coordinates (and
// back) in one place.
class MousePointer {
public:
    virtual ~MousePointer() = default;
    // The cursor has just become visible (hide counter reached 0) or hidden again.
    virtual void show_pointer(bool visible) = 0;
    // Puts the real pointer on logical pixel (x, y): after a set position, after a new range moved
    // the cursor, and whenever a motion left the range (that is how the confinement is kept).
    virtual void warp_pointer(int x, int y) = 0;
    // Handles the window's pending events, so that motions and buttons since the last look reach
    // mouse_moved/mouse_buttons before the position is read (the driver has no interrupt to do it).
    virtual void pump() = 0;
};

// A mouse appears in its freshly reset state: cursor hidden (hide counter -1) at the middle of the
// screen, ranges the whole screen, no buttons. `pointer` may be null (a headless mouse, which tests
// move with mouse_moved and mouse_buttons); it must stay valid until mouse_detach.
void mouse_attach(MousePointer* pointer);
void mouse_detach();                    // no mouse any more (the window closed)
bool mouse_present();

// Input from the device: the pointer is at logical pixel (x, y); it is held inside the ranges and,
// when it had left them, the real pointer is warped back. mouse_buttons sets the whole status word.
void mouse_moved(int x, int y);
void mouse_buttons(int bits);
void mouse_button(int bit, bool held);  // one button pressed (true) or released

// The driver's state, for the window back end and for tests.
struct MouseState {
    bool present;
    int hide_counter;                   // cursor visible at 0; below 0 hidden
    int x, y;                           // cursor position, inside the ranges
    int buttons;                        // status word
    int min_x, max_x, min_y, max_y;     // ranges, min <= max
};
MouseState mouse_state();
bool mouse_cursor_visible();
