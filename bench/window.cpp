// The moving picture in the real window: one revolution of 181 frames of the default design, each
// presented and held 20 ms by the window back end, against the 181 x 20 ms the frames are meant to
// last (counter over_held_time). Needs a display (for example Xvfb); without one it is skipped.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "analysis/revolution.h"
#include "animation/movie.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"
#include "platform/graphics.h"
#include "platform/host.h"

namespace {

constexpr double frame_hold_seconds = 0.020;
constexpr int frames = MovieCrank::frames_per_revolution;

void BM_WindowRevolution(benchmark::State& state)
{
    static locodata design;
    x = &design;
    defaults();
    install_host(make_window_host());
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk || !graphics_running()) {
        state.SkipWithError("no window: a display is needed (for example Xvfb)");
        return;
    }
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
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
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    state.counters["over_held_time"] =
        elapsed.count() / static_cast<double>(state.iterations()) / (frames * frame_hold_seconds);
    closegraph();
}
BENCHMARK(BM_WindowRevolution)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
