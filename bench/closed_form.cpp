// The solver within a multi-angle command against a hand-written closed form of the same joints in
// the same order: revolutions of the default design at 50 slide angles as `events` makes them
// (revolve: the dead-centre pair and the 361-degree sweep), beside a loop that keeps the crank side
// (b, f, c, d, g at every whole degree) from the start and works out, for each slide angle and
// crank degree, only the die block h on the slide arc, the lever end m, the valve-rod joint n, the
// valve spindle joint p and the die displacement, with no calls, no checks and no failures. The
// counter revolution_over_closed_form is the ratio of the two, measured side by side in one run.
//
// Beside it, the yardstick at the limit: the same joints as two loops over a revolution kept as
// arrays (the die blocks of every position, then their valve sides), the die distance compared
// squared and its square root taken once, the lever ratios mh/gh and mn/gh as products: two square
// roots and one division a position where the closed form above takes three and five. And that form
// again 4 or 8 positions at a time (AVX2, or AVX-512 where the processor has it, chosen when the
// benchmark runs). revolution_over_two_loop and revolution_over_wide are the solver's time over each.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The crank side of one running direction as arrays by the degrees turned through (0..360), padded
// to a whole number of 8-wide steps with copies of the last position, which change no figure: the
// padded positions are the last one again, and only the first 361 valve positions are read.
constexpr std::size_t padded_positions = 368;
struct CrankSideRun {
    alignas(64) double xg[padded_positions];
    alignas(64) double yg[padded_positions];
};
CrankSideRun crank_side_run(const std::vector<CrankSide>& sides, bool forwards)
{
    CrankSideRun run{};
    for (std::size_t k = 0; k < padded_positions; ++k) {
        const int turned = static_cast<int>(std::min<std::size_t>(k, 360));
        const CrankSide& side = sides[static_cast<std::size_t>(360 + (forwards ? turned : -turned))];
        run.xg[k] = side.xg;
        run.yg[k] = side.yg;
    }
    return run;
}

// What both loops of a slide angle read: the slide arc's centre, the lever and the valve rod.
struct SlideConstants {
    double x13, y13, xj, yj, yp;
    double reach, four_l_squared;  // gh^2 - rs^2 and 4 gh^2 of the meeting of the lever and the arc
    double mh_per_l, mn_per_l, pn_squared;
};
SlideConstants slide_constants(const locodata& d, double w)
{
    const double slide_cos = std::cos(w * pi / 180), slide_sin = std::sin(w * pi / 180);
    const double l = d.gh, r = d.rs;
    return {d.cd - d.rs * slide_cos, d.at - d.rs * slide_sin, d.cd, d.at, d.aq,
            l * l - r * r, 4 * l * l, d.mh / l, d.mn / l, d.pn * d.pn};
}

// The valve travel about the mean of the dead centres (degrees turned 0 and 180) and the largest die
// displacement, from the valve positions of a revolution and the largest squared die distance.
double revolution_figure(const double* valve, double die_squared)
{
    const double mean = (valve[0] + valve[180]) / 2;
    double valtrav[361];
    for (int k = 0; k <= 360; ++k) valtrav[k] = valve[k] - mean;
    return valtrav[90] + std::sqrt(die_squared);
}

double two_loop_revolution(const SlideConstants& c, const CrankSideRun& run)
{
    alignas(64) double xh[padded_positions], yh[padded_positions], valve[padded_positions];
    double die_squared = 0;
    for (std::size_t k = 0; k <= 360; ++k) {
        const double dx = c.x13 - run.xg[k], dy = c.y13 - run.yg[k];
        const double c_squared = dx * dx + dy * dy;
        const double along = c_squared + c.reach;
        const double across = std::sqrt(c.four_l_squared * c_squared - along * along);
        const double per_c_squared = 0.5 / c_squared;
        xh[k] = run.xg[k] + (along * dx + across * dy) * per_c_squared;
        yh[k] = run.yg[k] + (along * dy - across * dx) * per_c_squared;
        const double ex = xh[k] - c.xj, ey = yh[k] - c.yj;
        die_squared = std::max(die_squared, ex * ex + ey * ey);
    }
    for (std::size_t k = 0; k <= 360; ++k) {
        const double gx = xh[k] - run.xg[k], gy = yh[k] - run.yg[k];
        const double xn = xh[k] + c.mh_per_l * gx - c.mn_per_l * gy;
        const double yn = yh[k] + c.mh_per_l * gy + c.mn_per_l * gx - c.yp;
        valve[k] = xn - std::sqrt(c.pn_squared - yn * yn);
    }
    return revolution_figure(valve, die_squared);
}

// The two loops 4 positions at a time.
[[gnu::target("avx2")]] double wide_revolution_avx2(const SlideConstants& c, const CrankSideRun& run)
{
    alignas(64) double xh[padded_positions], yh[padded_positions], valve[padded_positions];
    const __m256d x13 = _mm256_set1_pd(c.x13), y13 = _mm256_set1_pd(c.y13), reach = _mm256_set1_pd(c.reach);
    const __m256d four_l_squared = _mm256_set1_pd(c.four_l_squared), half = _mm256_set1_pd(0.5);
    const __m256d xj = _mm256_set1_pd(c.xj), yj = _mm256_set1_pd(c.yj);
    __m256d die_squared = _mm256_setzero_pd();
    for (std::size_t k = 0; k < 364; k += 4) {
        const __m256d xg = _mm256_load_pd(run.xg + k), yg = _mm256_load_pd(run.yg + k);
        const __m256d dx = _mm256_sub_pd(x13, xg), dy = _mm256_sub_pd(y13, yg);
        const __m256d c_squared = _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
        const __m256d along = _mm256_add_pd(c_squared, reach);
        const __m256d across = _mm256_sqrt_pd(
            _mm256_sub_pd(_mm256_mul_pd(four_l_squared, c_squared), _mm256_mul_pd(along, along)));
        const __m256d per_c_squared = _mm256_div_pd(half, c_squared);
        const __m256d h_x = _mm256_add_pd(
            xg, _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(along, dx), _mm256_mul_pd(across, dy)), per_c_squared));
        const __m256d h_y = _mm256_add_pd(
            yg, _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(along, dy), _mm256_mul_pd(across, dx)), per_c_squared));
        _mm256_store_pd(xh + k, h_x);
        _mm256_store_pd(yh + k, h_y);
        const __m256d ex = _mm256_sub_pd(h_x, xj), ey = _mm256_sub_pd(h_y, yj);
        die_squared = _mm256_max_pd(die_squared, _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey)));
    }
    const __m256d mh_per_l = _mm256_set1_pd(c.mh_per_l), mn_per_l = _mm256_set1_pd(c.mn_per_l);
    const __m256d pn_squared = _mm256_set1_pd(c.pn_squared), yp = _mm256_set1_pd(c.yp);
    for (std::size_t k = 0; k < 364; k += 4) {
        const __m256d h_x = _mm256_load_pd(xh + k), h_y = _mm256_load_pd(yh + k);
        const __m256d gx = _mm256_sub_pd(h_x, _mm256_load_pd(run.xg + k));
        const __m256d gy = _mm256_sub_pd(h_y, _mm256_load_pd(run.yg + k));
        const __m256d xn = _mm256_sub_pd(_mm256_add_pd(h_x, _mm256_mul_pd(mh_per_l, gx)), _mm256_mul_pd(mn_per_l, gy));
        const __m256d yn = _mm256_sub_pd(
            _mm256_add_pd(_mm256_add_pd(h_y, _mm256_mul_pd(mh_per_l, gy)), _mm256_mul_pd(mn_per_l, gx)), yp);
        _mm256_store_pd(valve + k, _mm256_sub_pd(xn, _mm256_sqrt_pd(_mm256_sub_pd(pn_squared, _mm256_mul_pd(yn, yn)))));
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, die_squared);
    return revolution_figure(valve, std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3])));
}

// The two loops 8 positions at a time. GCC 12's own AVX-512 header warns of an uninitialised
// variable inside _mm512_set1_pd and _mm512_reduce_max_pd, a known fault of that header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::target("avx512f")]] double wide_revolution_avx512(const SlideConstants& c, const CrankSideRun& run)
{
    alignas(64) double xh[padded_positions], yh[padded_positions], valve[padded_positions];
    const __m512d x13 = _mm512_set1_pd(c.x13), y13 = _mm512_set1_pd(c.y13), reach = _mm512_set1_pd(c.reach);
    const __m512d four_l_squared = _mm512_set1_pd(c.four_l_squared), half = _mm512_set1_pd(0.5);
    const __m512d xj = _mm512_set1_pd(c.xj), yj = _mm512_set1_pd(c.yj);
    __m512d die_squared = _mm512_setzero_pd();
    for (std::size_t k = 0; k < padded_positions; k += 8) {
        const __m512d xg = _mm512_load_pd(run.xg + k), yg = _mm512_load_pd(run.yg + k);
        const __m512d dx = _mm512_sub_pd(x13, xg), dy = _mm512_sub_pd(y13, yg);
        const __m512d c_squared = _mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy));
        const __m512d along = _mm512_add_pd(c_squared, reach);
        const __m512d across = _mm512_sqrt_pd(
            _mm512_sub_pd(_mm512_mul_pd(four_l_squared, c_squared), _mm512_mul_pd(along, along)));
        const __m512d per_c_squared = _mm512_div_pd(half, c_squared);
        const __m512d h_x = _mm512_add_pd(
            xg, _mm512_mul_pd(_mm512_add_pd(_mm512_mul_pd(along, dx), _mm512_mul_pd(across, dy)), per_c_squared));
        const __m512d h_y = _mm512_add_pd(
            yg, _mm512_mul_pd(_mm512_sub_pd(_mm512_mul_pd(along, dy), _mm512_mul_pd(across, dx)), per_c_squared));
        _mm512_store_pd(xh + k, h_x);
        _mm512_store_pd(yh + k, h_y);
        const __m512d ex = _mm512_sub_pd(h_x, xj), ey = _mm512_sub_pd(h_y, yj);
        die_squared = _mm512_max_pd(die_squared, _mm512_add_pd(_mm512_mul_pd(ex, ex), _mm512_mul_pd(ey, ey)));
    }
    const __m512d mh_per_l = _mm512_set1_pd(c.mh_per_l), mn_per_l = _mm512_set1_pd(c.mn_per_l);
    const __m512d pn_squared = _mm512_set1_pd(c.pn_squared), yp = _mm512_set1_pd(c.yp);
    for (std::size_t k = 0; k < padded_positions; k += 8) {
        const __m512d h_x = _mm512_load_pd(xh + k), h_y = _mm512_load_pd(yh + k);
        const __m512d gx = _mm512_sub_pd(h_x, _mm512_load_pd(run.xg + k));
        const __m512d gy = _mm512_sub_pd(h_y, _mm512_load_pd(run.yg + k));
        const __m512d xn = _mm512_sub_pd(_mm512_add_pd(h_x, _mm512_mul_pd(mh_per_l, gx)), _mm512_mul_pd(mn_per_l, gy));
        const __m512d yn = _mm512_sub_pd(
            _mm512_add_pd(_mm512_add_pd(h_y, _mm512_mul_pd(mh_per_l, gy)), _mm512_mul_pd(mn_per_l, gx)), yp);
        _mm512_store_pd(valve + k, _mm512_sub_pd(xn, _mm512_sqrt_pd(_mm512_sub_pd(pn_squared, _mm512_mul_pd(yn, yn)))));
    }
    return revolution_figure(valve, _mm512_reduce_max_pd(die_squared));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The widest form this processor runs, and its name for the benchmark's label.
using WideRevolution = double (*)(const SlideConstants&, const CrankSideRun&);
struct WidePath {
    WideRevolution revolution;
    const char* name;
};
WidePath widest_path()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return {wide_revolution_avx512, "avx512"};
    if (__builtin_cpu_supports("avx2")) return {wide_revolution_avx2, "avx2"};
    return {two_loop_revolution, "scalar"};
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

// The solver against the yardstick at the limit: the two-loop scalar form and the widest form the
// processor runs, each side by side with the solver in one run. Before timing, each form's figure of
// every slide angle is held against the closed form's (the same joints in another order of
// operations: a relative 1e-9), so that a yardstick that drifted would stop the benchmark.
void BM_RevolutionOverTheLimit(benchmark::State& state)
{
    const locodata record = default_design();
    const Design design(record);
    const std::vector<CrankSide> sides = crank_sides(record);
    const CrankSideRun forwards = crank_side_run(sides, true), backwards = crank_side_run(sides, false);
    const WidePath wide = widest_path();
    std::vector<SlideConstants> constants;
    for (int i = 0; i < slide_angles; ++i) constants.push_back(slide_constants(record, slide_angle(i)));
    const auto run_of = [&](int i) -> const CrankSideRun& {
        return design.runs_forwards(slide_angle(i)) ? forwards : backwards;
    };
    for (int i = 0; i < slide_angles; ++i) {
        const double closed = closed_form_revolution(record, sides, slide_angle(i), design.runs_forwards(slide_angle(i)));
        for (const double form : {two_loop_revolution(constants[i], run_of(i)), wide.revolution(constants[i], run_of(i))}) {
            if (!(std::abs(form - closed) <= 1e-9 * std::abs(closed))) {
                std::fprintf(stderr, "the yardstick differs from the closed form at slide angle %g: %.17g, %.17g\n",
                             slide_angle(i), form, closed);
                std::abort();
            }
        }
    }
    using clock = std::chrono::steady_clock;
    clock::duration solver{}, two_loop{}, widest{};
    for (auto _ : state) {
        const auto start = clock::now();
        for (int i = 0; i < slide_angles; ++i) {
            const Revolution revolution = revolve(design, slide_angle(i));
            benchmark::DoNotOptimize(revolution.valtrav[90] + revolution.maxdie);
        }
        const auto solved = clock::now();
        for (int i = 0; i < slide_angles; ++i) benchmark::DoNotOptimize(two_loop_revolution(constants[i], run_of(i)));
        const auto scalar = clock::now();
        for (int i = 0; i < slide_angles; ++i) benchmark::DoNotOptimize(wide.revolution(constants[i], run_of(i)));
        const auto end = clock::now();
        solver += solved - start;
        two_loop += scalar - solved;
        widest += end - scalar;
    }
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const double per_revolution = 1e6 / static_cast<double>(state.iterations()) / slide_angles;
    state.counters["revolution_over_two_loop"] = seconds(solver) / seconds(two_loop);
    state.counters["revolution_over_wide"] = seconds(solver) / seconds(widest);
    state.counters["two_loop_us"] = seconds(two_loop) * per_revolution;
    state.counters["wide_us"] = seconds(widest) * per_revolution;
    state.SetLabel(wide.name);
}
BENCHMARK(BM_RevolutionOverTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace
