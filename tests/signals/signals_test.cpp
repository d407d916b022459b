// Signals at random moments, the way a user's Ctrl+C or another program's kill comes: during the
// moving picture the program must end at once with its screenshot and transcript whole, and during
// a deletion the designs file must be the old one or the new one, with nothing left beside it.
// Each test makes a few hundred runs; ZOVK_SIGNAL_RUNS=N makes N.
#include "datafile/record_text.h"
#include "platform/framebuffer.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool file_holds(const std::string& path, const std::string& text, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (read_text_file(path).find(text) == std::string::npos) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

bool is_new_file_of_a_rewrite(const std::string& name)
{
    return name.size() == std::string("zovkdat.tmp-").size() + 6 && name.rfind("zovkdat.tmp-", 0) == 0;
}

// A moment within a run of `run_seconds`, spread evenly over its orders of magnitude from 0.1 ms, so
// that the early moments (the start, the choice of design, the rewrite) get their share.
std::chrono::duration<double> moment_in(double run_seconds, std::mt19937& random)
{
    const double shortest = 1e-4;
    const double longest = std::max(1.5 * run_seconds, 2 * shortest);
    return std::chrono::duration<double>(
        shortest * std::pow(longest / shortest, std::uniform_real_distribution<double>(0, 1)(random)));
}

unsigned seed_of_this_run()
{
    const unsigned seed = std::random_device{}();
    std::cout << "random seed " << seed << "\n";
    return seed;
}

// The moving picture runs at full speed for ever under this key hold, drawing and wiping frames and
// writing the transcript; the signal comes at a random moment of it.
TEST(Signals, CtrlCOrSIGTERMDuringTheMovingPictureEndsAtOnceWithTheFilesWhole)
{
    const int runs = runs_asked("ZOVK_SIGNAL_RUNS", 200);
    const unsigned seed = seed_of_this_run();
    const std::string base = fresh_workdir("moving-picture");
    std::atomic<int> failed{0};
    std::atomic<long long> longest_end_us{0};
    in_parallel(runs, [&](int i) {
        std::mt19937 random(seed + static_cast<unsigned>(i));
        const int signal_number = i % 2 == 0 ? SIGINT : SIGTERM;
        const std::string dir = base + "/run-" + std::to_string(i);
        SCOPED_TRACE("run " + std::to_string(i) + (signal_number == SIGINT ? ", SIGINT" : ", SIGTERM"));
        RunningProgram program({"--headless", "--key-hold", "3600000", "--transcript", "transcript.txt",
                                "--screenshot", "shot.png"},
                               "qxNM25\nx99\nq", dir, dir);
        if (!file_holds(dir + "/transcript.txt", "any key to stop", 30)) {
            ADD_FAILURE() << "the moving picture did not start: " << program.err();
            ++failed;
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        program.signal(signal_number);
        const auto sent = Clock::now();
        const int status = program.wait(2.0);
        const long long took_us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
        for (long long longest = longest_end_us; took_us > longest && !longest_end_us.compare_exchange_weak(longest, took_us);) {
        }
        // Ctrl+C ends the program with status 0; another signal ends it by that signal, after the
        // same way out.
        EXPECT_EQ(status, signal_number == SIGINT ? 0 : 128 + SIGTERM) << "-1: not ended within 2 s";
        EXPECT_EQ(program.err(), "");
        Framebuffer frame;
        std::string error;
        EXPECT_TRUE(read_png((dir + "/shot.png").c_str(), frame, error)) << error;
        const std::string transcript = read_text_file(dir + "/transcript.txt");
        EXPECT_EQ(transcript.back(), '\n');
        if (::testing::Test::HasFailure())
            ++failed;
        else
            fs::remove_all(dir);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " runs";
    std::cout << runs << " runs: the longest from the signal to the end was " << longest_end_us / 1000.0 << " ms\n";
}

// Twelve designs (nine listed); the keys delete the first and load the next, which rewrites the
// file, then the script runs dry at "Any changes?".
struct Deletion {
    std::string old_bytes, new_bytes;
    Deletion()
    {
        for (int n = 1; n <= 12; ++n) {
            const std::string one = record("Design" + std::to_string(n), n);
            old_bytes += one;
            if (n > 1)
                new_bytes += one;
        }
    }

    // Starts the deletion in `dir`/data with the outputs in `dir`.
    std::unique_ptr<RunningProgram> start(const std::string& dir) const
    {
        fs::create_directories(dir + "/data");
        std::ofstream(dir + "/data/zovkdat", std::ios::binary) << old_bytes;
        return std::make_unique<RunningProgram>(std::vector<std::string>{"--headless"}, "k1\nD1\nL", dir + "/data", dir);
    }

    // How long a whole run takes here, signals aside: the rewrite lies within it.
    double seconds_of_a_run(const std::string& dir) const
    {
        const auto began = Clock::now();
        const int status = start(dir)->wait(60);
        EXPECT_EQ(status, 3);
        EXPECT_EQ(read_text_file(dir + "/data/zovkdat"), new_bytes);
        return std::chrono::duration<double>(Clock::now() - began).count();
    }
};

TEST(Signals, SIGTERMOrSIGINTDuringADeletionLeavesOnlyTheDataFileOldOrNew)
{
    const int runs = runs_asked("ZOVK_SIGNAL_RUNS", 300);
    const unsigned seed = seed_of_this_run();
    const std::string base = fresh_workdir("deletion");
    const Deletion deletion;
    const double run_seconds = deletion.seconds_of_a_run(base + "/timing");
    std::atomic<int> old_left{0}, new_left{0}, failed{0};
    in_parallel(runs, [&](int i) {
        std::mt19937 random(seed + static_cast<unsigned>(i));
        const int signal_number = i % 2 == 0 ? SIGTERM : SIGINT;
        const std::string dir = base + "/run-" + std::to_string(i);
        SCOPED_TRACE("run " + std::to_string(i) + (signal_number == SIGINT ? ", SIGINT" : ", SIGTERM"));
        auto program = deletion.start(dir);
        std::this_thread::sleep_for(moment_in(run_seconds, random));
        program->signal(signal_number);
        EXPECT_NE(program->wait(60), -1);
        EXPECT_EQ(entries_of(dir + "/data"), std::vector<std::string>{"zovkdat"});
        const std::string left = read_text_file(dir + "/data/zovkdat");
        EXPECT_TRUE(left == deletion.old_bytes || left == deletion.new_bytes) << left;
        ++(left == deletion.new_bytes ? new_left : old_left);
        if (::testing::Test::HasFailure())
            ++failed;
        else
            fs::remove_all(dir);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " runs";
    std::cout << runs << " runs: the old file in " << old_left << ", the new one in " << new_left << "\n";
}

// SIGKILL cannot be caught: the new file of a rewrite cut short stays, and the next start removes
// it once it is older than an hour (a younger one may belong to a program writing it now).
TEST(Signals, SIGKILLDuringADeletionLeavesAtMostTheNewFileWhichALaterStartRemovesOnceOld)
{
    const int runs = runs_asked("ZOVK_SIGNAL_RUNS", 300);
    const unsigned seed = seed_of_this_run();
    const std::string base = fresh_workdir("deletion-killed");
    const Deletion deletion;
    const double run_seconds = deletion.seconds_of_a_run(base + "/timing");
    std::atomic<int> new_files{0}, failed{0};
    in_parallel(runs, [&](int i) {
        std::mt19937 random(seed + static_cast<unsigned>(i));
        const std::string dir = base + "/run-" + std::to_string(i);
        SCOPED_TRACE("run " + std::to_string(i));
        auto program = deletion.start(dir);
        std::this_thread::sleep_for(moment_in(run_seconds, random));
        program->signal(SIGKILL);
        EXPECT_NE(program->wait(60), -1);
        const std::string left = read_text_file(dir + "/data/zovkdat");
        EXPECT_TRUE(left == deletion.old_bytes || left == deletion.new_bytes) << left;
        std::vector<std::string> names = entries_of(dir + "/data");
        // The lock file of a run killed while it held it stays too; the next one to take the lock
        // takes it over, and removes it on letting it go.
        names.erase(std::remove(names.begin(), names.end(), "zovkdat.lock"), names.end());
        EXPECT_EQ(names.front(), "zovkdat");
        EXPECT_LE(names.size(), 2u);
        if (names.size() == 2) {
            EXPECT_TRUE(is_new_file_of_a_rewrite(names[1])) << names[1];
            ++new_files;
            const std::string stale = dir + "/data/" + names[1];
            const utimbuf two_hours_ago{std::time(nullptr) - 7200, std::time(nullptr) - 7200};
            ASSERT_EQ(::utime(stale.c_str(), &two_hours_ago), 0);
            RunningProgram next({"--headless"}, "k", dir + "/data", dir);
            EXPECT_EQ(next.wait(60), 3);
            names = entries_of(dir + "/data");
            names.erase(std::remove(names.begin(), names.end(), "zovkdat.lock"), names.end());
            EXPECT_EQ(names, std::vector<std::string>{"zovkdat"});
        }
        if (::testing::Test::HasFailure())
            ++failed;
        else
            fs::remove_all(dir);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " runs";
    std::cout << runs << " runs: a new file left by " << new_files << "\n";
}

// A report is written to a hidden new file beside the target and renamed over it; Ctrl+C or SIGTERM
// at any moment of the run leaves the target whole or not there, and no new file beside it.
TEST(Signals, CtrlCOrSIGTERMDuringAReportLeavesNoNewFileAndTheReportWholeOrAbsent)
{
    const int runs = runs_asked("ZOVK_SIGNAL_RUNS", 200);
    const unsigned seed = seed_of_this_run();
    const std::string base = fresh_workdir("report");
    const std::vector<std::string> args{"report", "-o", "r.pdf"};
    const auto began = Clock::now();
    ASSERT_EQ(RunningProgram(args, "", base + "/timing/out", base + "/timing").wait(60), 0);
    const double run_seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::atomic<int> whole{0}, failed{0};
    in_parallel(runs, [&](int i) {
        std::mt19937 random(seed + static_cast<unsigned>(i));
        const int signal_number = i % 2 == 0 ? SIGINT : SIGTERM;
        const std::string dir = base + "/run-" + std::to_string(i);
        SCOPED_TRACE("run " + std::to_string(i) + (signal_number == SIGINT ? ", SIGINT" : ", SIGTERM"));
        RunningProgram program(args, "", dir + "/out", dir);
        // Evenly over the run and past it: the new file is made and renamed at its end.
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::uniform_real_distribution<double>(0, 2 * run_seconds)(random)));
        program.signal(signal_number);
        const int status = program.wait(60);
        EXPECT_TRUE(status == 0 || status == 128 + signal_number) << status;
        const std::vector<std::string> names = entries_of(dir + "/out");
        EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"r.pdf"}) << names.front();
        if (!names.empty()) {
            const std::string pdf = read_text_file(dir + "/out/r.pdf");
            EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
            EXPECT_NE(pdf.find("%%EOF", pdf.size() > 8 ? pdf.size() - 8 : 0), std::string::npos);
            ++whole;
        }
        if (::testing::Test::HasFailure())
            ++failed;
        else
            fs::remove_all(dir);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " runs";
    std::cout << runs << " runs: the report written whole before the signal in " << whole << "\n";
}

// The view's screenshots go through a new file and a rename: whenever the signal comes, the old
// picture is there whole, or the new one, and no new file is left beside it.
TEST(Signals, CtrlCOrSIGTERMDuringTheViewsScreenshotsLeavesTheOldPictureOrTheNewOneWhole)
{
    const int runs = runs_asked("ZOVK_SIGNAL_RUNS", 200);
    const unsigned seed = seed_of_this_run();
    const std::string base = fresh_workdir("view_screenshots");
    std::string script;
    for (int k = 0; k < 20; ++k)
        script += "screenshot s.png\nkey Right\n";
    const std::vector<std::string> args{"view", "--design", "default", "--size", "800x600", "--headless",
                                        "--screenshot", "s.png"};
    const std::vector<std::string> old_args{"view", "--design", "default", "--size", "640x480", "--headless",
                                            "--screenshot", "s.png"};
    ASSERT_EQ(RunningProgram(old_args, "", base + "/old/out", base + "/old").wait(60), 0);
    const std::string old_bytes = read_text_file(base + "/old/out/s.png");
    // The last picture, and the first (the script's first screenshot): what a whole new file holds.
    std::vector<std::string> new_pictures;
    for (const std::string& lines : {script, std::string("screenshot s.png\n")}) {
        const std::string dir = base + "/new-" + std::to_string(new_pictures.size());
        ASSERT_EQ(RunningProgram(args, lines, dir + "/out", dir).wait(60), 0);
        new_pictures.push_back(read_text_file(dir + "/out/s.png"));
    }
    const auto began = Clock::now();
    ASSERT_EQ(RunningProgram(args, script, base + "/timing/out", base + "/timing").wait(60), 0);
    const double run_seconds = std::chrono::duration<double>(Clock::now() - began).count();
    ASSERT_FALSE(old_bytes.empty());
    std::atomic<int> old_left{0}, failed{0};
    in_parallel(runs, [&](int i) {
        std::mt19937 random(seed + static_cast<unsigned>(i));
        const int signal_number = i % 2 == 0 ? SIGINT : SIGTERM;
        const std::string dir = base + "/run-" + std::to_string(i);
        SCOPED_TRACE("run " + std::to_string(i) + (signal_number == SIGINT ? ", SIGINT" : ", SIGTERM"));
        fs::create_directories(dir + "/out");
        std::ofstream(dir + "/out/s.png", std::ios::binary) << old_bytes;
        RunningProgram program(args, script, dir + "/out", dir);
        std::this_thread::sleep_for(moment_in(run_seconds, random));
        program.signal(signal_number);
        EXPECT_NE(program.wait(60), -1);
        EXPECT_EQ(entries_of(dir + "/out"), std::vector<std::string>{"s.png"});
        const std::string left = read_text_file(dir + "/out/s.png");
        // Any of the script's pictures is a whole new one; every one of them is a PNG that ends in
        // its IEND chunk, as the two known ones are.
        const bool whole_new = left.size() > 12 && left.rfind("\x89PNG", 0) == 0 &&
                               left.compare(left.size() - 8, 4, "IEND") == 0;
        EXPECT_TRUE(left == old_bytes || left == new_pictures[0] || left == new_pictures[1] || whole_new)
            << left.size() << " bytes";
        if (left == old_bytes)
            ++old_left;
        if (::testing::Test::HasFailure())
            ++failed;
        else
            fs::remove_all(dir);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " runs";
    std::cout << runs << " runs: the old picture left in " << old_left << "\n";
}

// A save takes the lock file beside the data file; a signal while it is held waits until the save
// is done and the lock file gone.
TEST(Signals, CtrlCOrSIGTERMDuringASaveLeavesNoLockFile)
{
    const int runs = runs_asked("ZOVK_SIGNAL_RUNS", 300);
    const unsigned seed = seed_of_this_run();
    const std::string base = fresh_workdir("save_lock");
    const std::vector<std::string> args{"tune", "--save", "T", "--max-evals", "3"};
    const auto began = Clock::now();
    ASSERT_EQ(RunningProgram(args, "", base + "/timing/out", base + "/timing").wait(60), 0);
    const double run_seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::atomic<int> saved{0}, failed{0};
    in_parallel(runs, [&](int i) {
        std::mt19937 random(seed + static_cast<unsigned>(i));
        const int signal_number = i % 2 == 0 ? SIGINT : SIGTERM;
        const std::string dir = base + "/run-" + std::to_string(i);
        SCOPED_TRACE("run " + std::to_string(i) + (signal_number == SIGINT ? ", SIGINT" : ", SIGTERM"));
        RunningProgram program(args, "", dir + "/out", dir);
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::uniform_real_distribution<double>(0, 1.5 * run_seconds)(random)));
        program.signal(signal_number);
        EXPECT_NE(program.wait(60), -1);
        const std::vector<std::string> names = entries_of(dir + "/out");
        EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"zovkdat"}) << names.back();
        if (!names.empty())
            ++saved;
        if (::testing::Test::HasFailure())
            ++failed;
        else
            fs::remove_all(dir);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " runs";
    std::cout << runs << " runs: saved before the signal in " << saved << "\n";
}

// The program with `args` in `dir`/out, `dir`/script on its standard input and its standard error
// in `dir`/err, where no file may grow past 1 KB, as on a disk that is full: its exit status.
int run_on_a_full_disk(const std::string& dir, std::vector<std::string> args)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit small{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_IGN);
        if (::chdir((dir + "/out").c_str()) != 0 || !std::freopen((dir + "/script").c_str(), "r", stdin) ||
            !std::freopen((dir + "/err").c_str(), "w", stderr))
            ::_exit(126);
        exec_program(std::move(args));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A full disk leaves the view's old screenshot as it was, with one line for each that says why, and
// status 4; the interactive program's screenshot, checked at the start, is not there at all.
TEST(FullDisk, AScreenshotThatCannotBeWrittenLeavesTheOldOneWholeOrNone)
{
    const std::string dir = fresh_workdir("view_full_disk");
    fs::create_directories(dir + "/out");
    const std::string old_bytes = "an older picture";
    std::ofstream(dir + "/out/s.png", std::ios::binary) << old_bytes;
    std::ofstream(dir + "/script", std::ios::binary) << "screenshot s.png\n";
    EXPECT_EQ(run_on_a_full_disk(dir, {"view", "--design", "default", "--headless", "--screenshot", "s.png"}), 4);
    EXPECT_EQ(read_text_file(dir + "/out/s.png"), old_bytes);
    EXPECT_EQ(entries_of(dir + "/out"), std::vector<std::string>{"s.png"});
    const std::vector<std::string> said = lines_of(read_text_file(dir + "/err"));
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& line : said)
        EXPECT_EQ(line, "zovkcal: cannot write the screenshot s.png: File too large");

    fs::remove(dir + "/out/s.png");
    std::ofstream(dir + "/script", std::ios::binary | std::ios::trunc) << "  ";
    EXPECT_EQ(run_on_a_full_disk(dir, {"--headless", "--screenshot", "s.png"}), 4);
    EXPECT_EQ(entries_of(dir + "/out"), std::vector<std::string>{});
    EXPECT_NE(read_text_file(dir + "/err").find("zovkcal: screenshot not written: s.png: File too large"),
              std::string::npos)
        << read_text_file(dir + "/err");
}

// Started as nohup starts a program, with SIGHUP ignored, the program keeps it ignored: a hang-up
// during the moving picture does not end it, and SIGTERM afterwards still does.
TEST(Signals, ASignalTheProgramWasStartedWithIgnoredStaysIgnored)
{
    const std::string dir = fresh_workdir("nohup");
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
    RunningProgram program({"--headless", "--key-hold", "3600000", "--transcript", "transcript.txt"},
                           "qxNM25\nx99\nq", dir, dir);
    ::sigaction(SIGHUP, &previous, nullptr);
    ASSERT_TRUE(file_holds(dir + "/transcript.txt", "any key to stop", 30)) << program.err();
    program.signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(10), 128 + SIGTERM) << "ended by SIGHUP (129) or not at all (-1)";
}

}  // namespace
