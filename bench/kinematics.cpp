// Cost of the gear solver against the mathematics it cannot avoid: one revolution as the main loop
// makes it (the dead-centre pair, then 361 crank degrees) beside a loop that makes only the library
// calls those positions need (square roots, sines, cosines, arc cosines and arc tangents). The
// counter calc_over_bare_math of the third benchmark is the ratio of the two, measured side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "analysis/revolution.h"
#include "locodata/locodata.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr int positions = 2 + 361;   // dead-centre pair and one revolution

void default_design()
{
    static locodata design;
    x = &design;
    defaults();
}

double solve_revolution(double w)
{
    const Revolution revolution = revolve(w);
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

// Both loops in turn within each iteration, each timed on its own clock; the counter is the
// solver's time over the bare mathematics' time.
void BM_RevolutionOverBareMath(benchmark::State& state)
{
    default_design();
    const double w = static_cast<double>(state.range(0));
    using clock = std::chrono::steady_clock;
    clock::duration solver{}, bare{};
    for (auto _ : state) {
        const auto start = clock::now();
        benchmark::DoNotOptimize(solve_revolution(w));
        const auto middle = clock::now();
        benchmark::DoNotOptimize(bare_math_of_revolution(w));
        const auto end = clock::now();
        solver += middle - start;
        bare += end - middle;
    }
    state.counters["calc_over_bare_math"] =
        std::chrono::duration<double>(solver).count() / std::chrono::duration<double>(bare).count();
}
BENCHMARK(BM_RevolutionOverBareMath)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
