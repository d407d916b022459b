// Cost of the analysis layer over the solver it stands on: a notching table of 1000 slide angles
// as `zovkcal events` makes it (revolution, event searches, release and compression, failures as
// values) beside 1000 bare revolutions of the same angles. The counter events_over_revolutions is
// the ratio of the two, measured side by side in one run; the cut-off solve of the default targets
// is timed too, with the revolutions it needs (the crank positions it solves, in revolutions).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/partial_sweep.h"
#include "analysis/revolution.h"
#include "locodata/locodata.h"

namespace {

constexpr int angles = 1000;

double slide_angle(int i) { return -25 + 50.0 * i / angles; }

double notching_table(const Design& design)
{
    double sum = 0;
    for (int i = 0; i < angles; ++i) {
        const SlideAngleResult result = analyse_slide_angle(design, slide_angle(i));
        sum += result.front.steam.cut + result.back.steam.cut + result.maxdie;
    }
    return sum;
}

double bare_revolutions(const Design& design)
{
    double sum = 0;
    for (int i = 0; i < angles; ++i) {
        const Revolution revolution = revolve(design, slide_angle(i));
        sum += revolution.valtrav[90] + revolution.maxdie;
    }
    return sum;
}

void BM_EventsOverRevolutions(benchmark::State& state)
{
    const Design design(default_design());
    using clock = std::chrono::steady_clock;
    clock::duration events{}, bare{};
    for (auto _ : state) {
        const auto start = clock::now();
        benchmark::DoNotOptimize(notching_table(design));
        const auto middle = clock::now();
        benchmark::DoNotOptimize(bare_revolutions(design));
        const auto end = clock::now();
        events += middle - start;
        bare += end - middle;
    }
    state.counters["events_over_revolutions"] =
        std::chrono::duration<double>(events).count() / std::chrono::duration<double>(bare).count();
}
BENCHMARK(BM_EventsOverRevolutions)->Unit(benchmark::kMillisecond);

void BM_CutoffDefaultTargets(benchmark::State& state)
{
    const Design design(default_design());
    const std::uint64_t solved_before = partial_sweep_positions_solved();
    for (auto _ : state)
        benchmark::DoNotOptimize(solve_cutoffs(design, default_cutoff_targets, 30));
    // The crank positions one solve needs, in revolutions of 361.
    state.counters["revolutions"] = static_cast<double>(partial_sweep_positions_solved() - solved_before) /
                                    static_cast<double>(revolution_samples) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CutoffDefaultTargets)->Unit(benchmark::kMillisecond);

}  // namespace
