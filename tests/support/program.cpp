// Running the program as a subprocess: fork, a pipe for the keys, files for the outputs.
#include "support/program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

std::string read_text_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void exec_program(std::vector<std::string> args)
{
    args.insert(args.begin(), ZOVKCAL_PATH);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int runs_asked(const char* variable, int usual)
{
    const char* asked = std::getenv(variable);
    return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}

void in_parallel(int runs, const std::function<void(int)>& one_run)
{
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = next++; i < runs; i = next++)
                one_run(i);
        });
    for (std::thread& thread : threads)
        thread.join();
}

std::vector<std::string> entries_of(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string fresh_workdir(const std::string& name)
{
    // Under the running test's own name, so that test programs run side by side never share one.
    fs::path dir = fs::path(ZOVKCAL_PATH).parent_path() / "test-work";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        dir /= std::string(test->test_suite_name()) + "." + test->name();
    dir /= name;
    std::error_code error;
    fs::remove_all(dir, error);
    fs::create_directories(dir);
    return dir.string();
}

namespace {

// Longer than any scripted session takes, also in a sanitizer build on a busy machine.
constexpr int run_limit_seconds = 120;

// Starts ZOVKCAL_PATH with `args` in `workdir`, the keys through a pipe on standard input (closed
// once they are written), standard output and error into `output_dir`. -1 when it cannot start.
pid_t start_program(std::vector<std::string> args, const std::string& keys, const std::string& workdir,
                    const std::string& output_dir, StandardOutput output = StandardOutput::file)
{
    const std::string out_path = output_dir + "/stdout.txt";
    const std::string err_path = output_dir + "/stderr.txt";
    args.insert(args.begin(), ZOVKCAL_PATH);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipe_fds[2];
    int no_reader[2] = {-1, -1};
    // Close-on-exec: a program started meanwhile by another thread of the test must not keep this
    // pipe open, or this program never sees the end of its keys while that one runs (and two such
    // programs wait for each other for ever).
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0 || (output == StandardOutput::broken_pipe && ::pipe2(no_reader, O_CLOEXEC) != 0)) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return -1;
    }
    if (no_reader[0] >= 0)
        ::close(no_reader[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[1]);
        const int out = output == StandardOutput::broken_pipe ? no_reader[1]
                        : output == StandardOutput::full ? ::open("/dev/full", O_WRONLY)
                                                         : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::chdir(workdir.c_str()) != 0)
            ::_exit(127);
        ::dup2(pipe_fds[0], 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (int fd : {out, err, pipe_fds[0]})
            if (fd > 2)
                ::close(fd);
        if (output == StandardOutput::closed)
            ::close(1);
        // The program starts with the default handling of SIGPIPE, whatever the test has.
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (no_reader[1] >= 0)
        ::close(no_reader[1]);
    ::close(pipe_fds[0]);
    if (child < 0) {
        ::close(pipe_fds[1]);
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return -1;
    }
    // The program may end before it has read every key: that is no error of the writer.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::size_t written = 0;
    while (written < keys.size()) {
        const ssize_t n = ::write(pipe_fds[1], keys.data() + written, keys.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::close(pipe_fds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return child;
}

// The status of `child` once it has ended, within `seconds`; -1, after killing it, when it has not.
int wait_for_end(pid_t child, double seconds)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs ZOVKCAL_PATH with `args` in `workdir`, the keys through a pipe on standard input; fills
// status, out and err.
void run_in(std::vector<std::string> args, const std::string& keys, const std::string& workdir, ProgramRun& run)
{
    const pid_t child = start_program(std::move(args), keys, workdir, workdir);
    if (child < 0)
        return;
    // A program that never ends (a wait no key can answer) fails the test instead of holding it up.
    run.status = wait_for_end(child, run_limit_seconds);
    if (run.status == -1)
        ADD_FAILURE() << "the program did not end within " << run_limit_seconds << " s; it was killed";
    run.out = read_text_file(workdir + "/stdout.txt");
    run.err = read_text_file(workdir + "/stderr.txt");
}

}  // namespace

ProgramRun run_command(const std::vector<std::string>& args, const std::string& keys, const std::string& dir)
{
    fs::create_directories(dir);
    const std::string workdir = fs::absolute(dir).string();
    ProgramRun run{-1, {}, {}, {}, {}};
    run_in(args, keys, workdir, run);
    return run;
}

ProgramRun run_program(const std::string& keys, const std::string& dir, std::vector<std::string> extra_args)
{
    fs::create_directories(dir);
    const std::string workdir = fs::absolute(dir).string();
    const std::string transcript_path = workdir + "/transcript.txt";
    ProgramRun run{-1, {}, {}, {}, workdir + "/screen.png"};
    std::error_code error;
    fs::remove(transcript_path, error);
    fs::remove(run.screenshot, error);
    std::vector<std::string> args = {"--headless", "--transcript", transcript_path, "--screenshot", run.screenshot};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    run_in(args, keys, workdir, run);
    std::istringstream transcript(read_text_file(transcript_path));
    for (std::string line; std::getline(transcript, line);)
        run.transcript.push_back(line);
    return run;
}

RunningProgram::RunningProgram(std::vector<std::string> args, const std::string& keys, const std::string& workdir,
                               const std::string& output_dir, StandardOutput output)
    : output_dir_(fs::absolute(output_dir).string())
{
    fs::create_directories(workdir);
    fs::create_directories(output_dir);
    pid_ = start_program(std::move(args), keys, fs::absolute(workdir).string(), output_dir_, output);
}

RunningProgram::~RunningProgram()
{
    if (pid_ > 0)
        wait_for_end(pid_, 0);
}

void RunningProgram::signal(int signal_number) const
{
    if (pid_ > 0)
        ::kill(pid_, signal_number);
}

int RunningProgram::wait(double seconds)
{
    if (pid_ <= 0)
        return -1;
    const int status = wait_for_end(pid_, seconds);
    pid_ = -1;
    return status;
}

std::string RunningProgram::out() const { return read_text_file(output_dir_ + "/stdout.txt"); }
std::string RunningProgram::err() const { return read_text_file(output_dir_ + "/stderr.txt"); }

void expect_refused_in_one_line(const std::vector<std::string>& args)
{
    const ProgramRun run = run_command(args, "", fresh_workdir("refused"));
    std::string shown;
    for (const auto& a : args)
        shown += a + " ";
    EXPECT_EQ(run.status, 2) << shown << run.err;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.err.rfind("zovkcal: ", 0), 0u) << shown << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}
