// Cost and quality of the design assistant. The tune of the default set on the built-in design and
// the example designs, beside one cut-off solve of the same targets as `cutoff` makes it, measured
// side by side in one run: the evaluations it needed and its time over that of the cut-off run.
// The reference run: the same tuner from ten starting points spread through the bounds (a Halton
// sequence over the whole box, or over the middle quarter of each range about the starting value,
// where more of the points give a gear that closes), each with twenty times the evaluations, and
// the best imbalance summed (and objective) among the starts that reach a design passing every
// check, beside the single run's. The sensitivity table of the default angles is timed too. The
// tune's cost is counted in crank positions solved too: in revolutions per evaluation, and for the
// tables of the start and the result. The default tolerance run is timed against one cut-off solve.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/partial_sweep.h"
#include "analysis/revolution.h"
#include "assistant/dimensions.h"
#include "assistant/sensitivity.h"
#include "assistant/tolerance.h"
#include "assistant/tune.h"
#include "locodata/locodata.h"
#include "locodata/records.h"

namespace {

// The built-in design (0) or an example design (1 to 4, in the order of the examples' data file).
locodata design_number(std::int64_t number)
{
    if (number == 0) return default_design();
    std::ifstream in(ZOVK_EXAMPLE_DESIGNS, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const RecordScan scan = scan_records(text, 100);
    return scan.records.at(static_cast<std::size_t>(number - 1));
}

TuneSettings default_tune(const locodata& design)
{
    TuneSettings settings;
    for (const DimensionField& field : default_tune_dimensions(design)) {
        const double value = design.*field.member;
        settings.vary.push_back(
            {field, value - default_bound_share * std::fabs(value), value + default_bound_share * std::fabs(value)});
    }
    return settings;
}

void BM_TuneDefaultSet(benchmark::State& state)
{
    const locodata design = design_number(state.range(0));
    const TuneSettings settings = default_tune(design);
    using clock = std::chrono::steady_clock;
    clock::duration tuning{}, cutoff{};
    TuneResult result;
    // Crank positions solved by the evaluations (up to the last one reported), and after them by
    // the tables of all three angles of the start and the result.
    std::uint64_t evaluated = 0, tables = 0;
    TuneSettings counted = settings;
    std::uint64_t at_last_evaluation = 0;
    counted.progress = [&at_last_evaluation](int, double) { at_last_evaluation = partial_sweep_positions_solved(); };
    for (auto _ : state) {
        const auto start = clock::now();
        const std::uint64_t solved_before = partial_sweep_positions_solved();
        result = tune(Design(design), counted);
        evaluated = at_last_evaluation - solved_before;
        tables = partial_sweep_positions_solved() - at_last_evaluation;
        const auto middle = clock::now();
        benchmark::DoNotOptimize(
            solve_cutoffs(Design(design), settings.cutoffs, assistant_search_limit, settings.gears));
        const auto end = clock::now();
        tuning += middle - start;
        cutoff += end - middle;
        benchmark::DoNotOptimize(result.tuned.objective);
    }
    state.counters["evaluations"] = result.evaluations;
    // In revolutions of 361: per evaluation (the starting design's own among them), and the two
    // tables together.
    const double revolution = static_cast<double>(revolution_samples);
    state.counters["revolutions_per_evaluation"] = static_cast<double>(evaluated) / revolution / result.evaluations;
    state.counters["table_revolutions"] = static_cast<double>(tables) / revolution;
    state.counters["tune_over_cutoff"] =
        std::chrono::duration<double>(tuning).count() / std::chrono::duration<double>(cutoff).count();
    state.counters["imbalance_before"] = result.start.imbalance_sum;
    state.counters["imbalance_after"] = result.tuned.imbalance_sum;
    state.counters["share_of_start"] = result.tuned.imbalance_sum / result.start.imbalance_sum;
}
BENCHMARK(BM_TuneDefaultSet)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// The k-th point (from 1) of the Halton sequence in dimension `dimension` (from 0): prime bases.
double halton(int k, std::size_t dimension)
{
    static const int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    const int base = primes[dimension % std::size(primes)];
    double value = 0, scale = 1.0 / base;
    for (int i = k; i > 0; i /= base, scale /= base)
        value += (i % base) * scale;
    return value;
}

void BM_TuneReference(benchmark::State& state)
{
    const locodata design = design_number(state.range(0));
    const double spread = state.range(1) / 100.0;  // the share of the bounds the points spread over
    TuneSettings settings = default_tune(design);
    const TuneResult single = tune(Design(design), settings);
    settings.max_evals = 20 * 300;
    settings.time_limit = 600;
    double best = HUGE_VAL, best_objective = HUGE_VAL;
    int evaluations = 0, found = 0;
    for (auto _ : state) {
        for (int k = 1; k <= 10; ++k) {
            settings.first_point.clear();
            for (std::size_t i = 0; i < settings.vary.size(); ++i) {
                const TuneVariable& v = settings.vary[i];
                const double value = design.*v.field.member;
                settings.first_point.push_back(value + spread * (v.low - value + halton(k, i) * (v.high - v.low)));
            }
            const TuneResult result = tune(Design(design), settings);
            evaluations += result.evaluations;
            if (!result.found) continue;
            ++found;
            best_objective = std::fmin(best_objective, result.tuned.objective);
            best = std::fmin(best, result.tuned.imbalance_sum);
        }
    }
    state.counters["single_imbalance"] = single.tuned.imbalance_sum;
    state.counters["single_objective"] = single.tuned.objective;
    state.counters["reference_imbalance"] = best;
    state.counters["reference_objective"] = best_objective;
    state.counters["reference_evaluations"] = evaluations;
    state.counters["starts_that_pass"] = found;
    state.counters["single_over_reference"] = single.tuned.imbalance_sum / best;
}
BENCHMARK(BM_TuneReference)->ArgsProduct({{0, 1, 2, 3, 4}, {100, 25}})->Unit(benchmark::kMillisecond)->Iterations(1);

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

// The default tolerance run: every made dimension of the built-in design within 1/1000 of its crank
// radius, the default cut-off targets in both gears, N samples on T threads (0: every core), beside
// one cut-off solve of the same targets as `cutoff` makes it, in the same run: the run's time over
// the cut-off's, and its time per sample, which stays level as N grows when the run is linear in
// the samples.
void BM_ToleranceDefault(benchmark::State& state)
{
    const Design design{default_design()};
    ToleranceRequest request;
    for (const DimensionField& field : toleranced_dimensions(design.record()))
        request.sources.push_back({field.name, false, field.member, default_tolerance_share * design.record().ab});
    request.targets = default_cutoff_targets;
    request.samples = static_cast<int>(state.range(0));
    request.threads = static_cast<unsigned>(state.range(1));
    using clock = std::chrono::steady_clock;
    clock::duration bands{}, cutoff{};
    for (auto _ : state) {
        const auto start = clock::now();
        const ToleranceResult result = tolerance_bands(design, request);
        const auto middle = clock::now();
        benchmark::DoNotOptimize(solve_cutoffs(design, default_cutoff_targets, 30));
        const auto end = clock::now();
        bands += middle - start;
        cutoff += end - middle;
        benchmark::DoNotOptimize(result.bands.size());
    }
    state.counters["over_cutoff"] = std::chrono::duration<double>(bands) / std::chrono::duration<double>(cutoff);
    state.counters["ms_per_sample"] =
        1e3 * std::chrono::duration<double>(bands).count() / static_cast<double>(state.iterations()) / request.samples;
}
BENCHMARK(BM_ToleranceDefault)
    ->ArgsProduct({{500, 1000, 2000}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
