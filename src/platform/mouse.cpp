// The emulated mouse driver: cursor visibility by hide counter, position held inside the ranges in
// software, button bits as the DOS driver reports them. A window back end lends its real pointer
// through MousePointer; a headless mouse is moved by tests; with none attached nothing happens.
#include "platform/mouse.h"

#include "platform/framebuffer.h"

#include <algorithm>

namespace {

struct Driver {
    bool present = false;
    MousePointer* pointer = nullptr;
    int hide_counter = -1;
    int x = 0, y = 0;
    int buttons = 0;
    int min_x = 0, max_x = Framebuffer::width - 1;
    int min_y = 0, max_y = Framebuffer::height - 1;
};

Driver driver;

void reset(MousePointer* pointer, bool present)
{
    driver = Driver{};
    driver.present = present;
    driver.pointer = pointer;
    driver.x = Framebuffer::width / 2;
    driver.y = Framebuffer::height / 2;
}

// Holds the cursor inside the ranges; true when that moved it.
bool clamp_into_ranges()
{
    const int x = std::clamp(driver.x, driver.min_x, driver.max_x);
    const int y = std::clamp(driver.y, driver.min_y, driver.max_y);
    const bool moved = x != driver.x || y != driver.y;
    driver.x = x;
    driver.y = y;
    return moved;
}

void warp_real_pointer()
{
    if (driver.pointer != nullptr) {
        driver.pointer->warp_pointer(driver.x, driver.y);
    }
}

}  // namespace

void mouse_attach(MousePointer* pointer) { reset(pointer, true); }

void mouse_detach() { reset(nullptr, false); }

bool mouse_present() { return driver.present; }

void ms_show_cursor()
{
    if (!driver.present || driver.hide_counter >= 0) {
        return;   // the counter never rises above 0: one hide always hides again
    }
    ++driver.hide_counter;
    if (driver.hide_counter == 0 && driver.pointer != nullptr) {
        driver.pointer->show_pointer(true);
    }
}

void ms_hide_cursor()
{
    if (!driver.present || driver.hide_counter <= -32768) {
        return;
    }
    --driver.hide_counter;
    if (driver.hide_counter == -1 && driver.pointer != nullptr) {
        driver.pointer->show_pointer(false);
    }
}

std::int16_t ms_get_mouse_pos(std::int16_t* horizpos, std::int16_t* vertpos)
{
    if (driver.present && driver.pointer != nullptr) {
        driver.pointer->pump();
    }
    const int x = driver.present ? driver.x : 0;
    const int y = driver.present ? driver.y : 0;
    if (horizpos != nullptr) {
        *horizpos = static_cast<std::int16_t>(x);
    }
    if (vertpos != nullptr) {
        *vertpos = static_cast<std::int16_t>(y);
    }
    return static_cast<std::int16_t>(driver.present ? driver.buttons : 0);
}

void ms_set_mouse_pos(std::int16_t horizpos, std::int16_t vertpos)
{
    if (!driver.present) {
        return;
    }
    driver.x = horizpos;
    driver.y = vertpos;
    clamp_into_ranges();
    warp_real_pointer();
}

namespace {

// Sets one axis's range (its ends in either order) and brings the cursor inside it.
void restrict_axis(int& low, int& high, std::int16_t min, std::int16_t max)
{
    if (!driver.present) {
        return;
    }
    low = std::min<int>(min, max);
    high = std::max<int>(min, max);
    if (clamp_into_ranges()) {
        warp_real_pointer();
    }
}

}  // namespace

void ms_restrict_horiz(std::int16_t min, std::int16_t max) { restrict_axis(driver.min_x, driver.max_x, min, max); }

void ms_restrict_vert(std::int16_t min, std::int16_t max) { restrict_axis(driver.min_y, driver.max_y, min, max); }

void ms_define_window(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
{
    ms_restrict_horiz(left, right);
    ms_restrict_vert(top, bottom);
}

void mouse_moved(int x, int y)
{
    if (!driver.present) {
        return;
    }
    driver.x = x;
    driver.y = y;
    if (clamp_into_ranges()) {
        warp_real_pointer();
    }
}

void mouse_buttons(int bits)
{
    if (driver.present) {
        driver.buttons = bits & (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE);
    }
}

void mouse_button(int bit, bool held)
{
    mouse_buttons(held ? (driver.buttons | bit) : (driver.buttons & ~bit));
}

MouseState mouse_state()
{
    return MouseState{driver.present, driver.hide_counter, driver.x,     driver.y,    driver.buttons,
                      driver.min_x,   driver.max_x,        driver.min_y, driver.max_y};
}

bool mouse_cursor_visible() { return driver.present && driver.hide_counter == 0; }
