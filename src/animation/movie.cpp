// The moving picture of the gear: the linkage in side view to scale around the line of stroke on
// row 200, the red dashed line of stroke, valve spindle line, slide and slide-centre mark, and below
// it a section of the slide valve moving over the port face at 30 pixels to a port width.
// Each frame is drawn, held 20 ms and wiped by drawing it again in the background colour.
#include "animation/movie.h"

#include <cmath>
#include <cstdlib>

#include "kinematics/angles.h"
#include "flow/shared_values.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace {

constexpr double stroke_row = 200;   // the line of stroke, Y = 0 of the gear frame

double radians(double degrees) { return degrees * pi / 180; }

// A gear point on the screen; each value is truncated toward zero by itself where it is drawn.
double column_of(const MovieFrame& frame, double gear_x) { return (gear_x + frame.offset) * frame.scale; }
double row_of(const MovieFrame& frame, double gear_y) { return stroke_row - gear_y * frame.scale; }

void moveto_gear(const MovieFrame& frame, double gear_x, double gear_y)
{
    moveto(column_of(frame, gear_x), row_of(frame, gear_y));
}

void lineto_gear(const MovieFrame& frame, double gear_x, double gear_y)
{
    lineto(column_of(frame, gear_x), row_of(frame, gear_y));
}

// The slide arc, counter-clockwise from the start to the end angle in whole degrees. When both
// angles truncate to the same degree the arc is the single point at that angle.
void slide_arc(const MovieFrame& frame)
{
    const int start = to_pixel(frame.stangle);
    const int end = to_pixel(frame.endangle);
    if (start != end) {
        arc(frame.x13, frame.y13, start, end, frame.radius);
        return;
    }
    const double centre_x = to_pixel(frame.x13);
    const double centre_y = to_pixel(frame.y13);
    const double radius = to_pixel(frame.radius);
    // y grows downwards on the screen, so an angle above 3 o'clock has a smaller row.
    putpixel(std::round(centre_x + radius * std::cos(radians(start))),
             std::round(centre_y - radius * std::sin(radians(start))), getcolor());
}

// Everything of a frame except the port face, in the colour and style current now: reference lines
// (steps that are red and dashed when drawn) and the gear and valve.
void reference_lines(const MovieFrame& frame)
{
    line(20, stroke_row, 620, stroke_row);   // line of stroke

    // Valve spindle line: the spindle's travel of +-(lap + pw) about its centre, 15 pixels longer
    // at each end. The ends are summed term by term from the left, lap then port width: grouping
    // lap + pw first rounds differently and can move an end by a whole pixel.
    const double spindle_row = row_of(frame, frame.yp);
    line((frame.offset + frame.posn_p - x->lap - x->pw) * frame.scale - 15, spindle_row,
         (frame.offset + frame.posn_p + x->lap + x->pw) * frame.scale + 15, spindle_row);

    if (frame.curved_slide)
        slide_arc(frame);
    else
        line(column_of(frame, frame.xtop), row_of(frame, frame.ytop), column_of(frame, frame.xbot),
             row_of(frame, frame.ybot));

    // Slide-centre mark: 30 pixels through j.
    moveto(std::trunc(column_of(frame, x->cd) - 15), row_of(frame, x->at));
    linerel(30, 0);
}

void gear_and_valve(const MovieFrame& frame)
{
    // Crank and connecting rod: crosshead, crank pin, crank centre.
    const double crosshead_column = column_of(frame, frame.crosshead);
    moveto(crosshead_column, stroke_row);
    lineto_gear(frame, xb, yb);
    lineto(column_of(frame, x->cb), stroke_row);

    // Anchor link f-g and the link g-d to the connecting rod.
    moveto_gear(frame, xf, yf);
    lineto_gear(frame, xg, yg);
    lineto_gear(frame, xd, yd);

    // Vibrating lever g-h-n and valve rod n-p.
    moveto_gear(frame, xg, yg);
    lineto_gear(frame, xh, yh);
    lineto_gear(frame, xn, yn);
    lineto_gear(frame, frame.xp, frame.yp);

    // Pins: valve spindle, crosshead, die block.
    circle(column_of(frame, frame.xp), row_of(frame, frame.yp), 2);
    circle(crosshead_column, stroke_row, 2);
    circle(column_of(frame, xh), row_of(frame, yh), 2);

    // Valve section, 50 pixels high, 3 pixels above the port face: two faces of (pw + lap) and a
    // cavity of 4 pw between them; it moves right for a positive displacement. Each horizontal move
    // is truncated by itself, so the outline may miss closing by a pixel.
    const double lap = x->lap;
    const double pw = x->pw;
    const double s2 = frame.scale2;
    moveto(std::trunc(frame.valve * s2 + (320 - (3 * pw + lap) * s2)), 400);
    linerel(0, -50);
    linerel(std::trunc((6 * pw + 2 * lap) * s2), 0);
    linerel(0, 50);
    linerel(std::trunc(-(pw + lap) * s2), 0);
    linerel(0, -20);
    linerel(std::trunc(-4 * pw * s2), 0);
    linerel(0, 20);
    linerel(std::trunc(-(pw + lap) * s2), 0);
}

}  // namespace

MovieFrame movie_frame(double w, const double* valtrav, double xp, std::int16_t crank)
{
    const int index = std::abs(crank);
    MovieFrame frame{};
    const double e = x->pn > x->cd ? x->pn - x->cd : 0;   // room on the left for a long valve rod
    frame.offset = 2 * x->ab + e;
    frame.scale = 640 / (4 * x->ab + x->cb + e);
    frame.scale2 = 30 / x->pw;
    frame.yp = x->aq;
    frame.posn_p = x->cd - x->mn - x->pn;
    frame.xp = xp;
    frame.crosshead = posn_c[index];
    frame.valve = valtrav[index];

    // The slide through j, tilted by w from the vertical: a straight slide reaches 1.5 times the
    // largest height of d above and below j; the arc spans alpha either side of direction w.
    const double vert = x->ab * x->cd / x->cb;
    const double tan_w = std::tan(radians(w));
    frame.xtop = x->cd - 1.5 * vert * tan_w;
    frame.ytop = x->at + 1.5 * vert;
    frame.xbot = x->cd + 1.5 * vert * tan_w;
    frame.ybot = x->at - 1.5 * vert;

    const double alpha = 1.5 * std::asin(vert / x->rs) * degrees_per_radian;
    // With rs zero or shorter than vert the arc has no span; such a slide is shown straight.
    frame.curved_slide = x->slide == -1 && std::isfinite(alpha);
    frame.x13 = (x->cd + frame.offset - x->rs * std::cos(radians(w))) * frame.scale;
    frame.y13 = stroke_row - (x->at - x->rs * std::sin(radians(w))) * frame.scale;
    frame.stangle = w - alpha < w + alpha ? w - alpha : w + alpha;
    frame.endangle = w - alpha < w + alpha ? w + alpha : w - alpha;
    frame.radius = x->rs * frame.scale;
    return frame;
}

void draw_port_face()
{
    // Face from x = 140 to 500 on row 403; the ports (230-260, 380-410) shown by their walls.
    moveto(140, 403);
    linerel(90, 0);
    linerel(0, 17);
    moverel(30, 0);
    linerel(0, -17);
    linerel(120, 0);
    linerel(0, 17);
    moverel(30, 0);
    linerel(0, -17);
    linerel(90, 0);
}

void draw_moving_parts(const MovieFrame& frame)
{
    setcolor(RED);
    setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
    reference_lines(frame);
    setcolor(BLUE);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    gear_and_valve(frame);
}

void wipe_moving_parts(const MovieFrame& frame)
{
    // Solid lines in the background colour cover the dashed ones as well.
    setcolor(LIGHTGRAY);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    reference_lines(frame);
    gear_and_valve(frame);
    setcolor(BLUE);
}

void movie(double w, const double* valtrav, double xp, std::int16_t crank)
{
    const MovieFrame frame = movie_frame(w, valtrav, xp, crank);
    draw_port_face();
    draw_moving_parts(frame);
    delay(20);
    wipe_moving_parts(frame);
}

double MovieCrank::solve()
{
    const double xp = calculate(w_, crank_, &maxdie_);
    valtrav_[std::abs(crank_)] = xp - mean_valve_;
    return xp;
}

void MovieCrank::advance()
{
    crank_ = static_cast<std::int16_t>(crank_ + step_);
    if (std::abs(crank_) == 360 + degrees_per_frame)
        crank_ = 0;   // a new revolution; every sweep of the solver starts at crank 0
}
