// zovkcal tune: moves the dimensions named by --vary, within their bounds, until front and back cut
// off alike at the chosen cut-offs in the chosen gears, keeping the leads; shows the dimensions,
// the objective and the cut-off table before and after, and with --save appends the tuned design
// to the data file.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "assistant/dimensions.h"
#include "assistant/tune.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/cutoff_json.h"
#include "cli/design_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "cli/tune_text.h"
#include "locodata/datafile_access.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

// Holds the parsed command line. The CLI::Option pointers stand beside values for which "not
// given" must be told from "given with the default": run_tune asks their count(), as the value
// alone cannot say.
struct TuneCommandOptions {
    DesignOptions design;
    std::vector<std::string> vary;
    std::vector<double> cutoffs;
    std::vector<std::string> gears;
    std::vector<std::string> bounds;
    bool keep_lead = false, no_keep_lead = false;
    // In per cent, while the settings hold a share: a share of 0.02 stands here as 2.
    double lead_tolerance = 100 * default_lead_tolerance_share;
    CLI::Option* lead_tolerance_option = nullptr;
    bool free_mid_gear = false;
    double mid_gear = 0;  // --mid-gear: the mid gear to hold, degrees
    CLI::Option* mid_gear_option = nullptr;
    int max_evals = 1000;
    std::string save;
    CLI::Option* save_option = nullptr;
    Format format = Format::text;
};

// One line on standard error, rewritten after each evaluation, only when it is a terminal.
class Progress {
public:
    // Asks once whether standard error is a terminal and keeps the answer, so writing and wiping
    // go by the same decision.
    explicit Progress(int allowed) : shown_(::isatty(STDERR_FILENO) == 1), allowed_(allowed) {}
    // Wipes the line by going back to its start, printing width_ spaces over it and going back
    // again. Nothing is printed if no evaluation was reported.
    ~Progress()
    {
        if (shown_ && width_ > 0) std::fprintf(stderr, "\r%*s\r", width_, "");
    }
    // Returns an empty function when nothing is to be shown, so the receiver must test it before
    // calling. Otherwise the function holds `this` and must not be called after the Progress
    // object is gone.
    std::function<void(int, double)> callback()
    {
        if (!shown_) return {};
        return [this](int evaluations, double best) {
            // fprintf counts the leading carriage return, which takes up no column, hence the 1
            // taken off: "tune: 5 of 1000 evaluations, best objective 0.0123 " returns 52 and
            // fills 51 columns. A failed write returns a negative number, and the destructor then
            // leaves the line alone.
            width_ = std::fprintf(stderr, "\rtune: %d of %d evaluations, best objective %.6g ", evaluations, allowed_,
                                  best) -
                1;
            std::fflush(stderr);
        };
    }

private:
    bool shown_;
    int allowed_;
    int width_ = 0;
};

// A word of a command line as a POSIX shell reads it back: as it is when it holds only characters
// the shell takes literally, else in single quotes.
std::string shell_word(const std::string& word)
{
    // An empty word is not plain, as it would vanish from the command line unless quoted. The
    // characters are taken as unsigned because isalnum is undefined for the negative values a
    // plain char can have.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
        return std::isalnum(c) || std::strchr("_-./=:,+%@", c) != nullptr;
    });
    if (plain)
        return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// "zovkcal compare --design 1 --with 6": the starting design and the saved one by record numbers
// (titles may repeat), with the starting design's file and --set changes as they were given.
std::string compare_command(const DesignOptions& options, const LoadedDesign& loaded, std::size_t saved_number)
{
    std::string line = "zovkcal compare";
    if (!options.file.empty())
        line += " --file " + shell_word(options.file);
    // Names the start in the way it was loaded: by its text, by its record number, or as the
    // default design when the number is 0.
    line += loaded.from_text ? " --design-text " + shell_word(options.text)
            : loaded.number  ? formatted(" --design %d", loaded.number)
                             : std::string(" --design default");
    for (const std::string& change : options.changes)
        line += " --set " + shell_word(change);
    // A start at record 1 of "my designs.dat" saved as record 6 gives: zovkcal compare --file 'my
    // designs.dat' --design 1 --with 6. The space in the file name is what brings in the quotes.
    return line + formatted(" --with %zu", saved_number);
}

void print_text(const TuneResult& result, const TuneSettings& settings, const LoadedDesign& loaded,
                const std::optional<TuneSaved>& saved)
{
    print_answer(tune_text(result, settings,
                           "design: " + shown_title(loaded.record.name) + " (" + shown_text(loaded.source()) + ")\n",
                           saved));
}

// Serves both "before" and "after", so the two objects have the same keys and can be compared one
// by one. A mid gear that was not found is written as null.
nlohmann::json figures_json(const TuneFigures& f)
{
    return {
        {"design", design_json(f.design)},
        {"objective", f.objective},
        {"lead_term", f.lead_term},
        {"imbalance_sum", f.imbalance_sum},
        {"rows_missing", f.rows_missing},
        {"largest_lead_change", f.largest_lead_change},
        {"mid_gear", f.mid_gear ? nlohmann::json(*f.mid_gear) : nlohmann::json()},
        {"checks", {{"dg_swing", f.dg_swing}, {"lever_swing", f.lever_swing}, {"slide_angle_75", f.slide_angle_75}}},
        {"passes", f.feasible()},
        {"cutoff", cutoff_json_rows(f.rows)}};
}

void print_json(const TuneResult& result, const TuneSettings& settings, const LoadedDesign& loaded,
                const std::optional<TuneSaved>& saved)
{
    // The head names the starting design; "before" and "after" hold both designs whole.
    nlohmann::json answer = design_answer(loaded);
    answer["varied"] = nlohmann::json::array();
    // The field's pointer to member picks the same dimension out of the starting and the tuned
    // record, so no dimension has to be named here.
    for (const TuneVariable& v : settings.vary)
        answer["varied"].push_back({{"dimension", v.field.name},
                                    {"before", result.start.design.*v.field.member},
                                    {"after", result.tuned.design.*v.field.member},
                                    {"low", v.low},
                                    {"high", v.high}});
    answer["before"] = figures_json(result.start);
    answer["after"] = figures_json(result.tuned);
    answer["keep_lead"] = settings.keep_lead;
    answer["lead_tolerance"] = 100 * settings.lead_tolerance_share;
    answer["free_mid_gear"] = settings.free_mid_gear;
    // Null when mid gear was free or when no held value is known. The second test also guards the
    // dereference below.
    answer["mid_gear_held"] = settings.free_mid_gear || !result.tuned.mid_gear_held
                                  ? nlohmann::json()
                                  : nlohmann::json(*result.tuned.mid_gear_held);
    answer["found"] = result.found;
    answer["evaluations"] = result.evaluations;
    answer["stopped"] = result.stopped;
    answer["note"] = result.note;
    // Null when no save was asked for and also when a save did not succeed; the reason for the
    // latter goes to standard error. Within it, a record number of 0 and an empty compare command
    // become null.
    answer["saved"] = saved
        ? nlohmann::json{{"file", saved->file},
                         {"title", saved->title},
                         {"number", saved->number ? nlohmann::json(saved->number) : nlohmann::json()},
                         {"compare", saved->compare.empty() ? nlohmann::json() : nlohmann::json(saved->compare)}}
        : nlohmann::json();
    print_answer(json_text(answer));
}

int run_tune(const TuneCommandOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    TuneChoices choices;
    choices.vary = options.vary;
    choices.gears = options.gears;
    choices.bounds = options.bounds;
    choices.cutoffs = options.cutoffs;
    choices.keep_lead = options.keep_lead;
    choices.no_keep_lead = options.no_keep_lead;
    // Passed on just when it was typed, so tune_settings can tell a chosen tolerance from the
    // default; --mid-gear is treated alike below.
    if (options.lead_tolerance_option->count()) choices.lead_tolerance = options.lead_tolerance;
    choices.free_mid_gear = options.free_mid_gear;
    if (options.mid_gear_option->count()) choices.mid_gear = options.mid_gear;
    choices.max_evals = options.max_evals;
    TuneSettings settings = tune_settings(loaded.record, choices);
    const bool save = options.save_option->count() > 0;
    // The title is checked before the search, so a bad one is refused before up to max_evals
    // evaluations are spent.
    if (save) check_tune_title(options.save);

    TuneResult result;
    {
        // The inner block ends the progress line's life before anything else is printed. When an
        // exception leaves the block, the destructor likewise wipes the line before the error can
        // be reported.
        Progress progress(settings.max_evals);
        // This function points into `progress`, so settings.progress must not be called once the
        // block has ended, although `settings` itself is still read for printing.
        settings.progress = progress.callback();
        try {
            result = tune(Design(loaded.record), settings);
        } catch (const TuneError& error) {
            throw CommandError(error.what());
        }
    }

    std::optional<TuneSaved> saved;
    std::string not_saved;
    if (save) {
        const std::string file = data_file_named(options.design);
        // A design that fails the checks is not appended: the data file is left as it was and the
        // reason is kept until the answer has been printed.
        if (!result.found) {
            not_saved = "design not saved: no design within the bounds passes every check";
        } else {
            locodata record = result.tuned.design;
            // Clears the starting design's name first, since the copy below adds no terminator:
            // "T2" over "LONGNAME" would otherwise read "T2NGNAME". The copy does not check the
            // length either, so the title must fit the field.
            std::memset(record.name, 0, sizeof record.name);
            std::memcpy(record.name, options.save.data(), options.save.size());
            const AppendOutcome outcome = append_record_to_designs(file, record);
            // A save can succeed without a record number (0); the compare command is then left
            // empty, as it would have no design to name.
            if (outcome.saved)
                saved = TuneSaved{file, stored_title(record), outcome.number,
                              outcome.number ? compare_command(options.design, loaded, outcome.number) : ""};
            else
                not_saved = why_not_saved(file, outcome);
        }
    }
    switch (options.format) {
    case Format::text: print_text(result, settings, loaded, saved); break;
    case Format::json: print_json(result, settings, loaded, saved); break;
    case Format::csv: break;
    }
    // Reported after the answer, so the tuned dimensions are shown even when they could not be
    // saved. With a design found, the failed save has to throw to turn success into an error;
    // without one the status below is already a failure, and a message is enough.
    if (!not_saved.empty()) {
        if (result.found)
            throw CommandError(not_saved);
        say_error(not_saved);
    }
    return exit_code(result.found ? ExitStatus::ok : ExitStatus::failure);
}

}  // namespace

Command add_tune_command(CLI::App& app)
{
    // Shared with the returned lambda, because the values are filled in after this function
    // returns.
    auto options = std::make_shared<TuneCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "tune",
        "Moves the dimensions named by --vary (or the default set), within bounds and the angle checks, so "
        "that front and back cut off alike at the chosen cut-offs, keeping the leads and mid gear");
    add_design_options(*command, options->design);
    command
        ->add_option("--vary", options->vary,
                     "NAME,...: the dimensions to move (default af,at,gh,mh,dg,fg,cd and, on a curved slide, rs)")
        ->delimiter(',');
    command->add_option("--cutoffs", options->cutoffs, "C,...: the cut-offs in per cent (default 25,50,75)")
        ->delimiter(',');
    command->add_option("--gears", options->gears, "forward,backward (default both)")->delimiter(',');
    command->add_option("--bounds", options->bounds,
                        "NAME=LO:HI: the range of a varied dimension (default 20 % either side of its value)");
    command->add_flag("--keep-lead", options->keep_lead, "keeps each end's lead near the start's (the default)");
    command->add_flag("--no-keep-lead", options->no_keep_lead,
                      "lets each end's lead go instead of keeping it near the start's");
    // The returned pointer has to be kept here, as for --mid-gear and --save: run_tune calls
    // count() on all three without testing them for null. The options belong to the CLI11 app,
    // which must therefore still exist when the command runs.
    options->lead_tolerance_option =
        command->add_option("--lead-tolerance", options->lead_tolerance,
                            "PCT: how far each end's lead may move, in per cent of the starting lead (default 2), or "
                            "1e-4 of the stroke where that is more");
    command->add_flag("--free-mid-gear", options->free_mid_gear,
                      "lets mid gear move (by default it is held within 0.05 degrees of the start's)");
    options->mid_gear_option =
        command->add_option("--mid-gear", options->mid_gear,
                            "W: holds mid gear within 0.05 degrees of W degrees (default: the start's)");
    command->add_option("--max-evals", options->max_evals,
                        "N: at most N evaluations of the design, gradient steps counted (default 1000)");
    options->save_option =
        command->add_option("--save", options->save, "TITLE: appends the tuned design to the data file under TITLE (one word of "
                                                        "the characters 0 to z, not all digits, not 'default')");
    add_format_option(*command, options->format, false);
    return {command, [options] { return run_tune(*options); }};
}
