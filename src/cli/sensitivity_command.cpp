// zovkcal sensitivity: which dimension moves which valve event. For each slide angle (by default
// the slide angles of 25 % and 75 % mean cut-off in both gears) and each solver dimension, the
// change of both ends' lead, port opening and cut-off and of the cut-off imbalance per unit change
// of the dimension, ranked by the effect on the imbalance.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "assistant/sensitivity.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

// Answers the subcommand in three stages: the options become a list of slide angles, the analysis
// turns the angles into rows, and one of three printers writes the rows. Registration binds the
// options to a shared SensitivityOptions, which the returned callback hands to run_sensitivity.
// There the angles are either taken from --angles or looked up from cut-off targets; the lookups
// are kept as sources, so that the text and JSON answers can say where an angle came from. A
// lookup or row that fails does not stop the answer, but it turns the exit status into failure.
struct SensitivityOptions {
    DesignOptions design;
    std::vector<double> angles;
    std::vector<double> cutoffs;
    std::string per = "unit";  // --per: the changes per unit of the dimension, or per 1 % of its value
    Format format = Format::text;
};

// In per cent, and used only when neither --angles nor --cutoffs is given.
const std::vector<double> default_targets = {25, 75};

std::string angle_source(const CutoffAngle& angle)
{
    return formatted("%g %% mean cut-off in %s gear", angle.target, gear_name(angle.gear));
}

// With --angles there are no sources, so the text starts at the line that names the unit of
// change. A target without a slide angle still gets its line, with the note that says why.
void print_text(const std::vector<CutoffAngle>& sources, const std::vector<SensitivityRow>& rows, bool percent)
{
    std::string out;
    for (const CutoffAngle& source : sources)
        out += source.slide_angle ? formatted("slide angle %.3f: %s\n", *source.slide_angle, angle_source(source).c_str())
                                  : angle_source(source) + ": no slide angle (" + source.note + ")\n";
    out += percent ? "change per 1 % change of the dimension (leads and ports in design units, cut-offs in %)\n"
                   : "change per unit change of the dimension (leads and ports in design units, cut-offs in %)\n";
    const TextTable table = sensitivity_table(rows);
    print_answer(out + table.render());
}

// The CSV is made from the rows alone, so a target that found no slide angle shows only in the
// error message and the exit status.
void print_csv(const std::vector<SensitivityRow>& rows) { print_answer(sensitivity_csv(rows)); }

void print_json(const std::vector<CutoffAngle>& sources, const std::vector<SensitivityRow>& rows,
                const LoadedDesign& loaded, bool percent)
{
    nlohmann::json answer = design_answer(loaded);
    // The rows arrive already scaled; this key tells the reader which scale the d_ figures have.
    answer["per"] = percent ? "percent" : "unit";
    answer["angles"] = nlohmann::json::array();
    for (const CutoffAngle& source : sources)
        answer["angles"].push_back({{"target", source.target},
                                    {"gear", gear_name(source.gear)},
                                    {"slide_angle", json_number(source.slide_angle)},
                                    {"note", source.note}});
    answer["rows"] = nlohmann::json::array();
    for (const SensitivityRow& row : rows) {
        nlohmann::json j{{"slide_angle", row.slide_angle}, {"dimension", row.dimension}, {"value", row.value},
                         {"step", row.step}};
        for (EventFigure figure : sensitivity_figures)
            j[std::string("d_") + figure_name(figure)] = json_number(row.of(figure));
        j["one_sided"] = row.one_sided;
        j["fails"] = row.fails;
        j["note"] = row.note;
        answer["rows"].push_back(j);
    }
    print_answer(json_text(answer));
}

int run_sensitivity(const SensitivityOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    // Given angles skip the cut-off lookup below, so without this refusal the --cutoffs values
    // would be ignored without a word.
    if (!options.angles.empty() && !options.cutoffs.empty())
        throw CommandError("sensitivity takes --angles or --cutoffs, not both");
    check_slide_angles(options.angles);
    check_cutoff_targets(options.cutoffs);

    std::vector<CutoffAngle> sources;
    // A copy, because the options are const and the angles looked up from cut-off targets are
    // appended here.
    std::vector<double> angles = options.angles;
    bool incomplete = false;
    if (angles.empty()) {
        sources = cutoff_angles(Design(loaded.record), options.cutoffs.empty() ? default_targets : options.cutoffs);
        for (const CutoffAngle& source : sources) {
            if (source.slide_angle) {
                angles.push_back(*source.slide_angle);
            } else {
                // The other targets are still analysed: if one of four lookups finds no angle, the
                // answer covers three angles and the command ends with failure.
                say_error(angle_source(source) + ": no slide angle (" + source.note + ")");
                incomplete = true;
            }
        }
    }
    const bool percent = options.per == "percent";
    std::vector<SensitivityRow> rows = sensitivity(Design(loaded.record), angles);
    // The analysis works per unit change and the rows are rescaled afterwards. For a dimension of
    // 20, 1 % is 0.2, so a change of 0.5 per unit becomes 0.1 per 1 %.
    if (percent) rows = per_percent(std::move(rows));
    switch (options.format) {
    case Format::text: print_text(sources, rows, percent); break;
    case Format::csv: print_csv(rows); break;
    case Format::json: print_json(sources, rows, loaded, percent); break;
    }
    // Checked after printing, so the rows that did work out reach the user even when the status is
    // failure.
    for (const SensitivityRow& row : rows)
        incomplete = incomplete || row.fails;
    return exit_code(incomplete ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_sensitivity_command(CLI::App& app)
{
    // The options added below keep references to these fields and fill them during parsing. The
    // callback's copy of the pointer keeps the fields alive, so the returned Command must be held
    // until parsing and running are over.
    auto options = std::make_shared<SensitivityOptions>();
    CLI::App* command = app.add_subcommand(
        "sensitivity", "Which dimension moves which event: the change of lead, port opening, cut-off and cut-off "
                       "imbalance per unit change of each dimension, ranked by the effect on the imbalance");
    add_design_options(*command, options->design);
    command->add_option("--angles", options->angles, "slide angles A,B,... in degrees")->delimiter(',');
    command->add_option("--cutoffs", options->cutoffs,
                        "the mean-cut-off slide angles of C,... per cent in both gears (default 25,75)")
        ->delimiter(',');
    // run_sensitivity compares only with "percent" and takes anything else as per unit; the check
    // here keeps a misspelt word from passing as the default.
    command
        ->add_option("--per", options->per,
                     "unit: the changes per unit change of each dimension (the default); percent: per 1 % of its value")
        ->check(CLI::IsMember({"unit", "percent"}));
    add_format_option(*command, options->format);
    return {command, [options] { return run_sensitivity(*options); }};
}
