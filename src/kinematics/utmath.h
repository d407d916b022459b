// Circle meetings and root finders that place the joints of the gear (module UTMATH). A meeting or a
// search that has no answer ends the program with its message and exit status 1.
#pragma once

#include <cstdint>

// Meeting point of the circle about (xl, yl) of radius l and the circle about (xr, yr) of radius r;
// `clock` chooses the branch. Always 0; the point goes to *xseek, *yseek.
int seeker(std::int16_t clock, double xl, double yl, double l, double xr, double yr, double r,
           double* xseek, double* yseek);

// Meeting point of the line through (x1, y1), (x2, y2) with the circle about (x3, y3) of radius rad;
// `min` chooses the branch.
void circline(double x1, double y1, double x2, double y2, double x3, double y3, double rad,
              std::int16_t min, double* x4, double* y4);

// Secant and bisection searches for a root of func to the accuracy xacc in the argument.
double rtsec(double (*func)(double), double x1, double x2, double xacc);
double rtbis(double (*func)(double), double x1, double x2, double xacc);
