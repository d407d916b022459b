// Cost of the design assistant: one tune run of af, at, gh and mh on the default design (25, 50
// and 75 % in both gears, leads kept), beside one cut-off solve of the same targets as `cutoff`
// makes it, measured side by side in one run. Counters: the evaluations the tune needed, the time
// of each, and evaluation_over_cutoff, the time of one evaluation over that of one cut-off run.
// The sensitivity table of the default angles is timed too.
#include <benchmark/benchmark.h>

#include <chrono>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "assistant/dimensions.h"
#include "assistant/sensitivity.h"
#include "assistant/tune.h"
#include "locodata/locodata.h"

namespace {

TuneSettings default_tune(const locodata& design)
{
    TuneSettings settings;
    for (const char* name : {"af", "at", "gh", "mh"}) {
        const DimensionField* field = solver_dimension(design, name);
        const double value = design.*field->member;
        settings.vary.push_back({*field, value * (1 - default_bound_share), value * (1 + default_bound_share)});
    }
    return settings;
}

void BM_TuneDefaultDesign(benchmark::State& state)
{
    const locodata design = default_design();
    const TuneSettings settings = default_tune(design);
    using clock = std::chrono::steady_clock;
    clock::duration tuning{}, cutoff{};
    int evaluations = 0;
    for (auto _ : state) {
        const auto start = clock::now();
        const TuneResult result = tune(Design(design), settings);
        const auto middle = clock::now();
        benchmark::DoNotOptimize(solve_cutoffs(Design(design), settings.cutoffs, assistant_search_limit, settings.gears));
        const auto end = clock::now();
        tuning += middle - start;
        cutoff += end - middle;
        evaluations = result.evaluations;
        benchmark::DoNotOptimize(result.tuned.objective);
    }
    const double per_evaluation = std::chrono::duration<double>(tuning).count() / state.iterations() / evaluations;
    const double per_cutoff = std::chrono::duration<double>(cutoff).count() / state.iterations();
    state.counters["evaluations"] = evaluations;
    state.counters["ms_per_evaluation"] = 1e3 * per_evaluation;
    state.counters["ms_per_cutoff"] = 1e3 * per_cutoff;
    state.counters["evaluation_over_cutoff"] = per_evaluation / per_cutoff;
}
BENCHMARK(BM_TuneDefaultDesign)->Unit(benchmark::kMillisecond);

void BM_SensitivityDefaultAngles(benchmark::State& state)
{
    const Design design(default_design());
    for (auto _ : state) {
        std::vector<double> angles;
        for (const CutoffAngle& angle : cutoff_angles(design, {25, 75}))
            angles.push_back(*angle.slide_angle);
        benchmark::DoNotOptimize(sensitivity(design, angles));
    }
}
BENCHMARK(BM_SensitivityDefaultAngles)->Unit(benchmark::kMillisecond);

}  // namespace
