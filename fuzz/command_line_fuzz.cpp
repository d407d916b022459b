// Fuzz target for the command line, in process: argument vectors built from the options of every
// subcommand (as the command line itself lists them) with hostile values (huge, tiny, not finite,
// empty, lists and ranges out of shape, titles and names with terminal controls, bytes that are not
// UTF-8), run through the parser and the subcommand they name, in a scratch folder that holds the
// data files they read and the reports they write.
// Every run must end with one of the statuses of a subcommand; nothing that a terminal takes as a
// control may reach standard output or standard error; every line on standard error is the
// program's one-line "zovkcal: ..."; a JSON answer must parse; and no new file of a rewrite or a
// report may be left behind.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/control_bytes.h"
#include "cli/commands.h"

namespace {

// The argument vector of the run under way, for the report of a finding.
std::vector<std::string> current_args;

// The arguments of the run under way in C escapes, on the fuzzer's own standard error (the
// program's is caught while it runs).
void say_arguments(const char* what)
{
    std::string shown;
    for (const std::string& a : current_args) {
        shown += " '";
        for (char c : a) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 32 || byte >= 127 || c == '\\' || c == '\'') {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                shown += escape;
            } else {
                shown += c;
            }
        }
        shown += "'";
    }
    dprintf(STDERR_FILENO, "command_line_fuzz: %s; arguments:%s\n", what, shown.c_str());
}

void check(bool condition, const char* what)
{
    if (condition)
        return;
    say_arguments(what);
    std::abort();
}

// An exception that nothing caught names the arguments too.
[[noreturn]] void uncaught()
{
    say_arguments("an exception that the program does not catch");
    std::abort();
}

// One option of a subcommand, as the parser knows it.
struct OptionName {
    std::string name;   // "--angles", or "-o"
    bool takes_value;
};
struct CommandOptions {
    std::string name;   // empty: the program's own options, without a subcommand
    std::vector<OptionName> options;
};

std::vector<OptionName> options_of(const CLI::App& app)
{
    std::vector<OptionName> names;
    for (const CLI::Option* option : app.get_options()) {
        const bool takes_value = option->get_type_size_max() > 0;
        for (const std::string& name : option->get_lnames())
            names.push_back({"--" + name, takes_value});
        for (const std::string& name : option->get_snames())
            names.push_back({"-" + name, takes_value});
    }
    return names;
}

// The subcommands and options of the command line, read from the parser as the program builds it.
const std::vector<CommandOptions>& catalog()
{
    static const std::vector<CommandOptions> all = [] {
        CLI::App app;
        app.set_help_flag();
        app.add_flag("--help");
        app.add_flag("--version");
        app.add_flag("--headless");
        app.add_option("--key-hold");
        app.add_option("--screenshot");
        app.add_option("--transcript");
        app.add_option("--file");
        std::vector<CommandOptions> list{{"", options_of(app)}};
        for (const Subcommand& subcommand : subcommands) {
            const Command command = subcommand.add(app);
            list.push_back({command.app->get_name(), options_of(*command.app)});
        }
        return list;
    }();
    return all;
}

const char* const numbers[] = {
    "0", "-0", "1", "-1", "25", "-25", "75", "100", "100.0001", "99", "90", "1e-320", "1e-9", "3.5", ".125",
    "1e6", "1e200", "-1e200", "1e300", "1e308", "-1e308", "1e309", "nan", "-nan", "inf", "-inf", "0x1p3",
    "2147483648", "-2147483649", "18446744073709551616", "", " ", "1 ", "+5", "5e", "1,", ",", "1..2", "١",
};
const char* const names[] = {"slide", "ab", "cb", "fg", "af", "lap", "pw", "aq", "pn", "at", "dg", "gh",
                             "mh", "mn", "rs", "cd", "xy", "", "AB", "ab ", "gh\x1b"};
const char* const words[] = {
    "text", "csv", "json", "xml", "", "forward", "backward", "both", "default", "1", "2", "5", "0", "99",
    "Lynton_&_Barnstaple", "Main_line_0_8_0", "Bad\x1b[2J\x07\xc2\x9b\xff", "a\nb", "\r", "\x1b]0;owned\x07",
    "\x9b" "31m", "\xc2\x9b" "31m", "\xff\xfe", "%s%n%x", "--help", "-", "--", "=", "Tuned", "Tuned2",
    "12345", "ZZZZZZZZZZZZZZZZZZZZZ",
};
// Files in the scratch folder, and names that are no file or no regular one.
const char* const files[] = {"zovkdat", "examples", "torn", "hostile", "missing", ".", "", "zovkdat/x",
                             "/nonexistent/zovkdat", "/dev/null", "fifo", "\x1b[2J", "a\nb"};
const char* const outputs[] = {"page.pdf", "page.svg", "page.png", "PAGE.SVG", "page.txt", "page", ".pdf",
                               "missing_dir/page.pdf", "zovkdat", "page\x1b[2J.png", "", "/nonexistent/page.pdf"};

// A value of the fuzz data's choosing: from `table`, or bytes of the data itself (with no '/', so
// that nothing outside the scratch folder can be named, and no leading '.', which only the new
// files of the program begin with there).
template <std::size_t N>
std::string pick(FuzzedDataProvider& in, const char* const (&table)[N])
{
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
        std::string raw = in.ConsumeRandomLengthString(24);
        for (char& c : raw)
            if (c == '/')
                c = '_';
        if (!raw.empty() && raw.front() == '.')
            raw.insert(0, "_");
        return raw;
    }
    return table[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

std::string list_of(FuzzedDataProvider& in, bool names_too)
{
    std::string list;
    const int count = in.ConsumeIntegralInRange<int>(1, 4);
    for (int k = 0; k < count; ++k)
        list += (k > 0 ? "," : "") + (names_too ? pick(in, names) : pick(in, numbers));
    return list;
}

// A value for `option`, shaped as the option takes it, often out of that shape all the same.
std::string value_for(FuzzedDataProvider& in, const std::string& option)
{
    if (in.ConsumeIntegralInRange<int>(0, 9) == 0)
        return pick(in, words);
    if (option == "--set")
        return pick(in, names) + "=" + pick(in, numbers);
    if (option == "--bounds")
        return pick(in, names) + "=" + pick(in, numbers) + ":" + pick(in, numbers);
    if (option == "--range")
        return pick(in, numbers) + ":" + pick(in, numbers) + ":" + pick(in, numbers);
    if (option == "--vary")
        return list_of(in, true);
    if (option == "--angles" || option == "--cutoffs")
        return list_of(in, false);
    if (option == "--file")
        return pick(in, files);
    if (option == "-o" || option == "--output" || option == "--screenshot" || option == "--transcript")
        return pick(in, outputs);
    if (option == "--max-evals")
        return in.PickValueInArray({"0", "1", "2", "3", "-1", "1e3", "x", "2147483648"});
    if (option == "--png-dpi")
        return in.PickValueInArray({"72", "30", "29", "601", "nan", "-1", "1e308", "x"});
    if (option == "--format" || option == "--gears" || option == "--design" || option == "--save")
        return pick(in, words);
    return pick(in, numbers);
}

std::string read_all(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_all(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    check(file.good(), "cannot write a data file into the scratch folder");
}

// The scratch folder, made once and entered; in memory where there is a file system for it. It
// is removed when the fuzzer ends.
struct Scratch {
    std::string dir;
    std::string examples, torn, hostile;   // the data files' texts
    Scratch()
    {
        const char* base = std::getenv("ZOVK_FUZZ_DIR");
        if (base == nullptr)
            base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        dir = std::string(base) + "/zovk-cli-fuzz-XXXXXX";
        check(mkdtemp(dir.data()) != nullptr, "cannot make the scratch folder");
        check(chdir(dir.c_str()) == 0, "cannot enter the scratch folder");
        examples = read_all(ZOVK_EXAMPLE_DESIGNS);
        check(!examples.empty(), "cannot read the example designs");
        torn = examples.substr(0, examples.size() / 2);
        hostile = "Bad\x1b[2J\x07\xc2\x9b\xff\n" + examples.substr(examples.find('\n') + 1);
        check(mkfifo("fifo", 0600) == 0, "cannot make the FIFO");
        check(mkdir("zovkdat_dir", 0700) == 0, "cannot make a folder");
    }
    ~Scratch()
    {
        check(chdir("/") == 0, "cannot leave the scratch folder");
        remove_entries(true);
        rmdir(dir.c_str());
    }
    // The data files as they were, before every run.
    void reset() const
    {
        write_all(dir + "/zovkdat", examples);
        write_all(dir + "/examples", examples);
        write_all(dir + "/torn", torn);
        write_all(dir + "/hostile", hostile);
    }
    // Removes what a run made (reports, a data file that tune --save began); false when one of
    // them is a new file of a rewrite or of a report, which a run that has ended leaves nowhere.
    bool remove_entries(bool everything) const
    {
        static const std::set<std::string> fixed{"zovkdat", "examples", "torn", "hostile", "fifo", "zovkdat_dir"};
        bool none_left = true;
        DIR* d = opendir(dir.c_str());
        check(d != nullptr, "cannot list the scratch folder");
        std::vector<std::string> gone;
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // A report's new file is ".NAME.XXXXXX", a data file's "NAME.tmp-XXXXXX".
            const bool report_new = name.size() > 8 && name.front() == '.' && name[name.size() - 7] == '.';
            none_left = none_left && !report_new && name.find(".tmp-") == std::string::npos;
            if (everything || fixed.count(name) == 0)
                gone.push_back(name);
        }
        closedir(d);
        for (const std::string& name : gone)
            std::remove((dir + "/" + name).c_str());
        return none_left;
    }
};

Scratch& scratch()
{
    static Scratch place;
    return place;
}


// The program's standard output and error, caught in memory for one run. The fuzzer's own
// messages and the sanitizers' reports go to the descriptors, which stay as they are.
class Captured {
public:
    Captured()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_out_ = stdout;
        saved_err_ = stderr;
        stdout = open_memstream(&out_, &out_size_);
        stderr = open_memstream(&err_, &err_size_);
        check(stdout != nullptr && stderr != nullptr, "cannot catch the program's output");
    }
    ~Captured()
    {
        std::fclose(stdout);
        std::fclose(stderr);
        stdout = saved_out_;
        stderr = saved_err_;
        std::free(out_);
        std::free(err_);
    }
    std::string out() const
    {
        std::fflush(stdout);
        return {out_, out_size_};
    }
    std::string err() const
    {
        std::fflush(stderr);
        return {err_, err_size_};
    }

private:
    std::FILE* saved_out_ = nullptr;
    std::FILE* saved_err_ = nullptr;
    char* out_ = nullptr;
    char* err_ = nullptr;
    std::size_t out_size_ = 0, err_size_ = 0;
};

std::vector<std::string> arguments_from(FuzzedDataProvider& in)
{
    const std::vector<CommandOptions>& commands = catalog();
    const CommandOptions& command = commands[in.ConsumeIntegralInRange<std::size_t>(0, commands.size() - 1)];
    std::vector<std::string> args{"zovkcal"};
    if (!command.name.empty())
        args.push_back(command.name);
    const int count = in.ConsumeIntegralInRange<int>(0, 10);
    for (int k = 0; k < count && in.remaining_bytes() > 0; ++k) {
        const int kind = in.ConsumeIntegralInRange<int>(0, 11);
        if (kind <= 7 && !command.options.empty()) {
            // An option of this subcommand, its value apart or after '='.
            const OptionName& option =
                command.options[in.ConsumeIntegralInRange<std::size_t>(0, command.options.size() - 1)];
            if (!option.takes_value || kind == 7) {
                args.push_back(option.name);
            } else if (kind == 6 && option.name.rfind("--", 0) == 0) {
                args.push_back(option.name + "=" + value_for(in, option.name));
            } else {
                args.push_back(option.name);
                args.push_back(value_for(in, option.name));
            }
        } else if (kind <= 9) {
            args.push_back(pick(in, numbers));   // a cut-off target, or a stray value
        } else if (kind == 10) {
            // An option of another subcommand, out of its place.
            const CommandOptions& other = commands[in.ConsumeIntegralInRange<std::size_t>(0, commands.size() - 1)];
            if (!other.options.empty())
                args.push_back(other.options[in.ConsumeIntegralInRange<std::size_t>(0, other.options.size() - 1)].name);
        } else {
            args.push_back(pick(in, words));
        }
    }
    // Tuning is bounded here by its evaluations, so that one run takes a moment and not minutes.
    bool has_max_evals = false;
    for (const std::string& a : args)
        has_max_evals = has_max_evals || a.rfind("--max-evals", 0) == 0;
    if (command.name == "tune" && !has_max_evals)
        args.insert(args.end(), {"--max-evals", "3"});
    // So too the work that grows with an option: the tolerance bands' samples (2,000 by default, of
    // `tolerance` and of `report --tolerance`), the clearance sweep's step, the speeds of the card at
    // speed. Their values are pinned to small ones, and the samples given where they are not.
    const std::pair<std::string, std::string> bounded[] = {
        {"--samples", "4"}, {"--step", "5"}, {"--rpm", "100"}, {"--speed", "20"}};
    bool has_samples = false, bands = command.name == "tolerance";
    for (std::size_t i = 0; i < args.size(); ++i) {
        bands = bands || args[i] == "--tolerance" || args[i].rfind("--tolerance=", 0) == 0;
        for (const auto& [name, value] : bounded) {
            if (args[i] == name && i + 1 < args.size())
                args[i + 1] = value;
            else if (args[i].rfind(name + "=", 0) == 0)
                args[i] = name + "=" + value;
            else
                continue;
            has_samples = has_samples || name == "--samples";
        }
    }
    if (bands && !has_samples) args.insert(args.end(), {"--samples", "4"});
    return args;
}

bool asks_for_json(const std::vector<std::string>& args)
{
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h")
            return false;
        if (args[i] == "--format=json" || (args[i] == "--format" && i + 1 < args.size() && args[i + 1] == "json"))
            json = true;
    }
    return json;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Scratch& place = scratch();
    place.reset();
    FuzzedDataProvider in(data, size);
    std::vector<std::string> args = arguments_from(in);
    current_args = args;
    std::set_terminate(uncaught);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int status = -1;
    std::string out, err;
    bool interactive = false;
    {
        const Captured captured;
        interactive = parse_command_line(static_cast<int>(args.size()), argv.data(), status).has_value();
        out = captured.out();
        err = captured.err();
    }
    check(status >= 0 && status <= 4 && status != 3, "a status that no subcommand gives");
    check(!interactive || status == 0, "the interactive program's options with a failed status");
    check(control_at(out, false) == std::string::npos, "a control byte on standard output");
    // A progress line on a terminal rewrites itself with carriage returns.
    check(control_at(err, isatty(STDERR_FILENO) == 1) == std::string::npos, "a control byte on standard error");
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        check(line.rfind("zovkcal: ", 0) == 0 || line.find("\rtune: ") != std::string::npos,
              "a line on standard error that is not the program's one-line message");
    check(status != 2 || !err.empty(), "a refusal without a word");
    if ((status == 0 || status == 1) && asks_for_json(args) && !out.empty())
        check(nlohmann::json::accept(out), "a JSON answer that does not parse");
    check(place.remove_entries(false), "a new file of a rewrite or a report left behind");
    return 0;
}
