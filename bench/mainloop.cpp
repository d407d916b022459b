// Cost of the main loop's two kinds of work on the default design, on the in-memory screen: one oval
// diagram revolution (361 solver calls, the curve and the event row) and one animation frame
// without its 20 ms hold (one solver call, the frame drawn and wiped).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "analysis/revolution.h"
#include "animation/movie.h"
#include "diagrams/vglib.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"
#include "platform/graphics.h"

namespace {

constexpr double frame_hold_seconds = 0.020;

void start_screen()
{
    static locodata design;
    x = &design;
    defaults();
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
}

void BM_OvalRevolution(benchmark::State& state)
{
    start_screen();
    const double w = static_cast<double>(state.range(0));
    const double mean_valve = solve_dead_centres(Design::as_held(*x, false, w_mid, lead)).mean();
    std::array<double, 361> valtrav{};
    grid(x->lap, x->pw);
    for (auto _ : state) {
        double maxdie = 0;
        sweep(Design::as_held(*x, false, w_mid, lead), w, mean_valve, valtrav.data(), posn_c, maxdie);
        plot(posn_c, valtrav.data(), x->ab, x->lap, x->pw);
        summary(posn_c, valtrav.data(), maxdie, x->ab, x->lap, 1);
        benchmark::ClobberMemory();
    }
    closegraph();
}
BENCHMARK(BM_OvalRevolution)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);

// One frame of the moving picture as the main loop runs it, minus the hold; the counter
// percent_of_hold is the frame's cost in percent of the 20 ms the frame is held.
void BM_AnimationFrame(benchmark::State& state)
{
    start_screen();
    const double w = static_cast<double>(state.range(0));
    const double mean_valve = solve_dead_centres(Design::as_held(*x, false, w_mid, lead)).mean();
    std::array<double, 361> valtrav{};
    double maxdie = 0;
    MovieCrank picture(w, 1, mean_valve, valtrav.data(), maxdie);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const double xp = picture.solve();
        const MovieFrame frame = movie_frame(w, valtrav.data(), xp, picture.crank());
        draw_port_face();
        draw_moving_parts(frame);
        wipe_moving_parts(frame);
        picture.advance();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    state.counters["percent_of_hold"] =
        elapsed.count() / static_cast<double>(state.iterations()) / frame_hold_seconds * 100;
    closegraph();
}
BENCHMARK(BM_AnimationFrame)->Arg(10)->Unit(benchmark::kMicrosecond);

// A whole revolution of the moving picture as a headless run shows it: 181 frames (crank 0 to 360
// in steps of 2), each through movie() with its hold, which the headless screen counts without
// waiting. percent_of_held_time compares it with the 181 x 20 ms a window spends holding frames.
void BM_HeadlessRevolution(benchmark::State& state)
{
    start_screen();
    const double w = static_cast<double>(state.range(0));
    const double mean_valve = solve_dead_centres(Design::as_held(*x, false, w_mid, lead)).mean();
    std::array<double, 361> valtrav{};
    double maxdie = 0;
    const auto started = std::chrono::steady_clock::now();
    MovieCrank picture(w, 1, mean_valve, valtrav.data(), maxdie);
    for (auto _ : state) {
        for (int frame = 0; frame < MovieCrank::frames_per_revolution; ++frame) {
            const double xp = picture.solve();
            movie(w, valtrav.data(), xp, picture.crank());
            picture.advance();
        }
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    state.counters["percent_of_held_time"] =
        elapsed.count() / static_cast<double>(state.iterations()) / (181 * frame_hold_seconds) * 100;
    closegraph();
}
BENCHMARK(BM_HeadlessRevolution)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
