// Cost of printing without negative zeros: the screen's event row (seven figures) through the
// program's formatting, which prints each conversion on its own to see whether it reads as a
// negative zero, beside the same row through one snprintf. The counter formatted_over_printf is
// the ratio of the two, measured side by side in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/formatted.h"

namespace {

constexpr const char* row_format = "     %9.3f%9.3f%9.1f%9.3f%9.3f%9.1f%9.3f";
constexpr int rows = 10000;

double figure(int i, int column) { return (i % 97) * 0.0137 * (column % 2 ? -1 : 1) - 0.0004 * column; }

std::size_t through_formatted()
{
    std::size_t length = 0;
    for (int i = 0; i < rows; ++i)
        length += formatted(row_format, figure(i, 0), figure(i, 1), figure(i, 2), figure(i, 3), figure(i, 4),
                            figure(i, 5), figure(i, 6))
                      .size();
    return length;
}

std::size_t through_printf()
{
    std::size_t length = 0;
    char row[200];
    for (int i = 0; i < rows; ++i)
        length += static_cast<std::size_t>(std::snprintf(row, sizeof row, row_format, figure(i, 0), figure(i, 1),
                                                         figure(i, 2), figure(i, 3), figure(i, 4), figure(i, 5),
                                                         figure(i, 6)));
    return length;
}

void BM_FormattedOverPrintf(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    clock::duration ours{}, plain{};
    for (auto _ : state) {
        const auto start = clock::now();
        benchmark::DoNotOptimize(through_formatted());
        const auto middle = clock::now();
        benchmark::DoNotOptimize(through_printf());
        const auto end = clock::now();
        ours += middle - start;
        plain += end - middle;
    }
    state.counters["formatted_over_printf"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(plain).count();
}
BENCHMARK(BM_FormattedOverPrintf)->Unit(benchmark::kMillisecond);

}  // namespace
