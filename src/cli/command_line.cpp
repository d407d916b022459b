// Parsing the command line with CLI11: the interactive program's options, and the subcommands.
#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/angle_lists.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "platform/check.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

// Turns argc and argv into either the interactive program's options or an exit status.
// parse_command_line registers the program's own options and the table's subcommands on one CLI11
// app, parses, and then takes one path: a parse that stopped, a subcommand run at once, --help or
// --version, or the checks of the interactive options. Only the last path can return options; the
// others set status and return nothing. The usage line and the help text are built from the same
// subcommand table, and usage_error prints its line and hands back the status without ending the
// program.
std::string usage_line()
{
    return "usage: zovkcal [--headless [--key-hold MS]] [--screenshot FILE.png] [--transcript FILE] [--file PATH] | "
           "zovkcal " + subcommand_names() + " [OPTIONS] | --help | --version";
}

// The subcommands' lines of --help, each name in a column of 19 after two blanks.
std::string subcommand_help()
{
    std::string lines;
    // The format pads but does not cut: "sensitivity", 11 letters, gets 7 blanks and the
    // separating one, while a name of more than 18 would push its summary out of line.
    for (const Subcommand& subcommand : subcommands)
        lines += formatted("  %-18s %s\n", subcommand.name, subcommand.summary);
    return lines;
}

// The two %s take the usage line and the subcommand lines, in that order. Both strings are
// temporaries that live until the whole call has ended, so their c_str() pointers hold while the
// text is formatted. A literal per cent sign added to this text must be doubled.
void print_help()
{
    print_answer(formatted(
        "%s\n"
        "\n"
        "Design and analysis of the outside Joy valve gear of a steam locomotive. With no options the\n"
        "program starts on the text console and opens its graphics window.\n"
        "\n"
        "  --headless         the graphics screen lives in memory; every key, of the text and of the\n"
        "                     graphics screen, is read from standard input as raw bytes (0 and a\n"
        "                     scan code for an extended key, line feed as RETURN)\n"
        "  --key-hold MS      with --headless: a waiting key is reported only after MS milliseconds\n"
        "                     of delay since the last key was taken (default 1000, at least 1)\n"
        "  --screenshot FILE  writes the graphics screen to FILE as a PNG when the program ends\n"
        "  --transcript FILE  writes a line \"X Y C TEXT\" to FILE for every text drawn on the\n"
        "                     graphics screen\n"
        "  --file PATH        reads and writes the designs file PATH instead of zovkdat in the\n"
        "                     working directory\n"
        "  --help             shows this text\n"
        "  --version          shows the version\n"
        "\n"
        "Subcommands (each with --help; none needs a display):\n"
        "%s"
        "\n"
        "A subcommand takes at most 1,000,000 slide angles and cut-offs over all its lists and ranges.\n"
        "F12 saves the graphics screen as zovkshot-NNN.png in the working directory.\n"
        "Exit status: 0 normal end (also Q after a refused angle warning); 1 a fatal geometric\n"
        "failure, graphics that cannot start, or a subcommand's slide angle at which the gear fails;\n"
        "2 a bad command line, data file or design, too many angles, or not enough memory for them;\n"
        "3 standard input ended while the program waited for a key; 4 the transcript, the screenshot\n"
        "or standard output could not be written (before any other status).\n",
        usage_line().c_str(), subcommand_help().c_str()));
}

int usage_error(const std::string& what, const std::string& usage = usage_line())
{
    // CLI11's messages may end in a line break of their own.
    std::string line = what;
    // The usage line follows on the same line, and say_error would show a line break left here as
    // '?'.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    say_error(line + "; " + usage);
    return exit_code(ExitStatus::usage);
}

// The usage line of the subcommand the command line names, or the program's own.
std::string chosen_usage(const CLI::App& app)
{
    // CLI11 lists here the subcommands it met while parsing, also when the parse then failed, so a
    // bad option after "events" is answered with the usage of events.
    const auto chosen = app.get_subcommands();
    if (chosen.empty())
        return usage_line();
    const std::string name = chosen.front()->get_name();
    return "usage: zovkcal " + name + " [OPTIONS]; zovkcal " + name + " --help lists them";
}

// Accepts plain decimal digits from 0 to 3600000 and leaves value untouched when it returns false.
bool parse_milliseconds(const std::string& text, unsigned& value)
{
    // strtoul would skip leading blanks and take a sign, turning "-1" into a huge number, so the
    // first character must be a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    // strtoul sets errno on overflow but does not clear it, so an older error would otherwise be
    // read as one of this call.
    errno = 0;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
    // "12x" stops at the x and is refused, 3600000 passes and 3600001 does not. The upper bound
    // also makes the cast to unsigned lossless.
    if (errno != 0 || *end != '\0' || parsed > 3600000UL)
        return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

}  // namespace

// The order of the paths below is their precedence: --version beside a bad --key-hold still prints
// the version, because the hold is looked at later.
std::optional<InteractiveOptions> parse_command_line(int argc, char** argv, int& status)
{
    CLI::App app{"Outside Joy valve gear: design and analysis", "zovkcal"};
    // Takes away CLI11's own help flag, so that --help can be added below as a plain flag and
    // answered by print_help after the parse. Subcommands inherit the lack of one, which is why
    // each is given its own further down.
    app.set_help_flag();
    bool help = false, version = false;
    InteractiveOptions options;
    // Read as text, so that parse_milliseconds judges it and the error line can quote what was
    // typed.
    std::string key_hold;
    app.add_flag("--help", help);
    app.add_flag("--version", version);
    app.add_flag("--headless", options.headless);
    // The option pointers are kept for their count(), which tells an option given with an empty
    // value from one not given.
    CLI::Option* hold = app.add_option("--key-hold", key_hold);
    CLI::Option* screenshot = app.add_option("--screenshot", options.screenshot);
    CLI::Option* transcript = app.add_option("--transcript", options.transcript);
    CLI::Option* file = app.add_option("--file", options.data_file);
    app.require_subcommand(0, 1);

    status = exit_code(ExitStatus::ok);
    std::vector<Command> commands;
    for (const Subcommand& subcommand : subcommands) {
        commands.push_back(subcommand.add(app));
        // The help and usage texts use the table's name and the parser uses the registered one;
        // they must be the same word.
        check(commands.back().app->get_name() == subcommand.name, "a subcommand registers under its table's name");
        commands.back().app->set_help_flag("-h,--help", "shows the options of this subcommand");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& call) {
        // CallForHelp derives from ParseError and so has to be caught before it. With the
        // program's own help flag removed, it comes from a subcommand's --help. The text is caught
        // in streams so that it goes out through print_answer like other answers.
        std::ostringstream help_text, error_text;
        status = app.exit(call, help_text, error_text);
        print_answer(help_text.str());
        std::fputs(error_text.str().c_str(), stderr);
        status = standard_output_checked(status);
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        status = usage_error(error.what(), chosen_usage(app));
        return std::nullopt;
    } catch (const std::exception& error) {
        // CLI11 lets some exceptions of the standard library through: it reads the value given to
        // a flag with a negated name ("--x,!--no-x" given as --no-x=N) with std::stoll, whose
        // out_of_range for a number past 64 bits it does not catch.
        status = usage_error(std::string("a flag's value cannot be read (") + error.what() + ")", chosen_usage(app));
        return std::nullopt;
    }

    for (const Command& command : commands) {
        if (!command.app->parsed())
            continue;
        // Options typed before the subcommand's name belong to the program: "zovkcal --file X
        // events" ends here, while "zovkcal events --file X" does not.
        if (options.headless || hold->count() || screenshot->count() || transcript->count() || file->count() || help ||
            version) {
            status = usage_error("the interactive program's options do not go with a subcommand (a subcommand takes "
                                  "its own --file after its name)");
            return std::nullopt;
        }
        try {
            // Inside the try because it throws CommandError, and ahead of run() so that too long a
            // list is refused before work starts.
            check_listed_total(*command.app);
            status = command.run();
        } catch (const CommandError& error) {
            say_error(error.what());
            status = exit_code(ExitStatus::usage);
        } catch (const std::bad_alloc&) {
            // Sends out what was already printed before the message appears. The message is a
            // fixed text written directly, since say_error would have to build strings just when
            // memory has run out.
            std::fflush(stdout);
            std::fprintf(stderr, "zovkcal: not enough memory for what the command asks; ask for fewer slide angles "
                                 "or cut-offs\n");
            status = exit_code(ExitStatus::usage);
        }
        // Last, because output that could not be written outranks the status of the command.
        status = standard_output_checked(status);
        return std::nullopt;
    }
    if (help) {
        print_help();
        status = standard_output_checked(status);
        return std::nullopt;
    }
    if (version) {
        print_answer(formatted("zovkcal %s\n", ZOVK_VERSION));
        status = standard_output_checked(status);
        return std::nullopt;
    }
    // Without --key-hold the default of 1000 stays. "0" is a readable number and passes here, to
    // be refused below with its own reason.
    if (hold->count() && !parse_milliseconds(key_hold, options.key_hold_ms)) {
        status = usage_error("--key-hold needs whole milliseconds, not '" + key_hold + "'");
        return std::nullopt;
    }
    // With no hold every scripted key counts as typed ahead the moment it is read, and the first
    // field, which throws typed-ahead keys away, would take the whole script with it.
    if (hold->count() && options.key_hold_ms == 0) {
        status = usage_error("--key-hold must be at least 1 millisecond: with 0 every key counts as typed ahead and "
                             "the first field throws the rest of the keys away");
        return std::nullopt;
    }
    if (hold->count() && !options.headless) {
        status = usage_error("--key-hold goes only with --headless");
        return std::nullopt;
    }
    // An empty name means "none" in InteractiveOptions, so an option given with an empty value
    // would pass unnoticed as not given. The same holds for the two checks that follow.
    if (screenshot->count() && options.screenshot.empty()) {
        status = usage_error("--screenshot needs a file name");
        return std::nullopt;
    }
    if (transcript->count() && options.transcript.empty()) {
        status = usage_error("--transcript needs a file name");
        return std::nullopt;
    }
    if (file->count() && options.data_file.empty()) {
        status = usage_error("--file needs a file name");
        return std::nullopt;
    }
    return options;
}
