// Drawing throughput of the graphics layer: what one frame of the moving picture costs is mostly
// lines, a few arcs and texts, and the wipe that redraws them in the background colour; the clears
// of the screen and of the dialogue area, and the writing of a screenshot.
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/harness.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

// The slide arc of the moving picture at slide angle 10 on the default design (273 pixels of radius
// from 1 to 18 degrees), drawn dashed and wiped solid in every frame.
void BM_SlideArcDrawnAndWiped(benchmark::State& state)
{
    start();
    for (auto _ : state) {
        setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
        arc(113.4, 160.8, 1, 18, 273.1);
        setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
        arc(113.4, 160.8, 1, 18, 273.1);
    }
}
BENCHMARK(BM_SlideArcDrawnAndWiped);

void BM_Clearviewport(benchmark::State& state)
{
    start();
    setviewport(0, 325, 639, 479, 1);
    for (auto _ : state)
        clearviewport();
    state.SetItemsProcessed(state.iterations() * 640 * 155);
}
BENCHMARK(BM_Clearviewport);

// A screenshot of a typical screen (the sketch's kind of content: lines, text, a circle) written as
// a PNG file.
void BM_WritePng(benchmark::State& state)
{
    start();
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
    for (int i = 0; i < 40; ++i)
        line(20 + 15 * i, 20, 620 - 15 * i, 300);
    circle(525, 160, 75);
    for (int row = 340; row < 470; row += 15)
        outtextxy(50, row, "ab=   8.000  cb=  43.000  cd=  21.250  dg=   3.750  fg=  21.938");
    const std::string path = (std::filesystem::temp_directory_path() / "zovk_bench_screen.png").string();
    std::string error;
    // A fresh file each time, as a session's screenshot usually is: rewriting a file in place can
    // make the file system write the old blocks out first, which is no work of the encoder.
    for (auto _ : state) {
        std::remove(path.c_str());
        if (!write_png(screen(), path.c_str(), error))
            state.SkipWithError(error.c_str());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMicrosecond);

void BM_Cleardevice(benchmark::State& state)
{
    start();
    for (auto _ : state)
        cleardevice();
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Cleardevice);

}  // namespace
