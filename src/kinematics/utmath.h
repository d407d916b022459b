// Circle meetings and root finders that place the joints of the gear (module UTMATH). A meeting or a
// search that has no answer ends the program with its message and exit status 1.
#pragma once

#include <cstdint>
#include <functional>

#include "kinematics/circle_meeting.h"

// seeker's full form: each failure with its message, the nested-circle rule, then the meeting point.
int seeker_checked(std::int16_t clock, double xl, double yl, double l, double xr, double yr, double r,
                   double* xseek, double* yseek);

// Meeting point of the circle about (xl, yl) of radius l and the circle about (xr, yr) of radius r;
// `clock` chooses the branch. Always 0; the point goes to *xseek, *yseek. Circles that surely cross
// are met at once, inline in the solver's loop (always: the compiler would otherwise call it for its
// size); every other meeting takes the full form.
[[gnu::always_inline]] inline int seeker(std::int16_t clock, double xl, double yl, double l, double xr, double yr, double r,
                                         double* xseek, double* yseek)
{
    if (surely_crossing(xl, yl, l, xr, yr, r)) {
        meeting_point(clock, xl, yl, l, xr, yr, r, xseek, yseek);
        return 0;
    }
    // The full form writes through pointers of its own, so that the caller's point, which the
    // compiler may keep in registers, never has its address taken.
    double x = 0, y = 0;
    const int status = seeker_checked(clock, xl, yl, l, xr, yr, r, &x, &y);
    *xseek = x;
    *yseek = y;
    return status;
}

// Meeting point of the line through (x1, y1), (x2, y2) with the circle about (x3, y3) of radius rad;
// `min` chooses the branch.
void circline(double x1, double y1, double x2, double y2, double x3, double y3, double rad,
              std::int16_t min, double* x4, double* y4);

// Secant and bisection searches for a root of func to the accuracy xacc in the argument. func is any
// callable of one real (a plain function, or a search's own lambda holding its design), so that no
// search passes its state through a pointer kept beside the finder.
double rtsec(const std::function<double(double)>& func, double x1, double x2, double xacc);
double rtbis(const std::function<double(double)>& func, double x1, double x2, double xacc);
