// Box drawing, axes, curves and text of the box toolkit: every position is a fraction of a box or
// of the screen, turned into pixels through the screen extent max_x, max_y stored by drawbox and by
// the whole-screen operations.
#include "boxgraphics/boxutil.h"

#include "boxgraphics/boxmap.h"
#include "platform/graphics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

std::int16_t max_x = 0;
std::int16_t max_y = 0;

namespace {

// Room for 139 characters and the terminator; a longer text is cut.
constexpr int text_buffer_size = 140;

// Formats into the text buffer and draws it with its top-left corner at pixel (column, row).
// Returns the number of characters drawn, or -1 when the format could not be applied.
int print_at(double column, double row, const char* fmt, std::va_list args)
{
    char text[text_buffer_size] = {};
    const int wanted = std::vsnprintf(text, sizeof text, fmt, args);
    if (wanted < 0) {
        return -1;
    }
    outtextxy(column, row, text);
    return std::min(wanted, text_buffer_size - 1);
}

// Far below any real part of a pixel, far above the rounding error of a row worked out from a
// fraction of the screen height.
constexpr double row_rounding = 1e-9;

// One text line: the height of "H" in the current text settings and 2 pixels of gap.
int text_line() { return textheight("H") + 2; }

// Box abscissa (or height) of the data value 0 for the range min..max: 0.05 at min, 0.95 at max.
// An empty range has no scale; its axis goes to the middle of the box.
double zero_position(double min, double max)
{
    if (max == min) {
        return 0.5;
    }
    return 0.05 + 0.9 * (0 - min) / (max - min);
}

// Box coordinate of a data value: the place of the data zero plus the value on the 90 % scale.
double data_position(double value, double min, double max)
{
    if (max == min) {
        return 0.5;
    }
    return zero_position(min, max) + 0.9 * value / (max - min);
}

}  // namespace

void refresh_extent()
{
    max_x = static_cast<std::int16_t>(getmaxx());
    max_y = static_cast<std::int16_t>(getmaxy());
}

void drawbox(BOX* pbox, double ox, double oy, double w, double h, std::int16_t fgcol,
             std::int16_t bgcol)
{
    pbox->ox = ox;
    pbox->oy = oy;
    pbox->w = w;
    pbox->h = h;
    pbox->fgcol = fgcol;
    pbox->bgcol = bgcol;
    refresh_extent();
    setcolor(fgcol);
    setfillstyle(SOLID_FILL, bgcol);
    const int left = to_pixel(max_x * ox);
    const int right = to_pixel(max_x * (ox + w));
    const int top = to_pixel(max_y * (1 - oy - h));
    const int bottom = to_pixel(max_y * (1 - oy));
    const int corners[] = {left, top, right, top, right, bottom, left, bottom};
    fillpoly(4, corners);
}

void boxborder(const BOX* pbox, std::int16_t fgcol)
{
    setcolor(fgcol);
    rectangle(max_x * (pbox->ox + 0.01), max_y * (1 - pbox->oy - 0.01),
              max_x * (pbox->ox + pbox->w - 0.01), max_y * (1 - pbox->oy - pbox->h + 0.01));
}

void bmov(const BOX* pbox, double x, double y) { moveto(box_column(pbox, x), box_row(pbox, y)); }

void bdraw(const BOX* pbox, double x, double y) { lineto(box_column(pbox, x), box_row(pbox, y)); }

void bbar(const BOX* pbox, double x, double y, double w, double h, std::int16_t fgcol)
{
    setfillstyle(SOLID_FILL, fgcol);
    bar(box_column(pbox, x), box_row(pbox, y), box_column(pbox, x + w), box_row(pbox, y + h));
}

void bcircle(const BOX* pbox, double x, double y, double r)
{
    circle(box_column(pbox, x), box_row(pbox, y), max_x * pbox->w * r);
}

void barc(const BOX* pbox, double x, double y, double stangle, double endangle, double r)
{
    arc(box_column(pbox, x), box_row(pbox, y), to_pixel(stangle), to_pixel(endangle),
        max_x * pbox->w * r);
}

void bpieslice(const BOX* pbox, double x, double y, std::int16_t stangle, std::int16_t endangle,
               double r)
{
    pieslice(box_column(pbox, x), box_row(pbox, y), stangle, endangle, max_x * pbox->w * r);
}

int bprintf(const BOX* pbox, double x, double y, const char* fmt, ...)
{
    std::va_list args;
    va_start(args, fmt);
    const int count = print_at(box_column(pbox, x), box_row(pbox, y), fmt, args);
    va_end(args);
    return count;
}

void axes(const BOX* pbox, AXIS* paxis, double x_min, double x_max, std::int16_t x_ticks,
          const char* x_legend, double y_min, double y_max, std::int16_t y_ticks,
          const char* y_legend)
{
    paxis->x_min = x_min;
    paxis->x_max = x_max;
    paxis->y_min = y_min;
    paxis->y_max = y_max;

    const double y_of_xaxis = zero_position(y_min, y_max);
    const double x_of_yaxis = zero_position(x_min, x_max);

    bmov(pbox, 0.05, y_of_xaxis);
    bdraw(pbox, 0.95, y_of_xaxis);
    bmov(pbox, x_of_yaxis, 0.05);
    bdraw(pbox, x_of_yaxis, 0.95);

    // The legends are drawn as texts, never used as formats.
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    bprintf(pbox, x_of_yaxis + 12 / (pbox->w * getmaxx()), 0.9, "%s", y_legend ? y_legend : "");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    bprintf(pbox, 0.7, y_of_xaxis + 12 / (pbox->h * getmaxy()), "%s", x_legend ? x_legend : "");

    // Ticks mark the ends and even divisions of a range: none for an empty range, and a single
    // tick would have no second end to be spread towards.
    if (x_max != x_min && x_ticks >= 2) {
        for (int n = 0; n < x_ticks; ++n) {
            const double t = 0.05 + 0.9 * n / (x_ticks - 1);
            bmov(pbox, t, y_of_xaxis - 0.025);
            bdraw(pbox, t, y_of_xaxis);
        }
    }
    if (y_max != y_min && y_ticks >= 2) {
        for (int n = 0; n < y_ticks; ++n) {
            const double t = 0.05 + 0.9 * n / (y_ticks - 1);
            bmov(pbox, x_of_yaxis - 0.025, t);
            bdraw(pbox, x_of_yaxis, t);
        }
    }
}

void graph(const BOX* pbox, const AXIS* paxis, GRAPH* pgraph, double x, double y)
{
    const double xx = data_position(x, paxis->x_min, paxis->x_max);
    const double yy = data_position(y, paxis->y_min, paxis->y_max);
    if (pgraph->first_time == 1) {
        pgraph->first_time = 0;
    } else {
        bmov(pbox, pgraph->old_xx, pgraph->old_yy);
        bdraw(pbox, xx, yy);
    }
    pgraph->old_xx = xx;
    pgraph->old_yy = yy;
}

void amov(double x, double y)
{
    refresh_extent();
    moveto(screen_column(x), screen_row(y));
}

void adraw(double x, double y)
{
    refresh_extent();
    lineto(screen_column(x), screen_row(y));
}

int aprintf(double x, double y, const char* fmt, ...)
{
    refresh_extent();
    std::va_list args;
    va_start(args, fmt);
    const int count = print_at(screen_column(x), screen_row(y), fmt, args);
    va_end(args);
    return count;
}

int gprintf(std::int16_t* xloc, std::int16_t* yloc, const char* fmt, ...)
{
    refresh_extent();
    std::va_list args;
    va_start(args, fmt);
    const int count = print_at(*xloc, max_y - *yloc, fmt, args);
    va_end(args);
    *yloc = to_pixel(static_cast<double>(*yloc) - text_line());
    return count;
}

int rprintf(double* xloc, double* yloc, const char* fmt, ...)
{
    refresh_extent();
    // The row of the caller's y. A y that rprintf stored itself is one whole pixel row over
    // max_y; the product can come back a hair below that whole number, and truncating it would
    // draw the next line one pixel high, so a part of a pixel within rounding error counts as whole.
    const int row = to_pixel(screen_row(*yloc) + row_rounding);
    std::va_list args;
    va_start(args, fmt);
    const int count = print_at(screen_column(*xloc), row, fmt, args);
    va_end(args);
    if (max_y > 0) {
        *yloc = 1 - static_cast<double>(row + text_line()) / max_y;
    }
    return count;
}
