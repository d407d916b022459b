// A typical headless session as whole processes: the program started afresh for each run with the
// key script of the preface, N to "Any changes?", oval diagrams of three slide angles and 99, then
// the key to quit, writing its transcript and the screenshot on the way out, in a working directory
// without a data file (the default design). Wall time per run, start-up and exit included.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char* const keys = "  NO25\r0\r-10\r99\rq";

void BM_HeadlessTypicalSession(benchmark::State& state)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zovk_bench_session_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string key_file = (dir / "keys").string();
    if (std::FILE* file = std::fopen(key_file.c_str(), "wb")) {
        std::fputs(keys, file);
        std::fclose(file);
    }
    for (auto _ : state) {
        // Fresh output files each run, as a session usually writes them: rewriting a file in place
        // can make the file system write the old blocks out first.
        std::filesystem::remove(dir / "screen.png");
        std::filesystem::remove(dir / "transcript.txt");
        const pid_t child = fork();
        if (child == 0) {
            const int in = open(key_file.c_str(), O_RDONLY);
            const int out = open("/dev/null", O_WRONLY);
            if (in < 0 || out < 0 || chdir(dir.c_str()) != 0)
                _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            execl(ZOVKCAL_PATH, "zovkcal", "--headless", "--transcript", "transcript.txt", "--screenshot",
                  "screen.png", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the session did not end with status 0");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessTypicalSession)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
