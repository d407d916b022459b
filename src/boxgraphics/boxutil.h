// The box toolkit (module BOXUTIL): graphics placed by fractions of the screen. A BOX is a rectangle
// of the screen; inside it (0, 0) is the lower-left and (1, 1) the upper-right corner, y upwards.
// On top: labelled axes for a data range, a curve drawn point by point, text by screen fractions or
// by pixels counted up from the bottom, text entry in a box, and the mouse in box coordinates.
#pragma once

#include <cstdint>

struct BOX {
    double ox;            // left edge, fraction of the screen width from the left
    double oy;            // bottom edge, fraction of the screen height from the bottom
    double w;             // width, fraction of the screen width
    double h;             // height, fraction of the screen height
    std::int16_t fgcol;   // outline (and text) colour
    std::int16_t bgcol;   // fill colour
};

// Data ranges that span the middle 90 % of a box (0.05 to 0.95 of its width and height).
struct AXIS {
    double x_min, x_max, y_min, y_max;
};

// The pen of a curve: first_time 1 starts a new curve; old_xx, old_yy the last point, box units.
struct GRAPH {
    std::int16_t first_time;
    double old_xx, old_yy;
};

// The largest pixel column and row (getmaxx, getmaxy) as last stored by drawbox or a whole-screen
// operation; the box operations only read them.
extern std::int16_t max_x;
extern std::int16_t max_y;

// Boxes: drawing in box coordinates, with the current colour, line style and text settings.
void drawbox(BOX* pbox, double ox, double oy, double w, double h, std::int16_t fgcol,
             std::int16_t bgcol);
void boxborder(const BOX* pbox, std::int16_t fgcol);
void bmov(const BOX* pbox, double x, double y);
void bdraw(const BOX* pbox, double x, double y);
void bbar(const BOX* pbox, double x, double y, double w, double h, std::int16_t fgcol);
void bcircle(const BOX* pbox, double x, double y, double r);   // r in box widths
void barc(const BOX* pbox, double x, double y, double stangle, double endangle, double r);
void bpieslice(const BOX* pbox, double x, double y, std::int16_t stangle, std::int16_t endangle,
               double r);

// Text at a box point (its top-left corner there). The printing operations format into a buffer of
// 140 characters and cut a longer text at 139; they return the number of characters drawn.
int bprintf(const BOX* pbox, double x, double y, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Axes crossing at the data origin, ticks spread evenly over 0.05..0.95 of the box, legends beside
// them; fills *paxis for graph. An empty range puts its axis at the box's middle with no ticks along
// it; fewer than 2 ticks draw none.
void axes(const BOX* pbox, AXIS* paxis, double x_min, double x_max, std::int16_t x_ticks,
          const char* x_legend, double y_min, double y_max, std::int16_t y_ticks,
          const char* y_legend);
// The next point (x, y) of a curve in data coordinates: a line from the previous one, none for the
// first. A point of an empty range lies at the box's middle.
void graph(const BOX* pbox, const AXIS* paxis, GRAPH* pgraph, double x, double y);

// Whole screen: fractions with y upwards (amov, adraw, aprintf, rprintf) or pixels counted up from
// the bottom (gprintf). gprintf and rprintf move the caller's place one text line down afterwards.
void amov(double x, double y);
void adraw(double x, double y);
int aprintf(double x, double y, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int gprintf(std::int16_t* xloc, std::int16_t* yloc, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
int rprintf(double* xloc, double* yloc, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The mouse in toolkit terms: mousetrap puts the cursor just inside the box's lower-left corner,
// shows it and confines it to the box; get_bmouse and get_amouse give its place in box coordinates
// or whole-screen fractions (y upwards) and return the button bits without waiting.
void mousetrap(const BOX* pbox);
std::int16_t get_bmouse(const BOX* pbox, double* x, double* y);
std::int16_t get_amouse(double* x, double* y);

// Entry at a box point, echoed in the box's colours; keys typed ahead are taken; RETURN alone keeps
// the value. A real may start with its one decimal point; an integer beyond 16 bits is stored as the
// nearest 16-bit value.
void btextin(const BOX* pbox, std::int16_t n, double x, double y, char* text);
void bdoublin(const BOX* pbox, double x, double y, double* number);
void bintin(const BOX* pbox, double x, double y, std::int16_t* number);
