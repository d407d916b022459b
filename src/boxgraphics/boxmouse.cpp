// The mouse in box toolkit terms: trapping the cursor inside a box, and reading it back in box
// coordinates or in whole-screen fractions with y upwards. The driver itself is the platform's.
#include "boxgraphics/boxmap.h"
#include "boxgraphics/boxutil.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

void mousetrap(const BOX* pbox)
{
    // One pixel inside the lower-left corner, so the cursor starts within the confinement.
    ms_set_mouse_pos(to_pixel(max_x * pbox->ox + 1), to_pixel(max_y * (1 - pbox->oy) - 1));
    ms_show_cursor();
    // Rows: the box's lower edge first, its upper edge second; the driver takes either order.
    ms_define_window(to_pixel(max_x * pbox->ox), to_pixel(max_y * (1 - pbox->oy)),
                     to_pixel(max_x * (pbox->ox + pbox->w)),
                     to_pixel(max_y * ((1 - pbox->oy) - pbox->h)));
}

std::int16_t get_bmouse(const BOX* pbox, double* x, double* y)
{
    std::int16_t column = 0;
    std::int16_t row = 0;
    const std::int16_t buttons = ms_get_mouse_pos(&column, &row);
    // The box mapping run backwards in reals, without truncation.
    *x = (static_cast<double>(column) / max_x - pbox->ox) / pbox->w;
    *y = ((1 - static_cast<double>(row) / max_y) - pbox->oy) / pbox->h;
    return buttons;
}

std::int16_t get_amouse(double* x, double* y)
{
    refresh_extent();
    std::int16_t column = 0;
    std::int16_t row = 0;
    const std::int16_t buttons = ms_get_mouse_pos(&column, &row);
    *x = static_cast<double>(column) / max_x;
    *y = 1 - static_cast<double>(row) / max_y;
    return buttons;
}
