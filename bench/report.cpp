// Cost of a printed report beside the table it holds: `zovkcal report` of the built-in design
// written as PDF, SVG and PNG (150 dpi), each beside `zovkcal events` of the same slide angles, run
// through the program's own command line in one process. The counter report_over_events is the
// ratio of the two, measured side by side in one run. The report also solves the default cut-off
// targets, so `zovkcal cutoff` is timed beside them too: report_over_tables is the report against
// events and cutoff together, which leaves the drawing's own share. The tables go to /dev/null.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli/command_line.h"

namespace {

int run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    int status = 0;
    parse_command_line(static_cast<int>(argv.size()), argv.data(), status);
    return status;
}

// Standard output sent to /dev/null while it lives.
class QuietOutput {
public:
    QuietOutput() : saved_(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietOutput()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

void BM_ReportBesideEvents(benchmark::State& state, const char* extension)
{
    const std::string target =
        (std::filesystem::temp_directory_path() / (std::string("zovkcal-bench-report.") + extension)).string();
    using clock = std::chrono::steady_clock;
    clock::duration report{}, events{}, cutoff{};
    for (auto _ : state) {
        const auto start = clock::now();
        {
            QuietOutput quiet;
            benchmark::DoNotOptimize(run({"zovkcal", "events"}));
        }
        const auto middle = clock::now();
        {
            QuietOutput quiet;
            benchmark::DoNotOptimize(run({"zovkcal", "cutoff"}));
        }
        const auto solved = clock::now();
        benchmark::DoNotOptimize(run({"zovkcal", "report", "-o", target}));
        const auto end = clock::now();
        events += middle - start;
        cutoff += solved - middle;
        report += end - solved;
    }
    std::filesystem::remove(target);
    state.counters["report_over_events"] =
        std::chrono::duration<double>(report).count() / std::chrono::duration<double>(events).count();
    state.counters["report_over_tables"] = std::chrono::duration<double>(report).count() /
                                           std::chrono::duration<double>(events + cutoff).count();
    state.counters["report_ms"] = 1000 * std::chrono::duration<double>(report).count() / state.iterations();
    state.counters["events_ms"] = 1000 * std::chrono::duration<double>(events).count() / state.iterations();
    state.counters["cutoff_ms"] = 1000 * std::chrono::duration<double>(cutoff).count() / state.iterations();
}
BENCHMARK_CAPTURE(BM_ReportBesideEvents, pdf, "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportBesideEvents, svg, "svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportBesideEvents, png, "png")->Unit(benchmark::kMillisecond);

}  // namespace
