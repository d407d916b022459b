// Cost of the clearances over the reversing range beside the events of the same slide angles: for
// the built-in design on the example engine (examples/lynton.engine, in the benchmark as text), the
// sweep from full backward to full forward gear by the default step of 1 degree, timed as
// `zovkcal clearance` computes it, and one `events` row (analyse_slide_angle) at each of the same
// slide angles, side by side in one run. The counter clearance_over_events is the ratio.
#include <benchmark/benchmark.h>

#include <chrono>

#include "analysis/analysis.h"
#include "analysis/clearance.h"
#include "analysis/cutoff_solve.h"
#include "engine/engine_file.h"
#include "locodata/locodata.h"

namespace {

const char* const example_engine = "unit = in\n"
                                   "driving_wheel = 33\n"
                                   "coupled_axle = -54 33\n"
                                   "coupled_axle = 48 33\n"
                                   "flange_depth = 1\n"
                                   "frame_top = 10\n"
                                   "frame_bottom = -10\n"
                                   "slide_bar_top = 5\n"
                                   "slide_bar_bottom = -5\n"
                                   "slide_bar_end = -30.5\n"
                                   "crosshead_front = 4\n"
                                   "crosshead_back = 4\n"
                                   "crosshead_top = 4.5\n"
                                   "crosshead_bottom = -4.5\n"
                                   "plane_frame = -1 0\n"
                                   "plane_wheels = 1 5\n"
                                   "plane_crosshead = 6 10\n"
                                   "plane_cb = 7 9\n"
                                   "plane_dg = 9.5 10.5\n"
                                   "plane_fg = 11 12\n"
                                   "plane_lever = 11 12\n"
                                   "plane_pn = 12 13\n";

void BM_ClearanceOverEvents(benchmark::State& state)
{
    const Design design(default_design());
    const EngineData engine = read_engine_text(example_engine, "bench");
    const EngineLayout layout = engine_layout(engine, design.record());
    const std::vector<CutoffRow> rows =
        solve_cutoffs(design, {75}, 30, {Gear::forward, Gear::backward}, CutoffSearch::mean_only);
    const std::vector<double> angles = sweep_slide_angles(*rows[1].mean_angle, *rows[0].mean_angle, 1);
    using clock = std::chrono::steady_clock;
    clock::duration clearance{}, events{};
    for (auto _ : state) {
        const auto start = clock::now();
        benchmark::DoNotOptimize(clearances(design, layout, angles).rows.size());
        const auto middle = clock::now();
        double sum = 0;
        for (double w : angles)
            sum += analyse_slide_angle(design, w).front.steam.cut;
        benchmark::DoNotOptimize(sum);
        const auto end = clock::now();
        clearance += middle - start;
        events += end - middle;
    }
    state.counters["slide_angles"] = static_cast<double>(angles.size());
    state.counters["clearance_over_events"] =
        std::chrono::duration<double>(clearance).count() / std::chrono::duration<double>(events).count();
}
BENCHMARK(BM_ClearanceOverEvents)->Unit(benchmark::kMillisecond);

}  // namespace
