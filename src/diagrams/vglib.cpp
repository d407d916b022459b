// Oval valve diagrams on the whole screen: the dashed grid of stroke tenths, lap lines and port
// edges with the heading of the event table, one oval curve per slide angle, and its event row.
// Piston position runs across (0.1 to 0.9 of the width for -ab to +ab), valve displacement upwards
// (0.1 to 0.5 of the height for +(lap + pw) to -(lap + pw)).
#include "diagrams/vglib.h"

#include <cmath>
#include <string>

#include "diagrams/event_columns.h"
#include "platform/graphics.h"

namespace {

// Pixel positions are truncated toward zero, each by itself, where the diagram computes them.
double truncated(double value) { return std::trunc(value); }

// The event table's heading lines, under the diagram.
constexpr double heading_y = 300, second_heading_y = 315;

}  // namespace

void grid(double lap, double pw)
{
    setbkcolor(LIGHTGRAY);
    setcolor(RED);
    setlinestyle(DASHED_LINE, 1, NORM_WIDTH);

    const double maxx = getmaxx();
    const double maxy = getmaxy();
    const double top = truncated(0.1 * maxy);
    const double bottom = truncated(0.5 * maxy);
    const double left = truncated(0.1 * maxx);
    const double right = truncated(0.9 * maxx);

    // A line at each tenth of the stroke. The step is added to the truncated column, so the lines
    // drift left by the dropped fractions (the last one stands short of the right end).
    for (double column = left; column <= 0.9 * maxx; column = truncated(column + 0.08 * maxx))
        line(column, top, column, bottom);

    // Port fully open (one side), lap, valve central, lap, port fully open (other side).
    const double lap_share = 0.2 * lap / (lap + pw);
    for (double row : {bottom, truncated(maxy * (0.3 + lap_share)), truncated(0.3 * maxy),
                       truncated(maxy * (0.3 - lap_share)), top})
        line(left, row, right, row);

    setcolor(BLUE);
    outtextxy(50, heading_y, "slide    front    front    front     back     back     back     max");
    outtextxy(50, second_heading_y, "angle     lead     port      cut     lead     port      cut   diedisp");
}

double xscale(double x, double ab) { return getmaxx() * (x * 0.4 / ab + 0.5); }

double yscale(double y, double lap, double pw) { return getmaxy() * (0.3 - y * 0.2 / (lap + pw)); }

void plot(const double* pistrav, const double* valtrav, double ab, double lap, double pw)
{
    setcolor(BLUE);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    // The curve is clipped to the diagram's part of the screen, 4 rows clear of the event table's heading,
    // so that a valve travelling far beyond the port edges never draws over the heading and the
    // rows. The viewport keeps the screen's origin, so the curve's pixels are where they were.
    setviewport(0, 0, getmaxx(), heading_y - 5, 1);
    moveto(truncated(xscale(pistrav[0], ab)), truncated(yscale(valtrav[0], lap, pw)));
    // 360 segments; entry 360 is the crank position of entry 0, so the curve closes.
    for (int crank = 1; crank <= 360; ++crank)
        lineto(truncated(xscale(pistrav[crank], ab)), truncated(yscale(valtrav[crank], lap, pw)));
    // The full screen again, with the current position left at the curve's end as before (a
    // failure of the next slide angle writes its message there).
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    moveto(truncated(xscale(pistrav[360], ab)), truncated(yscale(valtrav[360], lap, pw)));
}

void summary(const double* pistrav, const double* valtrav, double maxdie, double os, double lap,
             std::int16_t run)
{
    // Five blanks first: the slide angle typed at the start of this row stays readable.
    const std::string row =
        "     " + event_columns(valve_events(pistrav, valtrav, os, lap), maxdie);
    outtextxy(50, 320 + 15 * run, row.c_str());
}
