// Drawing throughput of the graphics layer: what one frame of the moving picture costs is mostly
// lines, a few arcs and texts, and the wipe that redraws them in the background colour.
#include "platform/graphics.h"
#include "platform/harness.h"

#include <benchmark/benchmark.h>

namespace {

void start()
{
    reset_graphics();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
}

void BM_LongLine(benchmark::State& state)
{
    start();
    for (auto _ : state)
        line(0, 0, 639, 479);
    state.SetItemsProcessed(state.iterations() * 640);   // pixels
}
BENCHMARK(BM_LongLine);

void BM_DashedLine(benchmark::State& state)
{
    start();
    setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
    for (auto _ : state)
        line(0, 0, 639, 479);
    state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(BM_DashedLine);

void BM_LineInASmallClippedViewport(benchmark::State& state)
{
    start();
    setviewport(300, 200, 340, 240, 1);
    for (auto _ : state)
        line(-300, -200, 339, 279);
    state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(BM_LineInASmallClippedViewport);

void BM_TextLine(benchmark::State& state)
{
    start();
    for (auto _ : state)
        outtextxy(8, 200, "slide angle measured from vertical, mid gear = 12.3");
    state.SetItemsProcessed(state.iterations() * 52);   // characters
}
BENCHMARK(BM_TextLine);

void BM_Circle(benchmark::State& state)
{
    start();
    for (auto _ : state)
        circle(320, 240, 100);
}
BENCHMARK(BM_Circle);

void BM_Arc(benchmark::State& state)
{
    start();
    for (auto _ : state)
        arc(320, 240, -30, 30, 100);
}
BENCHMARK(BM_Arc);

void BM_Cleardevice(benchmark::State& state)
{
    start();
    for (auto _ : state)
        cleardevice();
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Cleardevice);

}  // namespace
