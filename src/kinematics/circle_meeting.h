// The meeting of two circles where it surely exists: the test that two circles cross well apart
// from touching or nesting, and their meeting point from the square of its offset. The gear's two
// circle meetings take this form at almost every position, so it is inline in the solver's loop;
// every other meeting goes through seeker's checks.
#pragma once

#include <cmath>
#include <cstdint>

// The meeting point from the offset's square: m / 2c along the line of centres from the first
// centre, with m = c^2 + l^2 - r^2, and sqrt(4 c^2 l^2 - m^2) / 2c square to it: on the right-hand
// side looking from the first centre to the second (y up) for clock 1, on the left for any other
// clock. Both go along (dx, dy) / 2c^2, so the point needs no root of c, only the one of the
// offset's square, which rounding may leave a hair below 0 for touching circles.
inline void meeting_point(std::int16_t clock, double xl, double yl, double l, double xr, double yr, double r,
                          double* xseek, double* yseek)
{
    const double dx = xr - xl, dy = yr - yl;
    const double c_squared = dx * dx + dy * dy;
    const double along = c_squared + l * l - r * r;                  // 2c times the distance along
    const double across_squared = 4 * c_squared * l * l - along * along;
    const double across = std::sqrt(across_squared > 0 ? across_squared : 0);   // 2c times the offset
    const double per_c_squared = 1 / (2 * c_squared);
    if (clock == 1) {
        *xseek = xl + (along * dx + across * dy) * per_c_squared;
        *yseek = yl + (along * dy - across * dx) * per_c_squared;
    } else {
        *xseek = xl + (along * dx - across * dy) * per_c_squared;
        *yseek = yl + (along * dy + across * dx) * per_c_squared;
    }
}

// True when two circles of positive radius surely cross well apart from touching or nesting (a
// negative radius shortens the reach l + r that seeker's full form measures), so that every test of
// seeker's full form (too far apart, one centre, no radius, one inside the other) would pass: the
// offset's square is at least 1e-6 of 4 c^2 l^2 (the angle at the first centre is more than about
// 0.06 degrees from 0 and from 180), and c, l and r are within a factor of about 8 of each other
// (c^2 + l^2 + r^2 <= 8 c l), so that the rounding of either form (a few units of 1e-16 of terms no
// larger than 64 c^2 l^2) is far smaller than that margin. Such a meeting needs neither the
// distance of the centres nor the four divisions of the angle's cosine.
inline bool surely_crossing(double xl, double yl, double l, double xr, double yr, double r)
{
    const double dx = xr - xl, dy = yr - yl;
    const double c_squared = dx * dx + dy * dy;
    const double four_c2_l2 = 4 * c_squared * l * l;
    const double along = c_squared + l * l - r * r;
    const double sum_of_squares = c_squared + l * l + r * r;
    return l > 0 && r > 0 && four_c2_l2 - along * along >= 1e-6 * four_c2_l2 &&
           sum_of_squares * sum_of_squares <= 16 * four_c2_l2;
}
