// Oval valve diagrams: the grid of stroke tenths, lap lines and port edges, the curve of valve
// travel against piston position, and the row of valve events per slide angle (module VGLIB).
#pragma once

#include <cstdint>

void grid(double lap, double pw);
double xscale(double x, double ab);
double yscale(double y, double lap, double pw);
void plot(const double* pistrav, const double* valtrav, double ab, double lap, double pw);
void summary(const double* pistrav, const double* valtrav, double maxdie, double os, double lap,
             std::int16_t run);
