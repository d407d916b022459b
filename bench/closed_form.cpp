// The solver within a multi-angle command against a hand-written closed form of the same joints in
// the same order: revolutions of the default design at 50 slide angles as `events` makes them
// (revolve: the dead-centre pair and the 361-degree sweep), beside a loop that keeps the crank side
// (b, f, c, d, g at every whole degree) from the start and works out, for each slide angle and
// crank degree, only the die block h on the slide arc, the lever end m, the valve-rod joint n, the
// valve spindle joint p and the die displacement, with no calls, no checks and no failures. The
// counter revolution_over_closed_form is the ratio of the two, measured side by side in one run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/revolution.h"
#include "kinematics/angles.h"
#include "kinematics/gear.h"
#include "locodata/locodata.h"

namespace {

constexpr int slide_angles = 50;

double slide_angle(int i) { return -25 + 50.0 * i / slide_angles; }

struct CrankSide {
    double xc, xg, yg;
};

// The crank side of every whole degree 0..360 of both running directions, as the solver places it.
std::vector<CrankSide> crank_sides(const locodata& design)
{
    std::vector<CrankSide> sides;
    for (int crank = -360; crank <= 360; ++crank) {
        const GearJoints joints = solve_gear(design, 0, static_cast<std::int16_t>(crank));
        sides.push_back({joints.xc, joints.xg, joints.yg});
    }
    return sides;
}

// The closed form of one revolution at slide angle w: the valve spindle joint's x at every degree
// turned, about the mean of the dead centres, and the largest die displacement.
double closed_form_revolution(const locodata& d, const std::vector<CrankSide>& sides, double w, bool forwards)
{
    const double xj = d.cd, yj = d.at, yp = d.aq;
    const double slide_cos = std::cos(w * pi / 180), slide_sin = std::sin(w * pi / 180);
    const double x13 = xj - d.rs * slide_cos, y13 = yj - d.rs * slide_sin;
    const double l = d.gh, r = d.rs;
    double valtrav[361];
    double maxdie = 0;
    const auto valve_at = [&](const CrankSide& s, double& die) {
        const double dx = x13 - s.xg, dy = y13 - s.yg;
        const double c_squared = dx * dx + dy * dy;
        const double along = c_squared + l * l - r * r;
        const double across = std::sqrt(4 * c_squared * l * l - along * along);
        const double per_c_squared = 1 / (2 * c_squared);
        const double xh = s.xg + (along * dx + across * dy) * per_c_squared;
        const double yh = s.yg + (along * dy - across * dx) * per_c_squared;
        const double xm = xh + d.mh * (xh - s.xg) / l, ym = yh + d.mh * (yh - s.yg) / l;
        const double xn = xm - d.mn * (yh - s.yg) / l, yn = ym + d.mn * (xh - s.xg) / l;
        die = std::sqrt((xh - xj) * (xh - xj) + (yh - yj) * (yh - yj));
        return xn - std::sqrt(d.pn * d.pn - (yn - yp) * (yn - yp));
    };
    double die = 0;
    const double mean = (valve_at(sides[360], die) + valve_at(sides[360 + 180], die)) / 2;
    for (int k = 0; k <= 360; ++k) {
        valtrav[k] = valve_at(sides[static_cast<std::size_t>(360 + (forwards ? k : -k))], die) - mean;
        if (maxdie < die) maxdie = die;
    }
    return valtrav[90] + maxdie;
}

void BM_RevolutionOverClosedForm(benchmark::State& state)
{
    const locodata record = default_design();
    const Design design(record);
    const std::vector<CrankSide> sides = crank_sides(record);
    using clock = std::chrono::steady_clock;
    clock::duration solver{}, closed{};
    for (auto _ : state) {
        const auto start = clock::now();
        for (int i = 0; i < slide_angles; ++i) {
            const Revolution revolution = revolve(design, slide_angle(i));
            benchmark::DoNotOptimize(revolution.valtrav[90] + revolution.maxdie);
        }
        const auto middle = clock::now();
        for (int i = 0; i < slide_angles; ++i)
            benchmark::DoNotOptimize(
                closed_form_revolution(record, sides, slide_angle(i), design.runs_forwards(slide_angle(i))));
        const auto end = clock::now();
        solver += middle - start;
        closed += end - middle;
    }
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["revolution_over_closed_form"] = seconds(solver) / seconds(closed);
    state.counters["closed_form_us"] = seconds(closed) / static_cast<double>(state.iterations()) / slide_angles * 1e6;
}
BENCHMARK(BM_RevolutionOverClosedForm)->Unit(benchmark::kMillisecond);

}  // namespace
