// zovkcal clearance: the gear on its engine. Over a whole revolution at every slide angle from full
// backward to full forward gear, the smallest clearance of each link from each wheel with its
// flange, the rail, the loading gauge, the frame, the slide bars and the crosshead in its plane,
// and from the other links whose planes it shares; where it occurs, and "clash" where they overlap.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/clearance.h"
#include "analysis/cutoff_solve.h"
#include "analysis/setting.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/engine_source.h"
#include "cli/engine_drawings.h"
#include "cli/figures_text.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

// Sweeps the gear over its whole reversing range and answers how near its links come to their
// surroundings. add_clearance_command binds the options to one shared ClearanceOptions and returns
// the action. That action, run_clearance, refuses bad options before it loads the design and the
// engine file, builds the layout, and computes one Clearances. The drawing, the printer for the
// chosen format and the exit status all read that one result, so they cannot disagree.
struct ClearanceOptions {
    DesignOptions design;
    std::string engine;
    std::vector<double> angles;
    double step = 1;
    std::optional<double> width;
    Format format = Format::text;
    DrawingOptions drawing;
};

// The ten names stand in the order of the ten cells print_csv writes; a column added to one has to
// be added to the other at the same place.
const char* const csv_header = "part,against,clearance,slide_angle,crank,x,y,other_x,other_y,clash\n";

// The number of angles is taken from the result, not worked out again from the range and the step,
// so it is the number the answer rests on.
std::string sweep_words(const Clearances& found, const FullGear& gear, double step)
{
    return formatted("slide angles %.3f (full backward) to %.3f (full forward) by %g, %zu of them, every crank "
                     "degree; link width %.4f",
                     gear.backward, gear.forward, step, found.slide_angles.size(), found.width);
}

// Gathers the whole answer in one string and prints it once. The point on the other body is left
// out here; the CSV and JSON answers carry it.
void print_text(const Clearances& found, const FullGear& gear, double step, const LoadedDesign& loaded,
                const std::string& engine_file)
{
    std::string out = "clearance: " + shown_title(loaded.record.name) + " (" + shown_text(loaded.source()) +
        "), engine " + shown_text(engine_file) + "\n";
    out += sweep_words(found, gear, step) + "\n";
    out += "x, y: the nearest point of the part in the sketch's frame (x from the cylinder towards the crank, y up "
           "from the line of stroke); crank 0 is the dead centre nearest the cylinder\n\n";
    // Eight columns for the eight cells each row adds below. The last has no heading, as its cell
    // is either the word clash or blank.
    TextTable table({{"", "part", true},
                     {"", "against", true},
                     {"", "clearance"},
                     {"slide", "angle"},
                     {"", "crank"},
                     {"", "x"},
                     {"", "y"},
                     {"", ""}});
    for (const ClearanceRow& row : found.rows)
        table.add_row({row.part, row.against, formatted("%.4f", row.clearance), formatted("%.3f", row.slide_angle),
                       formatted("%.0f", row.crank), formatted("%.4f", row.point.x), formatted("%.4f", row.point.y),
                       row.clash() ? "clash" : ""});
    // Without rows the table would be headings alone, so a sentence takes its place.
    if (found.rows.empty())
        out += "nothing in the engine file can meet the gear\n";
    else
        out += table.render();
    for (const SweepFailure& failure : found.failures)
        out += formatted("slide angle %.3f: ", failure.slide_angle) + failure.failure.text() + "\n";
    // There may be no nearest row, and then the closing line is left out. The word clash comes
    // from the row's own clash(), not from the clearance as rounded to four places.
    if (const auto nearest = found.nearest())
        out += formatted("\nnearest approach: %s to %s, %.4f%s at slide angle %.3f, crank %.0f\n",
                         nearest->part.c_str(), nearest->against.c_str(), nearest->clearance,
                         nearest->clash() ? " (clash)" : "", nearest->slide_angle, nearest->crank);
    print_answer(out);
}

// Only measured rows go out in this format. Slide angles that failed add no line; they show in the
// exit status instead.
void print_csv(const Clearances& found)
{
    std::string out = csv_header;
    for (const ClearanceRow& row : found.rows)
        out += csv_line({row.part, row.against, csv_number(row.clearance), csv_number(row.slide_angle),
                         csv_number(row.crank), csv_number(row.point.x), csv_number(row.point.y),
                         csv_number(row.other.x), csv_number(row.other.y), row.clash() ? "clash" : ""});
    print_answer(out);
}

// Adds the sweep to the fields design_answer gives for the design. "slide_angles" is a count, not
// a list of the angles.
void print_json(const Clearances& found, const FullGear& gear, double step, const LoadedDesign& loaded)
{
    nlohmann::json answer = design_answer(loaded);
    answer["full_backward"] = gear.backward;
    answer["full_forward"] = gear.forward;
    answer["step"] = step;
    answer["slide_angles"] = found.slide_angles.size();
    answer["link_width"] = found.width;
    answer["clash"] = found.any_clash();
    // Made an array before the loop, so that a sweep without rows gives [] and not a missing key;
    // "failures" below is set up the same way.
    answer["rows"] = nlohmann::json::array();
    // In nlohmann's initializer lists, pairs that each begin with a string make an object, while
    // {x, y} of two numbers makes an array; so "point" and "other" come out as [x, y].
    for (const ClearanceRow& row : found.rows)
        answer["rows"].push_back({{"part", row.part},
                                  {"against", row.against},
                                  {"clearance", row.clearance},
                                  {"slide_angle", row.slide_angle},
                                  {"crank", row.crank},
                                  {"point", {row.point.x, row.point.y}},
                                  {"other", {row.other.x, row.other.y}},
                                  {"clash", row.clash()}});
    answer["failures"] = nlohmann::json::array();
    for (const SweepFailure& failure : found.failures)
        answer["failures"].push_back({{"slide_angle", failure.slide_angle}, {"reason", failure.failure.text()}});
    print_answer(json_text(answer));
}

int run_clearance(const ClearanceOptions& options)
{
    if (options.engine.empty())
        throw CommandError("clearance needs --engine FILE: the wheels, rail and frame the gear must clear");
    // The test for a finite figure is needed because NaN compares false with both bounds and would
    // pass them. The lower bound keeps the sweep finite in practice: 60 degrees of range at 0.01
    // is already 6,000 steps.
    if (!std::isfinite(options.step) || options.step < 0.01 || options.step > 90)
        throw CommandError(formatted("--step is a slide angle step from 0.01 to 90 degrees, not %g", options.step));
    // No --width is not an error and leaves the choice to engine_layout. A width of exactly 0 is
    // accepted.
    if (options.width && (!std::isfinite(*options.width) || *options.width < 0))
        throw CommandError("--width is a link width of 0 or more");
    check_drawing_options(options.drawing);
    const LoadedDesign loaded = load_design(options.design);
    const EngineData engine = *load_engine(options.engine);
    // An empty string means no fault. This stands before engine_layout, so that the layout is
    // built only from an engine that passed.
    const std::string fault = engine_layout_fault(engine);
    if (!fault.empty()) throw CommandError(shown_text(options.engine) + ": " + fault);
    const Design design(loaded.record);
    // options.angles is empty unless --angles was given. The two angles found here are the ends of
    // the sweep and are also printed with the answer.
    const FullGear gear = full_gear_of(design, options.angles);
    const EngineLayout layout = engine_layout(engine, loaded.record, options.width);
    const std::vector<double> angles = sweep_slide_angles(gear.backward, gear.forward, options.step);
    const Clearances found = clearances(design, layout, angles);
    // The drawing comes in addition to the answer and is written first: if it throws, nothing has
    // been printed on standard output yet.
    if (!options.drawing.output.empty())
        write_engine_drawing(options.drawing, loaded, design, layout, angles, &found, gear.forward);
    switch (options.format) {
    case Format::text: print_text(found, gear, options.step, loaded, options.engine); break;
    case Format::csv: print_csv(found); break;
    case Format::json: print_json(found, gear, options.step, loaded); break;
    }
    // A clash and a slide angle that could not be worked out give the same failure status; the
    // answer has been printed in both cases.
    return exit_code(found.any_clash() || !found.failures.empty() ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_clearance_command(CLI::App& app)
{
    // CLI11 keeps references to these fields until the command line is parsed, and the action runs
    // after this function has returned. The copy of the pointer in the returned lambda keeps the
    // options alive that long; a local struct would be gone.
    auto options = std::make_shared<ClearanceOptions>();
    CLI::App* command = app.add_subcommand(
        "clearance",
        "The gear on its engine (--engine FILE): over a whole revolution at every slide angle from full "
        "backward to full forward gear, the smallest clearance of each link from the wheels, rail, "
        "frame, crosshead and the other links in its plane, where it occurs, and clash where they meet");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    // The delimiter lets one argument carry both angles, forward first: 25,-25 arrives as two
    // values.
    command
        ->add_option("--angles", options->angles,
                     "the slide angles of full forward and full backward gear (default: where the mean cut-off "
                     "is 75 %, as cutoff finds them)")
        ->delimiter(',')
        ->type_name("FORWARD,BACKWARD");
    command->add_option("--step", options->step,
                        "the slide angle's step from full backward to full forward gear, "
                        "degrees (default 1)");
    // Bound to an optional, so that a width not given stays apart from a width given as 0.
    command->add_option("--width", options->width,
                        "the width of a link's band, design units (default: the engine file's link_width, or ab/16)");
    add_format_option(*command, options->format);
    add_drawing_options(*command, options->drawing, "the clearance drawing at 1:1: FILE.pdf (tiled pages) or FILE.dxf");
    return {command, [options] { return run_clearance(*options); }};
}
