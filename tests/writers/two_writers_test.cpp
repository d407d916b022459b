// Two programs at work on one designs file at once, as a designer has them with the program open in
// one terminal and `tune --save` in another: saves and deletions started at random offsets of each
// other, and a session that waits at the list while another program changes the file. No design is
// ever lost, and whatever is refused is said in one line. Each pairs test runs 200 pairs;
// ZOVK_WRITER_PAIRS=N runs N.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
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

#include "datafile/record_text.h"
#include "locodata/records.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The titles of the readable records, sorted, and the unread rest of the file.
struct FileHolds {
    std::vector<std::string> titles;
    std::string rest;
};

FileHolds holds(const std::string& path)
{
    const std::string text = read_text_file(path);
    const RecordScan scan = scan_records(text, static_cast<std::size_t>(-1));
    FileHolds found;
    for (const locodata& r : scan.records)
        found.titles.push_back(r.name);
    std::sort(found.titles.begin(), found.titles.end());
    found.rest = unread_rest(text, scan.rest);
    return found;
}

std::vector<std::string> sorted(std::vector<std::string> titles)
{
    std::sort(titles.begin(), titles.end());
    return titles;
}

// Keys of the design dialogue that change nothing and save the design: Y to "Any changes?", RETURN
// for every field, N to "Any more changes?", Y to saving, then the title and RETURN.
std::string save_unchanged_as(const std::string& title)
{
    return "Y" + std::string(30, '\r') + "NY" + title + "\r";
}

// Three designs that pass every check, so that tune finds one to save whichever is first.
const std::string three_designs = record("One", 7.9) + record("Two", 8) + record("Three", 8.1);
const std::string unreadable_tail = "Broken -1 8 43 21.9\n";

// One of the two programs: its arguments and keys, and what it must have said when it ends.
struct Writer {
    std::vector<std::string> args;
    std::string keys;
    // Its standard output must hold this (empty: anything).
    std::string says;
    // Its transcript, transcript.txt in the work directory, must hold this (empty: none asked).
    std::string draws = {};
};

const Writer dialogue_saves_dyak{{"--headless", "--transcript", "transcript.txt"}, "k2\nL" + save_unchanged_as("Dyak"), "",
                                     "saved as Dyak in zovkdat"};
const Writer deletion_of_two{{"--headless"}, "k2\nD1\nL", "deleted Two\n"};
Writer tune_saves(const std::string& title)
{
    // One evaluation at one cut-off: the save is what is tried here, and a short run meets the
    // other program's more often.
    return {{"tune", "--design", "1", "--vary", "af", "--max-evals", "1", "--cutoffs", "50", "--gears", "forward",
             "--save", title},
            "",
            "saved as " + title + " in zovkdat"};
}

struct PairCase {
    const char* what;
    std::string file;
    Writer first, second;
    std::vector<std::string> titles;   // the readable titles afterwards
    std::string rest;                  // the unread part afterwards
};

// Starts the two at a random offset of up to 40 ms of each other, either first, and checks the file
// they leave.
void run_pairs(const PairCase& c)
{
    const int pairs = runs_asked("ZOVK_WRITER_PAIRS", 200);
    const unsigned seed = std::random_device{}();
    std::cout << c.what << ": random seed " << seed << "\n";
    const std::string base = fresh_workdir("pairs");
    std::atomic<int> failed{0}, lost{0};
    in_parallel(pairs, [&](int i) {
        std::mt19937 random(seed + static_cast<unsigned>(i));
        const std::string dir = base + "/pair-" + std::to_string(i);
        SCOPED_TRACE(std::string(c.what) + ", pair " + std::to_string(i));
        fs::create_directories(dir + "/data");
        fs::create_directories(dir + "/first");
        fs::create_directories(dir + "/second");
        std::ofstream(dir + "/data/zovkdat", std::ios::binary) << c.file;
        const bool swapped = random() % 2 == 1;
        const Writer& early = swapped ? c.second : c.first;
        const Writer& late = swapped ? c.first : c.second;
        RunningProgram one(early.args, early.keys, dir + "/data", dir + (swapped ? "/second" : "/first"));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        RunningProgram other(late.args, late.keys, dir + "/data", dir + (swapped ? "/first" : "/second"));
        // Each check of this pair marks it failed: the test's own failure mark is shared by all pairs.
        bool ok = true;
        const auto check = [&ok](bool holds, const std::string& what) {
            if (!holds) {
                ADD_FAILURE() << what;
                ok = false;
            }
        };
        for (auto [program, writer] : {std::pair{&one, &early}, std::pair{&other, &late}}) {
            const int status = program->wait(60);
            const std::string out = program->out();
            check(status == 0 || status == 3, "status " + std::to_string(status) + ": " + program->err());
            check(out.find(writer->says) != std::string::npos, "no \"" + writer->says + "\" in: " + out);
            check(out.find("not deleted") == std::string::npos && out.find("not saved") == std::string::npos,
                  "refused: " + out);
        }
        const FileHolds left = holds(dir + "/data/zovkdat");
        if (left.titles != sorted(c.titles)) {
            check(false, "designs left: " + testing::PrintToString(left.titles));
            ++lost;
        }
        check(left.rest == c.rest, "the unread rest is now: " + left.rest);
        std::vector<std::string> beside = entries_of(dir + "/data");
        beside.erase(std::remove(beside.begin(), beside.end(), "transcript.txt"), beside.end());
        check(beside == std::vector<std::string>{"zovkdat"}, "beside it: " + testing::PrintToString(beside));
        for (const Writer* writer : {&c.first, &c.second})
            if (!writer->draws.empty())
                check(read_text_file(dir + "/data/transcript.txt").find(writer->draws) != std::string::npos,
                      "not drawn: " + writer->draws);
        if (!ok)
            ++failed;
        else
            fs::remove_all(dir);
    });
    std::cout << c.what << ": " << pairs << " pairs, a design lost in " << lost << "\n";
    EXPECT_EQ(failed, 0) << "of " << pairs << " pairs";
}

TEST(TwoWriters, ADialogueSaveBesideTuneSaveKeepsBoth)
{
    run_pairs({"dialogue save and tune --save", three_designs, dialogue_saves_dyak, tune_saves("Tuned"),
               {"One", "Two", "Three", "Dyak", "Tuned"}, ""});
}

TEST(TwoWriters, ADeletionBesideTuneSaveKeepsTheTunedDesign)
{
    run_pairs({"deletion and tune --save", three_designs, deletion_of_two, tune_saves("Tuned"),
               {"One", "Three", "Tuned"}, ""});
}

TEST(TwoWriters, ADeletionBesideADialogueSaveKeepsTheSavedDesign)
{
    run_pairs({"deletion and dialogue save", three_designs, deletion_of_two, dialogue_saves_dyak,
               {"One", "Three", "Dyak"}, ""});
}

TEST(TwoWriters, TwoSavesIntoAFileWithAnUnreadableTailKeepBothBeforeIt)
{
    run_pairs({"two saves before an unreadable tail", record("One", 7.9) + record("Two", 8) + unreadable_tail,
               tune_saves("First"), tune_saves("Second"), {"One", "Two", "First", "Second"}, unreadable_tail});
}

// The interactive program started with its keys held back, so that it waits at the list while
// another program changes the file; its standard output goes to stdout.txt in `dir`.
class WaitingSession {
public:
    explicit WaitingSession(const std::string& dir) : dir_(dir)
    {
        std::signal(SIGPIPE, SIG_IGN);   // a session that ended early fails the test, not the test program
        const std::string command = "cd '" + dir + "' && exec '" + ZOVKCAL_PATH + "' --headless > stdout.txt 2>&1";
        keys_ = ::popen(command.c_str(), "w");
        EXPECT_NE(keys_, nullptr);
    }
    ~WaitingSession()
    {
        if (keys_ != nullptr)
            ::pclose(keys_);
    }
    // Types `keys`, then waits until the console shows `shown`.
    bool type_and_wait_for(const std::string& keys, const std::string& shown)
    {
        std::fputs(keys.c_str(), keys_);
        std::fflush(keys_);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (read_text_file(dir_ + "/stdout.txt").find(shown) == std::string::npos) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Types the rest and waits for the end: the exit status.
    int finish(const std::string& keys)
    {
        std::fputs(keys.c_str(), keys_);
        const int status = ::pclose(keys_);
        keys_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return read_text_file(dir_ + "/stdout.txt"); }

private:
    std::string dir_;
    FILE* keys_ = nullptr;
};

// While the list is shown, another program saves a design or deletes one; the deletion typed then
// takes out the one record it names and keeps the rest as the file is now, or, when that record is
// no longer there once, is refused in one line and the file stays as the other program left it.
TEST(TwoWriters, ADeletionAfterAnotherProgramChangedTheFileKeepsItsChangesOrIsRefused)
{
    const struct {
        const char* what;
        std::vector<std::string> other;   // the other program's arguments
        std::string other_keys;
        std::vector<std::string> titles;  // afterwards
        bool refused;
    } cases[] = {
        {"tune --save meanwhile", tune_saves("Tuned").args, "", {"One", "Three", "Tuned"}, false},
        {"a dialogue save meanwhile", {"--headless"}, "k2\nL" + save_unchanged_as("Dyak"), {"One", "Three", "Dyak"}, false},
        {"the same design deleted meanwhile", {"--headless"}, "k2\nD1\nL", {"One", "Three"}, true},
        {"the same design saved again meanwhile", {"--headless"}, "k2\nL" + save_unchanged_as("Two"),
         {"One", "Two", "Three", "Two"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = fresh_workdir("waiting");
        std::ofstream(dir + "/zovkdat", std::ios::binary) << three_designs;
        WaitingSession session(dir);
        ASSERT_TRUE(session.type_and_wait_for("k", "select loco")) << session.out();
        const std::string other_out = dir + "/other";
        fs::create_directories(other_out);
        RunningProgram other(c.other, c.other_keys, dir, other_out);
        const int other_status = other.wait(60);
        EXPECT_TRUE(other_status == 0 || other_status == 3) << other.err();
        EXPECT_EQ(session.finish("2\nD1\nL"), 3);
        const std::string out = session.out();
        const std::string refusal = "zovkdat changed meanwhile, design not deleted\n";
        EXPECT_EQ(out.find(refusal) != std::string::npos, c.refused) << out;
        EXPECT_EQ(holds(dir + "/zovkdat").titles, sorted(c.titles));
        EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"other", "stdout.txt", "zovkdat"}));
    }
}

// A lock that another program holds refuses the save after 5 s in one line, instead of waiting for
// ever; the file is left as it was.
TEST(TwoWriters, ALockHeldForFiveSecondsRefusesTheSaveInOneLine)
{
    const std::string dir = fresh_workdir("locked");
    std::ofstream(dir + "/zovkdat", std::ios::binary) << three_designs;
    const int lock = ::open((dir + "/zovkdat.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const auto began = Clock::now();
    const ProgramRun run = run_command(tune_saves("Tuned").args, "", dir);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    ::close(lock);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zovkcal: design not saved: cannot write zovkdat (locked by another for 5 s)\n");
    EXPECT_GE(seconds, 5.0);
    EXPECT_LT(seconds, 20.0);
    EXPECT_EQ(read_text_file(dir + "/zovkdat"), three_designs);
}

}  // namespace
