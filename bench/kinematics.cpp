// Cost of the gear solver against the mathematics of its trigonometric form: one revolution as the
// main loop makes it (the dead-centre pair, then 361 crank degrees) beside two loops that make only
// the library calls a solve by angles needs at each position (square roots, sines, cosines, arc
// cosines and arc tangents): one fed with made-up arguments, one with the arguments a revolution of
// the default design really gives them. The counters of BM_RevolutionOverBareMath are the solver's
// time over each loop's, measured side by side; BM_EventsPerAngleOverBareMath sets the whole
// `events` command of 5,001 slide angles, run as its own process, against the loop with made-up
// arguments, per slide angle.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/revolution.h"
#include "kinematics/angles.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"

extern char** environ;

namespace {

constexpr int positions = 2 + 361;   // dead-centre pair and one revolution

void default_design()
{
    static locodata design;
    x = &design;
    defaults();
}

double solve_revolution(double w)
{
    const Revolution revolution = revolve(Design::as_held(*x, false, w_mid, lead), w);
    return revolution.valtrav[90] + revolution.maxdie;
}

// Per position: sine and cosine of the crank angle and of the slide angle, the square roots of the
// crosshead, the valve spindle joint and the die displacement, and for each of the two circle
// meetings a square root, an arc cosine, an arc tangent, a cosine and a sine. Arguments change
// with every position so that nothing can be hoisted out of the loop.
double bare_math_of_revolution(double w)
{
    double sum = 0;
    for (int i = 0; i < positions; ++i) {
        const double theta = i * pi / 180;
        const double slide = (w + i * 1e-9) * pi / 180;
        sum += std::cos(theta) + std::sin(theta);
        sum += std::cos(slide) + std::sin(slide);
        sum += std::sqrt(1849.0 - i) + std::sqrt(1600.0 - i) + std::sqrt(16.0 + i);
        for (int meeting = 0; meeting < 2; ++meeting) {
            const double c = 20.0 + meeting + i * 1e-3;
            sum += std::sqrt(c * c + 9.0);
            sum += std::acos(0.4 + i * 1e-3);
            sum += std::atan(0.1 + i * 1e-3);
            sum += std::cos(theta + c) + std::sin(theta + c);
        }
    }
    return sum;
}

// The arguments of the library calls of a solve by angles at one position: the crank angle and the
// slide angle (radians), the squares under the crosshead's, the valve spindle joint's and the die
// displacement's roots, and for each circle meeting the squared distance of the centres, the
// cosine of the angle at the first centre, the slope of the line of centres and the direction of
// the meeting point.
struct CallArguments {
    double theta, slide, reach, drop, die;
    double centres[2], ccosb[2], slope[2], direction[2];
};

// The arguments, worked out from the joints each position of a real revolution (the dead-centre
// pair, then the sweep at slide angle w) places.
std::vector<CallArguments> arguments_of_revolution(double w)
{
    std::vector<CallArguments> positions_met;
    const auto keep = [&](double slide, std::int16_t crank, double& maxdie) {
        calculate(slide, crank, &maxdie);
        CallArguments a{};
        a.theta = crank * pi / 180;
        a.slide = slide * pi / 180;
        a.reach = x->cb * x->cb - yb * yb;
        a.drop = x->pn * x->pn - (yn - x->aq) * (yn - x->aq);
        a.die = (xh - x->cd) * (xh - x->cd) + (yh - x->at) * (yh - x->at);
        const double x13 = x->cd - x->rs * std::cos(a.slide), y13 = x->at - x->rs * std::sin(a.slide);
        const double meetings[2][6] = {{xd, yd, x->dg, xf, yf, x->fg}, {xg, yg, x->gh, x13, y13, x->rs}};
        for (int m = 0; m < 2; ++m) {
            const auto [xl, yl, l, xr, yr, r] = meetings[m];
            const double c = std::sqrt((xr - xl) * (xr - xl) + (yr - yl) * (yr - yl));
            a.centres[m] = c * c;
            a.ccosb[m] = (c / l - r * r / l / c + l / c) / 2;
            a.slope[m] = (yr - yl) / (xr - xl);
            a.direction[m] = std::atan(a.slope[m]) + (xr < xl ? pi : 0) - std::acos(a.ccosb[m]);
        }
        positions_met.push_back(a);
    };
    double maxdie = 0;
    keep(0, 0, maxdie);
    keep(0, 180, maxdie);
    const int step = Design::as_held(*x, false, w_mid, lead).runs_forwards(w) ? 1 : -1;
    for (std::int16_t crank = 0; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + step))
        keep(w, crank, maxdie);
    return positions_met;
}

// The same calls as bare_math_of_revolution, on a real revolution's arguments.
double bare_math_of_real_arguments(const std::vector<CallArguments>& arguments)
{
    double sum = 0;
    for (const CallArguments& a : arguments) {
        sum += std::cos(a.theta) + std::sin(a.theta);
        sum += std::cos(a.slide) + std::sin(a.slide);
        sum += std::sqrt(a.reach) + std::sqrt(a.drop) + std::sqrt(a.die);
        for (int meeting = 0; meeting < 2; ++meeting) {
            sum += std::sqrt(a.centres[meeting]);
            sum += std::acos(a.ccosb[meeting]);
            sum += std::atan(a.slope[meeting]);
            sum += std::cos(a.direction[meeting]) + std::sin(a.direction[meeting]);
        }
    }
    return sum;
}

void BM_Revolution(benchmark::State& state)
{
    default_design();
    const double w = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(solve_revolution(w));
    state.counters["calls"] = positions;
}
BENCHMARK(BM_Revolution)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_BareMathOfARevolution(benchmark::State& state)
{
    const double w = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(bare_math_of_revolution(w));
}
BENCHMARK(BM_BareMathOfARevolution)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_BareMathOfARealRevolution(benchmark::State& state)
{
    default_design();
    const std::vector<CallArguments> arguments = arguments_of_revolution(static_cast<double>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bare_math_of_real_arguments(arguments));
}
BENCHMARK(BM_BareMathOfARealRevolution)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The three loops in turn within each iteration, each timed on its own clock; the counters are the
// solver's time over the bare mathematics' time, with made-up and with real arguments.
void BM_RevolutionOverBareMath(benchmark::State& state)
{
    default_design();
    const double w = static_cast<double>(state.range(0));
    const std::vector<CallArguments> arguments = arguments_of_revolution(w);
    using clock = std::chrono::steady_clock;
    clock::duration solver{}, bare{}, real{};
    for (auto _ : state) {
        const auto start = clock::now();
        benchmark::DoNotOptimize(solve_revolution(w));
        const auto solved = clock::now();
        benchmark::DoNotOptimize(bare_math_of_revolution(w));
        const auto made_up = clock::now();
        benchmark::DoNotOptimize(bare_math_of_real_arguments(arguments));
        const auto end = clock::now();
        solver += solved - start;
        bare += made_up - solved;
        real += end - made_up;
    }
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["calc_over_bare_math"] = seconds(solver) / seconds(bare);
    state.counters["calc_over_real_arguments"] = seconds(solver) / seconds(real);
}
BENCHMARK(BM_RevolutionOverBareMath)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The sweep with the die block's extremes along the slide beside the same sweep without it, as the
// main loop makes it, timed in turn within each iteration; the counter is the first's time over
// the second's.
void BM_SweepWithDieExtremesOverWithout(benchmark::State& state)
{
    default_design();
    const Design design = Design::as_held(*x, false, w_mid, lead);
    const double w = static_cast<double>(state.range(0));
    const double mean = solve_dead_centres(design).mean();
    RevolutionTable valtrav{}, pistrav{};
    DieTravel die;
    using clock = std::chrono::steady_clock;
    clock::duration with{}, without{};
    for (auto _ : state) {
        double maxdie = 0;
        const auto start = clock::now();
        sweep(design, w, mean, valtrav.data(), pistrav.data(), maxdie, &die);
        benchmark::DoNotOptimize(die.up);
        const auto middle = clock::now();
        sweep(design, w, mean, valtrav.data(), pistrav.data(), maxdie);
        benchmark::DoNotOptimize(valtrav[90]);
        const auto end = clock::now();
        with += middle - start;
        without += end - middle;
    }
    state.counters["with_over_without"] = std::chrono::duration<double>(with).count() /
                                          std::chrono::duration<double>(without).count();
}
BENCHMARK(BM_SweepWithDieExtremesOverWithout)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// `zovkcal events --range -25:25:0.01 --format csv` (5,001 slide angles of the built-in design, no
// data file read) as a whole process, its output to /dev/null, beside 500 revolutions of the
// bare-maths loop, in turn within each iteration; the counter is the process's time per slide
// angle over the loop's time per revolution.
void BM_EventsPerAngleOverBareMath(benchmark::State& state)
{
    constexpr int angles = 5001, revolutions = 500;
    char program[] = ZOVKCAL_PATH;
    char* const arguments[] = {program, const_cast<char*>("events"), const_cast<char*>("--design"),
                               const_cast<char*>("default"), const_cast<char*>("--range"),
                               const_cast<char*>("-25:25:0.01"), const_cast<char*>("--format"),
                               const_cast<char*>("csv"), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    using clock = std::chrono::steady_clock;
    clock::duration process{}, bare{};
    for (auto _ : state) {
        const auto start = clock::now();
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, program, &quiet, nullptr, arguments, environ) == 0) waitpid(child, &status, 0);
        const auto ran = clock::now();
        for (int i = 0; i < revolutions; ++i) benchmark::DoNotOptimize(bare_math_of_revolution(i * 0.01));
        const auto end = clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("events did not end with status 0");
            break;
        }
        process += ran - start;
        bare += end - ran;
    }
    posix_spawn_file_actions_destroy(&quiet);
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["events_angle_over_bare_math"] = (seconds(process) / angles) / (seconds(bare) / revolutions);
}
BENCHMARK(BM_EventsPerAngleOverBareMath)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
