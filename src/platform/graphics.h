// The graphics screen: 640 x 480 pixels in 16 colours, drawn with the BGI-style operations that every
// screen of the program uses. Coordinates are pixels relative to the active viewport, x to the right,
// y downwards. Every coordinate, radius and angle argument is a real that is truncated toward zero to a
// 16-bit integer by to_pixel(), so callers pass their computed positions as they are.
#pragma once

#include <cstdint>

// Colours by number.
enum : int {
    BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, RED = 4, MAGENTA = 5, BROWN = 6, LIGHTGRAY = 7,
    DARKGRAY = 8, LIGHTBLUE = 9, LIGHTGREEN = 10, LIGHTCYAN = 11, LIGHTRED = 12, LIGHTMAGENTA = 13,
    YELLOW = 14, WHITE = 15
};

// Line styles (pattern argument 1 = user pattern slot, only SOLID_LINE and DASHED_LINE are used).
enum : int { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum : int { NORM_WIDTH = 1, THICK_WIDTH = 3 };

// Fill styles and text settings.
enum : int { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum : int { DEFAULT_FONT = 0 };
enum : int { HORIZ_DIR = 0, VERT_DIR = 1 };

// Results of graphresult().
enum : int {
    grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3, grInvalidDriver = -4,
    grNoLoadMem = -5, grInvalidMode = -10, grError = -11
};
enum : int { DETECT = 0, VGA = 9, VGAHI = 2 };

// The EGA/VGA display driver linked into the program; registerbgidriver() accepts only this.
extern const unsigned char EGAVGA_driver[];

// Truncates a real pixel value toward zero into the 16-bit range; values beyond it are held at the
// nearest end and a NaN becomes 0, so no conversion is ever undefined.
std::int16_t to_pixel(double value);

// Start and end of the graphics screen.
int registerbgidriver(const void* driver);
void initgraph(int* graphdriver, int* graphmode, const char* driver_path);
int graphresult();                       // last error code, reset to grOk by the call
const char* grapherrormsg(int error_code);
void closegraph();                       // back to the text console; harmless when not in graphics
bool graphics_running();

// Screen, viewport and state.
void cleardevice();
void graphdefaults();
void setviewport(double left, double top, double right, double bottom, int clip);
void clearviewport();
int getmaxx();
int getmaxy();
int getx();
int gety();
void setcolor(int colour);
int getcolor();
void setbkcolor(int colour);
int getbkcolor();
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, int colour);
void settextstyle(int font, int direction, int char_size);
int textheight(const char* text);
int textwidth(const char* text);

// Drawing. Lines (line, lineto, linerel, rectangle, the outline of fillpoly) use the line style:
// its 16-bit pattern starts afresh with every line and advances one bit per plotted pixel,
// diagonal steps included. Circles and arcs use it too, the pattern running along the curve
// counter-clockwise from the start angle (3 o'clock for a circle); a pie slice's outline is solid.
// Angles are whole degrees counter-clockwise from 3 o'clock (90 is 12 o'clock); an end angle
// below the start has 360 added. bar and the inside of fillpoly and pieslice use the fill style
// (EMPTY_FILL: the background colour). Text has its top-left corner at the point given, no
// background, 8 pixels per character; vertical text is turned a quarter counter-clockwise and reads
// from the bottom up. outtext moves the current position on only for horizontal text.
void putpixel(double x, double y, int colour);
int getpixel(double x, double y);
void line(double x1, double y1, double x2, double y2);
void moveto(double x, double y);
void moverel(double dx, double dy);
void lineto(double x, double y);
void linerel(double dx, double dy);
void rectangle(double left, double top, double right, double bottom);
void bar(double left, double top, double right, double bottom);
void circle(double x, double y, double radius);
void arc(double x, double y, double start_angle, double end_angle, double radius);
void pieslice(double x, double y, double start_angle, double end_angle, double radius);
void fillpoly(int num_points, const int* points);   // points: x0, y0, x1, y1, ...
void outtextxy(double x, double y, const char* text);
void outtext(const char* text);
