// Circle meetings and root finders (module UTMATH): the meeting points of two circles or of a
// circle and a line, and secant and bisection searches for a root. A question without an answer
// ends the program through fail_text with the routine's own message.

#include <cmath>
#include <utility>

#include "kinematics/utmath.h"

#include "kinematics/failure.h"
#include "kinematics/angles.h"

namespace {

constexpr double half_pi = pi / 2;
constexpr int MAXIT = 100;

// One circle inside the other: there is no meeting point, and no message. The point is placed on
// the first circle at an angle b from the line of centres, taken near 0 just above ccosb = 1 and
// near pi just below -1 (k = 1 between 1 and 2), by the angles of the line of centres and b.
int nested_point(std::int16_t clock, double xl, double yl, double l, double xr, double yr, double ccosb,
                 double* xseek, double* yseek)
{
    const double k = std::trunc(std::fabs(ccosb));
    double b = (1 - k / ccosb) * half_pi;
    // clock 1: the point on the right-hand side looking from the first centre to the second (y up).
    if (clock == 1) b = -b;

    // Direction of the line of centres, from the first centre towards the second.
    double f;
    if (xl != xr) {
        f = std::atan((yr - yl) / (xr - xl));
        if (xr < xl) f += pi;
    } else {
        f = yr > yl ? half_pi : -half_pi;
    }

    *xseek = xl + l * std::cos(f + b);
    *yseek = yl + l * std::sin(f + b);
    return 0;
}

}  // namespace

int seeker_checked(std::int16_t clock, double xl, double yl, double l, double xr, double yr, double r,
                   double* xseek, double* yseek)
{
    const double c = std::sqrt((xr - xl) * (xr - xl) + (yr - yl) * (yr - yl));
    // Touching circles (l + r == c) still meet.
    if (l + r < c) fail_text("set points too far apart in SEEKER\n");
    // With one centre for both circles there is no line of centres to measure from, and a first
    // circle of no radius leaves the angle at its centre undefined.
    if (c == 0) fail_text("circle centres at one place in SEEKER\n");
    if (l == 0) fail_text("circle of zero radius in SEEKER\n");

    // Cosine of the angle at the first centre between the line of centres and the meeting point;
    // beyond +-1 one circle lies inside the other. Worked out as it always was, so that the same
    // meetings take the nested-circle rule.
    const double ccosb = (c / l - r * r / l / c + l / c) / 2;
    if (!(std::fabs(ccosb) <= 1)) return nested_point(clock, xl, yl, l, xr, yr, ccosb, xseek, yseek);

    meeting_point(clock, xl, yl, l, xr, yr, r, xseek, yseek);
    return 0;
}

void circline(double x1, double y1, double x2, double y2, double x3, double y3, double rad,
              std::int16_t min, double* x4, double* y4)
{
    // The line is taken as y = a x + b, which a vertical line cannot be.
    if (x1 == x2) fail_text("vertical line in CIRCLINE\n");
    if (min != 0 && min != 1) fail_text("min must be 0 or 1 in CIRCLINE\n");
    const double a = (y1 - y2) / (x1 - x2);
    const double b = y1 - a * x1;

    // (x - x3)^2 + (a x + b - y3)^2 = rad^2 as c x^2 + d x + e = 0.
    const double c = a * a + 1;
    const double d = 2 * (a * b - y3 * a - x3);
    const double e = y3 * y3 - 2 * y3 * b + b * b + x3 * x3 - rad * rad;
    const double discriminant = d * d - 4 * c * e;
    if (discriminant < 0) fail_text("line misses circle in CIRCLINE\n");
    const double x4a = (-d - std::sqrt(discriminant)) / (2 * c);
    const double x4b = (-d + std::sqrt(discriminant)) / (2 * c);

    if (min == 1)
        *x4 = x4a < x4b ? x4a : x4b;
    else
        *x4 = x4a > x4b ? x4a : x4b;
    *y4 = *x4 * a + b;
}

double rtsec(const std::function<double(double)>& func, double x1, double x2, double xacc)
{
    double fl = func(x1);
    double f = func(x2);
    double rts, xl;
    // Start from the argument whose function value is smaller in magnitude (x2 on a tie).
    if (std::fabs(fl) < std::fabs(f)) {
        rts = x1;
        xl = x2;
        std::swap(fl, f);
    } else {
        xl = x1;
        rts = x2;
    }
    // Both starting values are roots: the last call was made at rts, which is returned.
    if (f == 0 && fl == 0) return rts;

    for (int j = 1; j <= MAXIT; ++j) {
        // A flat secant has no crossing to step to.
        if (f == fl) fail_text("equal function values in RTSEC\n");
        const double dx = (xl - rts) * f / (f - fl);
        xl = rts;
        fl = f;
        rts += dx;
        f = func(rts);
        if (std::fabs(dx) < xacc || f == 0) return rts;
    }
    fail_text("Maximum number of iterations exceeded in RTSEC\n");
}

double rtbis(const std::function<double(double)>& func, double x1, double x2, double xacc)
{
    const double f = func(x1);
    double fmid = func(x2);
    if (f * fmid >= 0) fail_text("Root must be bracketed for bisection in RTBIS");

    // rtb starts at the end where func is negative, dx points towards the other end.
    double dx, rtb;
    if (f < 0) {
        dx = x2 - x1;
        rtb = x1;
    } else {
        dx = x1 - x2;
        rtb = x2;
    }
    for (int j = 1; j <= MAXIT; ++j) {
        dx *= 0.5;
        const double xmid = rtb + dx;
        fmid = func(xmid);
        if (fmid <= 0) rtb = xmid;
        if (std::fabs(dx) < xacc || fmid == 0) return rtb;
    }
    fail_text("Maximum number of iterations exceeded in RTBIS\n");
}
