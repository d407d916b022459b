// The live view's responsiveness at 1280 x 800: after a key, the figures of the changed design
// (one revolution, its events and poses, the angle checks) and the whole frame drawn, against the
// 4 ms a key may take; an animation frame, the next crank step drawn and the window's picture
// copied once (the ARGB buffer into a second buffer of the same size stands for the texture
// upload), against the 16.7 ms of a 60 Hz frame, over 600 frames. The counters give the slowest
// of each as a share of its goal, measured in the same run; and the balance at the target
// cut-offs, which stays off the key path.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "view/view_frame.h"

namespace {

constexpr int width = 1280, height = 800;
constexpr double key_goal = 4e-3, frame_goal = 16.7e-3;  // seconds

// The scripted session's state: the built-in design at slide angle 25, `cd` changed, the starting
// design ghosted, the balance and the band of the row known.
struct Session {
    Design start{default_design()};
    ViewFrame frame{start};
    ViewFigures figures, ghost;
    std::optional<std::vector<std::string>> balance;
    std::optional<ViewBand> band;
    Session()
    {
        frame.ghost = start;
        frame.slide_angle = 25;
        figures = view_figures(frame.design, 25);
        ghost = view_figures(start, 25);
        balance = view_balance(start);
        band = view_band(start, frame.slide_angle);
    }
};

Design with_cd(const Design& start, double factor)
{
    locodata changed = start.record();
    changed.cd *= factor;
    return Design(changed);
}

struct Surface {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    ~Surface()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// PageUp and PageDown in turn on cd: the figures of the new design, then its frame.
void BM_ViewKey(benchmark::State& state)
{
    Session session;
    Surface target;
    double worst = 0;
    int k = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session.frame.design = with_cd(session.start, k++ % 2 ? 1.01 : 1.0201);
        session.figures = view_figures(session.frame.design, session.frame.slide_angle);
        benchmark::DoNotOptimize(
            draw_view(target.cr, width, height, session.frame, session.figures, &session.ghost, std::nullopt,
                      std::nullopt));
        cairo_surface_flush(target.surface);
        worst = std::max(worst, seconds_since(start));
    }
    state.counters["worst_over_goal"] = worst / key_goal;
}
BENCHMARK(BM_ViewKey)->Unit(benchmark::kMillisecond);

// 600 frames of the moving picture, each the next crank step, drawn and copied.
void BM_ViewAnimationFrame(benchmark::State& state)
{
    Session session;
    Surface target;
    const int stride = cairo_image_surface_get_stride(target.surface);
    std::vector<unsigned char> texture(static_cast<std::size_t>(stride) * height);
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session.frame.crank_step = (session.frame.crank_step + 1) % 360;
        benchmark::DoNotOptimize(
            draw_view(target.cr, width, height, session.frame, session.figures, &session.ghost, session.balance,
                      session.band));
        cairo_surface_flush(target.surface);
        std::memcpy(texture.data(), cairo_image_surface_get_data(target.surface), texture.size());
        benchmark::DoNotOptimize(texture.data());
        worst = std::max(worst, seconds_since(start));
    }
    state.counters["worst_over_goal"] = worst / frame_goal;
}
BENCHMARK(BM_ViewAnimationFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The balance at the report's target cut-offs, which the view computes once the keys go quiet:
// its time beside the 4 ms of a key says why it stays off the key path.
void BM_ViewBalance(benchmark::State& state)
{
    const Design design{default_design()};
    for (auto _ : state)
        benchmark::DoNotOptimize(view_balance(design));
}
BENCHMARK(BM_ViewBalance)->Unit(benchmark::kMillisecond);

// The tolerance band of the row, made at the same quiet moment: 2,000 samples on every core.
void BM_ViewBand(benchmark::State& state)
{
    const Design design{default_design()};
    for (auto _ : state)
        benchmark::DoNotOptimize(view_band(design, 25));
}
BENCHMARK(BM_ViewBand)->Unit(benchmark::kMillisecond);

}  // namespace
