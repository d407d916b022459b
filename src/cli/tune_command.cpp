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
#include "cli/save_title.h"
#include "locodata/datafile_access.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

struct TuneCommandOptions {
    DesignOptions design;
    std::vector<std::string> vary;
    std::vector<double> cutoffs;
    std::vector<std::string> gears;
    std::vector<std::string> bounds;
    bool keep_lead = false, no_keep_lead = false;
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

constexpr int most_evaluations = 100000;
// A starting value or bound beyond this many times the largest dimension held is refused: the
// optimiser cannot take steps on such a scale.
constexpr double largest_value_share = 1e6;

// The field a --vary name stands for, or why the tuner does not move it on this design.
const DimensionField& varied_field(const locodata& design, const std::string& name)
{
    if (name == "mn" && design.slide == -1)
        throw CommandError("--vary mn: on a curved slide mn is 0, as the design dialogue sets it, so it is not varied");
    if (name == "rs" && design.slide != -1)
        throw CommandError("--vary rs: the slide radius is used only on a curved slide, and this design's slide is "
                           "straight");
    const DimensionField* field = solver_dimension(design, name);
    if (!field)
        throw CommandError("--vary: '" + name + "' is not a dimension the tuner can move (one of " +
                           solver_dimension_names(design) + ")");
    return *field;
}

// The largest dimension of the design that the tuner holds, with its name: the scale against which
// a starting value or a bound too large to mean anything is refused.
std::pair<double, const char*> largest_held(const locodata& design, const std::vector<TuneVariable>& vary)
{
    std::pair<double, const char*> largest{0, ""};
    for (const DimensionField& field : solver_dimensions(design)) {
        bool varied = false;
        for (const TuneVariable& v : vary)
            varied = varied || v.field.member == field.member;
        if (!varied && std::fabs(design.*field.member) > largest.first)
            largest = {std::fabs(design.*field.member), field.name};
    }
    return largest;
}

// The tuner measures the sizes it may reach against a dimension it holds; with none held, or only
// ones of 0, there is no such scale, and the whole gear could grow or shrink without a cut-off
// changing, so the request is refused in words.
void check_scale_held(const locodata& design, const std::vector<TuneVariable>& vary,
                      const std::pair<double, const char*>& largest)
{
    if (largest.first > 0)
        return;
    if (vary.size() >= solver_dimensions(design).size())
        throw CommandError("--vary names every dimension the tuner can move (" + solver_dimension_names(design) +
                           "): the whole gear could then grow or shrink with no cut-off changing, and nothing is "
                           "left to size it by; leave at least one out");
    throw CommandError("--vary: every dimension left out of it is 0, so nothing is left to size the gear by; leave "
                       "out one that is not 0");
}

// A value the tuner can work with: finite and at most a million times the largest dimension held.
void check_magnitude(double value, const std::string& what, const std::pair<double, const char*>& largest)
{
    if (!std::isfinite(value) || std::fabs(value) > largest_value_share * largest.first)
        throw CommandError(formatted("%s: %g is beyond %g times the largest dimension the tuner holds (%s=%g)",
                                     what.c_str(), value, largest_value_share, largest.second, largest.first));
}

std::vector<TuneVariable> variables(const locodata& design, const TuneCommandOptions& options)
{
    if (design.slide == -1 && design.mn != 0)
        throw CommandError(formatted("the design has a curved slide with mn=%g, which the design dialogue sets to 0: "
                                     "tune it with --set mn=0",
                                     design.mn));
    std::vector<DimensionField> fields;
    if (options.vary.empty()) fields = default_tune_dimensions(design);
    for (const std::string& name : options.vary) {
        const DimensionField& field = varied_field(design, name);
        for (const DimensionField& f : fields)
            if (f.member == field.member) throw CommandError("--vary: " + name + " is named twice");
        fields.push_back(field);
    }
    std::vector<TuneVariable> vary;
    for (const DimensionField& field : fields) {
        const double value = design.*field.member;
        vary.push_back(
            {field, value - default_bound_share * std::fabs(value), value + default_bound_share * std::fabs(value)});
    }
    const std::pair<double, const char*> largest = largest_held(design, vary);
    check_scale_held(design, vary, largest);
    for (const TuneVariable& v : vary)
        check_magnitude(design.*v.field.member, formatted("--vary %s", v.field.name), largest);
    for (const std::string& bound : options.bounds) {
        const std::size_t equals = bound.find('='), colon = bound.find(':', equals == std::string::npos ? 0 : equals);
        double low = 0, high = 0;
        if (equals == std::string::npos || colon == std::string::npos ||
            !parse_number(bound.substr(equals + 1, colon - equals - 1), low) ||
            !parse_number(bound.substr(colon + 1), high))
            throw CommandError("--bounds needs NAME=LO:HI with finite numbers, not '" + bound + "'");
        const std::string name = bound.substr(0, equals);
        TuneVariable* variable = nullptr;
        for (TuneVariable& v : vary)
            if (name == v.field.name) variable = &v;
        if (!variable) throw CommandError("--bounds " + bound + ": " + name + " is not among the dimensions varied");
        check_magnitude(low, "--bounds " + bound, largest);
        check_magnitude(high, "--bounds " + bound, largest);
        const double value = design.*variable->field.member;
        if (!(low < high)) throw CommandError("--bounds " + bound + ": the lower bound must be below the upper");
        if (value < low || value > high)
            throw CommandError(
                formatted("--bounds %s does not hold the starting value %s=%g", bound.c_str(), name.c_str(), value));
        variable->low = low;
        variable->high = high;
    }
    for (const TuneVariable& v : vary)
        if (!(v.low < v.high))
            throw CommandError(formatted("--vary %s: the starting value is %g, so 20 %% either side leaves no room; "
                                         "give --bounds %s=LO:HI",
                                         v.field.name, design.*v.field.member, v.field.name));
    return vary;
}

// The title the saved design gets (cli/save_title.h).
void check_title(const std::string& title)
{
    if (title.empty()) throw CommandError("--save needs a title");
    if (const std::string refusal = title_refusal(title); !refusal.empty()) throw CommandError("--save: " + refusal);
}

// One line on standard error, rewritten after each evaluation, only when it is a terminal.
class Progress {
public:
    explicit Progress(int allowed) : shown_(::isatty(STDERR_FILENO) == 1), allowed_(allowed) {}
    ~Progress()
    {
        if (shown_ && width_ > 0) std::fprintf(stderr, "\r%*s\r", width_, "");
    }
    std::function<void(int, double)> callback()
    {
        if (!shown_) return {};
        return [this](int evaluations, double best) {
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

struct Saved {
    std::string file, title;  // the title as the file stores it
    std::size_t number = 0;  // the design's number in the list; 0 when the list will not offer it
    std::string compare;     // the command that compares it with the design it was tuned from
};

// A word of a command line as a POSIX shell reads it back: as it is when it holds only characters
// the shell takes literally, else in single quotes.
std::string shell_word(const std::string& word)
{
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
        return std::isalnum(c) || std::strchr("_-./=:,+%@", c) != nullptr;
    });
    if (plain)
        return word;
    std::string quoted = "'";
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
    line += loaded.number ? formatted(" --design %d", loaded.number) : std::string(" --design default");
    for (const std::string& change : options.changes)
        line += " --set " + shell_word(change);
    return line + formatted(" --with %zu", saved_number);
}

// "at its lower bound" or "at its upper bound" for a tuned value on a bound, else empty.
std::string bound_reached(double value, const TuneVariable& v)
{
    if (at_limit(value, v.low)) return "at its lower bound";
    if (at_limit(value, v.high)) return "at its upper bound";
    return "";
}

std::string dimension_table(const TuneResult& result, const std::vector<TuneVariable>& vary)
{
    TextTable table(
        {{"", "dimension"}, {"", "before"}, {"", "after"}, {"", "change"}, {"", "low"}, {"", "high"}, {"", "note"}});
    for (const TuneVariable& v : vary) {
        const double before = result.start.design.*v.field.member, after = result.tuned.design.*v.field.member;
        table.add_row({v.field.name, formatted("%.6f", before), formatted("%.6f", after),
                       formatted("%+.6f", after - before), formatted("%.6f", v.low), formatted("%.6f", v.high),
                       bound_reached(after, v)});
    }
    return table.render();
}

// Mid gear by its formula, degrees, or that the formula has none.
std::string mid_gear_text(const TuneFigures& f)
{
    return f.mid_gear ? formatted("%.3f degrees", shown_rounded(*f.mid_gear, 3)) : std::string("none");
}

// The imbalance summed over the rows that have one, and how many rows have none.
std::string imbalance_text(const TuneFigures& f)
{
    std::string text = formatted("%.3f %%", f.imbalance_sum);
    if (f.rows_missing > 0) text += formatted(" (%d of %zu rows without figures)", f.rows_missing, f.rows.size());
    return text;
}

void print_text(const TuneResult& result, const TuneSettings& settings, const LoadedDesign& loaded,
                const std::optional<Saved>& saved)
{
    const bool keep_lead = settings.keep_lead;
    std::string out = "design: " + shown_title(loaded.record.name) + " (" + shown_text(loaded.source()) + ")\n";
    out += dimension_table(result, settings.vary);
    out += formatted("objective: before %.6f, after %.6f (%s)\n", result.start.objective, result.tuned.objective,
                     keep_lead ? formatted("squared cut-off imbalances in %%, plus the squared lead changes, a change "
                                           "of 1 %% of the lead weighing as %g %% of cut-off",
                                           lead_weight_per_percent)
                                     .c_str()
                               : "squared cut-off imbalances in %; leads not kept");
    out +=
        "imbalance summed: before " + imbalance_text(result.start) + ", after " + imbalance_text(result.tuned) + "\n";
    out += "mid gear: before " + mid_gear_text(result.start) + ", after " + mid_gear_text(result.tuned) +
        (settings.free_mid_gear ? " (free)"
                                : formatted(" (held within %g degrees of %.3f)", mid_gear_tolerance,
                                            shown_rounded(result.tuned.mid_gear_held.value_or(0), 3))) +
        "\n";
    out += formatted("largest lead change: %.6f", result.tuned.largest_lead_change);
    if (keep_lead && !result.tuned.largest_lead_where.empty())
        out += formatted(" (%s: %.0f %% of its tolerance %.6g, %g %% of the starting lead or 1e-4 of the stroke)",
                         result.tuned.largest_lead_where.c_str(), 100 * result.tuned.largest_lead_share,
                         result.tuned.largest_lead_tolerance, 100 * settings.lead_tolerance_share);
    out += "\n";
    out += formatted("evaluations: %d (%s)\n", result.evaluations, result.stopped.c_str());
    out += "note: " + result.note + "\n";
    out += "cut-off before:\n" + cutoff_table(result.start.rows).render();
    out += "cut-off after:\n" + cutoff_table(result.tuned.rows).render();
    if (saved)
        out += "saved as " + shown_text(saved->title) + " in " + shown_text(saved->file) +
               (saved->number ? formatted(", design %zu", saved->number) : std::string()) + "\n";
    if (saved && !saved->compare.empty())
        out += "compare with: " + shown_text(saved->compare) + "\n";
    print_answer(out);
}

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
                const std::optional<Saved>& saved)
{
    // The head names the starting design; "before" and "after" hold both designs whole.
    nlohmann::json answer = design_answer(loaded);
    answer["varied"] = nlohmann::json::array();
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
    answer["mid_gear_held"] = settings.free_mid_gear || !result.tuned.mid_gear_held
                                  ? nlohmann::json()
                                  : nlohmann::json(*result.tuned.mid_gear_held);
    answer["found"] = result.found;
    answer["evaluations"] = result.evaluations;
    answer["stopped"] = result.stopped;
    answer["note"] = result.note;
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
    TuneSettings settings;
    settings.vary = variables(loaded.record, options);
    if (!options.cutoffs.empty()) settings.cutoffs = options.cutoffs;
    check_cutoff_targets(settings.cutoffs);
    settings.gears = gears_named(options.gears);
    if (options.no_keep_lead && (options.keep_lead || options.lead_tolerance_option->count()))
        throw CommandError(std::string("--no-keep-lead lets the leads go, so it does not go with ") +
                           (options.keep_lead ? "--keep-lead" : "--lead-tolerance"));
    settings.keep_lead = !options.no_keep_lead;
    if (options.lead_tolerance_option->count() &&
        !(std::isfinite(options.lead_tolerance) && options.lead_tolerance > 0 && options.lead_tolerance <= 100))
        throw CommandError(formatted("--lead-tolerance is a per cent of the starting lead above 0 and at most 100, not "
                                     "%g (a lead cannot be held exactly; --no-keep-lead lets the leads go)",
                                     options.lead_tolerance));
    settings.lead_tolerance_share = options.lead_tolerance / 100;
    settings.free_mid_gear = options.free_mid_gear;
    if (options.mid_gear_option->count()) {
        if (options.free_mid_gear)
            throw CommandError("--mid-gear holds mid gear, so it does not go with --free-mid-gear");
        if (!std::isfinite(options.mid_gear) || !(std::fabs(options.mid_gear) < 90))
            throw CommandError(formatted("--mid-gear is a slide angle in degrees below 90 either way, not %g",
                                         options.mid_gear));
        settings.mid_gear_held = options.mid_gear;
    }
    if (options.max_evals < 1 || options.max_evals > most_evaluations)
        throw CommandError(formatted("--max-evals must be from 1 to %d, not %d", most_evaluations, options.max_evals));
    settings.max_evals = options.max_evals;
    const bool save = options.save_option->count() > 0;
    if (save) check_title(options.save);

    TuneResult result;
    {
        Progress progress(settings.max_evals);
        settings.progress = progress.callback();
        try {
            result = tune(Design(loaded.record), settings);
        } catch (const TuneError& error) {
            throw CommandError(error.what());
        }
    }

    std::optional<Saved> saved;
    std::string not_saved;
    if (save) {
        const std::string file = data_file_named(options.design);
        if (!result.found) {
            not_saved = "design not saved: no design within the bounds passes every check";
        } else {
            locodata record = result.tuned.design;
            std::memset(record.name, 0, sizeof record.name);
            std::memcpy(record.name, options.save.data(), options.save.size());
            const AppendOutcome outcome = append_record_to_designs(file, record);
            if (outcome.saved)
                saved = Saved{file, stored_title(record), outcome.number,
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
