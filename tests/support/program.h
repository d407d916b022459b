// Runs the built program headless as a user's script would: key bytes on standard input, in a work
// directory of its own, with the transcript and the screenshot collected afterwards.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
    int status;                              // exit status; 128 + signal number after a signal
    std::string out, err;                    // standard output and standard error
    std::vector<std::string> transcript;     // "X Y C TEXT" lines
    std::string screenshot;                  // path of the exit screenshot in the work directory
};

// Runs ZOVKCAL_PATH --headless --transcript ... --screenshot ... [extra args] in `workdir`
// (created if missing) with `keys` on standard input (through a pipe). Standard output and error
// are kept in stdout.txt and stderr.txt, the transcript in transcript.txt, the screenshot in
// screen.png, all in `workdir`. A run that has not ended after two minutes is killed and fails the
// test.
ProgramRun run_program(const std::string& keys, const std::string& workdir, std::vector<std::string> extra_args = {});

// Runs the program with exactly `args` (no options added), otherwise as run_program; the
// transcript and screenshot fields stay empty unless the arguments ask for them in `workdir`.
ProgramRun run_command(const std::vector<std::string>& args, const std::string& keys, const std::string& workdir);

// An empty directory of that name under the build tree, in a folder of the running test's own
// (emptied if it was there).
std::string fresh_workdir(const std::string& name);

// Runs the program with `args` (no keys) and checks that it refuses them as bad input: status 2,
// nothing on standard output, one line on standard error beginning "zovkcal: ".
void expect_refused_in_one_line(const std::vector<std::string>& args);

// The whole content of a file ("" when it cannot be read).
std::string read_text_file(const std::string& path);

// In a child made by a test's own fork: replaces it by the program with `args` (ZOVKCAL_PATH put
// first), or ends it with status 127 when that cannot start.
[[noreturn]] void exec_program(std::vector<std::string> args);

// How many runs a repeated test makes: the number in the environment variable `variable` when it
// holds one above 0, else `usual`.
int runs_asked(const char* variable, int usual);

// Runs `one_run(0)` .. `one_run(runs - 1)` on four threads.
void in_parallel(int runs, const std::function<void(int)>& one_run);

// The names in a folder, sorted.
std::vector<std::string> entries_of(const std::string& dir);

// A program's output (or a file's text) split at its line ends, the ends left out.
std::vector<std::string> lines_of(const std::string& text);

// Where the standard output of a running program goes.
enum class StandardOutput {
    file,          // stdout.txt in the output directory
    closed,        // descriptor 1 is closed
    broken_pipe,   // a pipe whose reading end is already closed: every write fails
    full,          // /dev/full: every write fails with "No space left on device"
};

// The program started and left running, for a test that acts on it while it runs (signals).
// `keys` go through a pipe that is closed once they are written; standard output and error go to
// stdout.txt and stderr.txt in `output_dir`, apart from `workdir`, so that the work directory holds
// only what the program makes there.
class RunningProgram {
public:
    RunningProgram(std::vector<std::string> args, const std::string& keys, const std::string& workdir,
                   const std::string& output_dir, StandardOutput output = StandardOutput::file);
    ~RunningProgram();   // a program still running is killed
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int signal_number) const;
    // Waits at most `seconds` for the end: the exit status, or 128 + the signal that ended it; -1
    // when it had not ended by then (it is killed).
    int wait(double seconds);
    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::string output_dir_;
};
