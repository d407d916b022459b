// zovkcal indicator: the ideal indicator diagram of each cylinder end at each notch, from the same
// revolution and event searches as `zovkcal events`: mean effective pressure, work per stroke,
// ratio of expansion, the pressures at release and at the end of compression, and with --wheel the
// tractive effort; with -o the diagrams and the notching curve drawn.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/indicator.h"
#include "analysis/steam_properties.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/engine_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "cli/report_sections.h"
#include "cli/speed_options.h"
#include "cli/steam_options.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

// The units of the figures that are not pressures or shares: a pressure times a volume, and a
// pressure times an area, in whatever units the pressures and the design are given.
constexpr const char* indicator_work_unit = "pressure unit x design unit cubed";
constexpr const char* indicator_effort_unit = "pressure unit x design unit squared";

// Leaving both angles and cutoffs empty selects the default cut-off targets; giving both is
// refused in run_indicator, as is gears with angles. The optional fields keep "not given" apart
// from a figure of 0.
struct IndicatorOptions {
    DesignOptions design;
    std::string engine;
    std::optional<double> valve_offset;
    std::vector<double> angles, cutoffs;
    std::vector<std::string> gears;
    // May be negative, for exhaust clearance, so run_indicator checks only that it is finite.
    double exhaust_lap = 0;
    SteamOptions steam;
    SpeedOptions speed;
    Format format = Format::text;
    std::string output;   // the drawings' file; empty: none
    double png_dpi = 150;
};

// Used when no speed plan was made; with one, print_speed_csv takes its place, so a run prints one
// kind of CSV or the other and never mixes their columns.
void print_csv(const std::vector<IndicatorNotch>& notches) { print_answer(indicator_csv(notches)); }

// With the cards at speed the CSV is theirs: a row for each notch and speed.
void print_speed_csv(const std::vector<IndicatorNotch>& notches, const std::vector<NotchAtSpeeds>& cards,
                     const SpeedPlan& plan, const SpeedUnits& units)
{
    // The header goes in before the loop, so it is printed even when there are no rows. Then
    // cards[k] is read beside notches[k]: the two lists must be of the same length and in the same
    // order.
    std::string out = csv_line(speed_csv_names());
    for (std::size_t k = 0; k < notches.size(); ++k)
        for (const std::vector<std::string>& row : speed_csv_rows(notches[k], cards[k], plan.rpms, units))
            out += csv_line(row);
    print_answer(out);
}

// The cards at speed of one notch for its JSON row, by the CSV's names.
nlohmann::json speed_json(const IndicatorNotch& notch, const NotchAtSpeeds& at, const SpeedPlan& plan,
                          const SpeedUnits& units)
{
    // JSON keys come from the same list as the CSV header, so renaming or reordering a speed
    // column changes both outputs together.
    const std::vector<std::string> names = speed_csv_names();
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t s = 0; s < plan.rpms.size(); ++s) {
        nlohmann::json j;
        // A notch without cards still gets one entry for each speed, with a null card handed to
        // speed_figures. The list therefore always has as many entries as plan.rpms. When there
        // are cards, cards[s] belongs to rpms[s].
        const CardAtSpeed* card = at.cards.empty() ? nullptr : &at.cards[s];
        // figures[0] is stored under names[3], figures[1] under names[4] and so on. speed_figures
        // and speed_csv_names must keep the same order, and a change in the number of leading
        // notch columns has to be carried into the offset of 3.
        const std::vector<std::optional<double>> figures = speed_figures(notch, card, plan.rpms[s], units);
        // The names after the notch's own three, and before the note.
        for (std::size_t f = 0; f < figures.size(); ++f) j[names[f + 3]] = json_number(figures[f]);
        // The outline key is left out altogether for a notch without cards, so a reader of the
        // JSON has to test for it before using it.
        if (!at.cards.empty()) {
            nlohmann::json outline;
            // Inside this loop card means one end's card and hides the outer pointer of the same
            // name, which is for the whole notch.
            for (const auto& [end, card] : {std::pair{"front", &at.cards[s].front}, std::pair{"back", &at.cards[s].back}}) {
                nlohmann::json points = nlohmann::json::array();
                // As points is an array, the braces append a two-element array: a point at stroke
                // 0.5 and pressure 90 becomes [0.5, 90]. The points stay in the order of the
                // outline.
                for (const PvPoint& p : card->outline) points.push_back({p.stroke, p.pressure});
                outline[end] = points;
            }
            j["outline"] = outline;
        }
        list.push_back(j);
    }
    return list;
}

// cards must hold one entry for each notch whenever plan has a value; without a plan it is not
// read. The steam figures come from the checked SteamConditions rather than from the raw options.
void print_json(const std::vector<IndicatorNotch>& notches, const LoadedDesign& loaded, const SteamConditions& steam,
                const IndicatorOptions& options, const std::optional<SpeedPlan>& plan,
                const std::vector<NotchAtSpeeds>& cards, const SpeedUnits& units)
{
    nlohmann::json answer = design_answer(loaded);
    answer["bore"] = steam.bore;
    answer["pressure"] = steam.pressure;
    answer["back_pressure"] = steam.back_pressure;
    // steam_conditions stored the clearance as a fraction, so it is turned back into the per cent
    // the user typed: 0.08 is written as 8.
    answer["clearance"] = steam.clearance * 100;
    // Taken from units because that holds the wheel actually used, which may come from the engine
    // file; options.steam.wheel would be empty in that case.
    answer["wheel"] = json_number(units.wheel);
    answer["exhaust_lap"] = options.exhaust_lap;
    // The record holds half the stroke as ab: an ab of 12 gives a stroke of 24.
    answer["stroke"] = 2 * loaded.record.ab;
    answer["work_unit"] = indicator_work_unit;
    answer["tractive_effort_unit"] = indicator_effort_unit;
    // Set to an array before the loop so that a run with no notches gives an empty list and not a
    // missing key.
    answer["rows"] = nlohmann::json::array();
    for (const IndicatorNotch& notch : notches) {
        // row is null for a notch that has no diagram. Each figure below then passes through
        // json_number as an empty optional and the notch keeps its place in the list, so the keys
        // are the same for found and failed notches.
        const IndicatorRow* row = notch.row ? &*notch.row : nullptr;
        nlohmann::json j;
        j["target"] = json_number(notch.target);
        j["gear"] = gear_name(notch.gear);
        j["slide_angle"] = json_number(row ? std::optional(row->slide_angle) : std::nullopt);
        // With no row both ends are null pointers, yet the front and back objects are still
        // written, with empty figures and an empty note.
        for (const auto& [name, end] : {std::pair{"front", row ? &row->front : nullptr},
                                        std::pair{"back", row ? &row->back : nullptr}}) {
            // f indexes the names and indicator_figure alike, so the name table and that function
            // must agree on the order of the figures.
            for (int f = 0; f < indicator_figure_count; ++f)
                j[name][indicator_figure_names[f]] = json_number(end ? indicator_figure(*end, f) : std::nullopt);
            j[name]["note"] = end ? end->note : "";
        }
        j["mean_mep"] = json_number(row ? row->mean_mep : std::nullopt);
        j["tractive_effort"] = json_number(row ? row->tractive_effort : std::nullopt);
        // A notch with a row reports the row's note; one without falls back on the notch's own
        // note.
        j["note"] = row ? row->note : notch.note;
        // The address difference gives the notch's index in notches. It works only because the
        // loop variable is a reference into the vector; looping over copies would make the index
        // meaningless.
        if (plan) j["at_speed"] = speed_json(notch, cards[&notch - notches.data()], *plan, units);
        answer["rows"].push_back(j);
    }
    // These keys exist only when speeds were asked for. They give the conditions common to all the
    // cards, so they stand once at the top level instead of in each row.
    if (plan) {
        answer["unit"] = plan->unit;
        answer["pressure_unit"] = plan->pressure_unit;
        answer["port_length"] = plan->conditions.port_length;
        answer["discharge"] = plan->conditions.discharge;
        answer["exponent"] = plan->conditions.exponent;
        answer["superheat"] = plan->conditions.superheat;
        // The steam pressure is in the user's unit and is multiplied by pascals_per_unit for
        // steam_density. The text output makes the same call, so both show the same density.
        answer["steam_density"] = steam_density(steam.pressure * plan->conditions.pascals_per_unit,
                                                plan->conditions.superheat);
        answer["power_unit"] = power_unit(plan->unit);
        answer["steam_unit"] = steam_mass_unit(plan->unit);
        answer["speed_unit"] = road_speed_unit(plan->unit);
    }
    print_answer(json_text(answer));
}

// Options are checked first, then the notches are found, the answer printed and the drawings
// written, in that order. A failure while drawing therefore comes after the figures have already
// gone out.
int run_indicator(const IndicatorOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    const SteamConditions steam = steam_conditions(options.steam);
    const std::optional<EngineData> engine = load_engine(options.engine);
    if (!std::isfinite(options.exhaust_lap))
        throw CommandError("--exhaust-lap must be a finite number");
    if (!options.angles.empty() && !options.cutoffs.empty())
        throw CommandError("--angles and --cutoffs do not go together: the notches are slide angles or cut-offs");
    if (!options.angles.empty() && !options.gears.empty())
        throw CommandError("--gears goes with --cutoffs: a slide angle has its own gear");
    check_slide_angles(options.angles);
    // Also runs with --angles, where targets is the default list and is not used afterwards.
    const std::vector<double>& targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;
    check_cutoff_targets(targets);
    const std::vector<Gear> gears = gears_named(options.gears);
    // The wheel: --wheel, or the engine file's driving wheel.
    std::optional<double> wheel = options.steam.wheel;
    // --wheel wins over the engine file. The result goes to the speed plan, the indicator figures
    // and the drawings, so it must be settled before any of them.
    if (!wheel && engine) wheel = engine->driving_wheel;
    const std::optional<SpeedPlan> plan = speed_plan(options.speed, engine, wheel, steam.pressure, false);
    // Checked before the searches so that an unusable file name stops the command before any work
    // is done or any answer printed.
    if (!options.output.empty()) {
        check_page_target(options.output, options.png_dpi);
        check_not_designs_file(options.output, loaded);
    }

    const Design design = design_as_built(loaded.record, options.valve_offset, engine);
    // Gears are passed for cut-offs only, as a slide angle already settles its gear.
    const std::vector<IndicatorNotch> notches =
        options.angles.empty() ? indicator_at_cutoffs(design, targets, gears, steam, wheel, options.exhaust_lap)
                               : indicator_at_angles(design, options.angles, steam, wheel, options.exhaust_lap);
    std::vector<NotchAtSpeeds> cards;
    SpeedUnits units{plan ? plan->unit : "", wheel};
    // The count is checked once the notches are known but before any card is worked out. Without a
    // plan cards stays empty, and each later use of it in this function is guarded by plan or, in
    // print_json, by the plan passed along.
    if (plan) check_card_count(notches.size(), *plan);
    if (plan)
        cards = notches_at_speeds(design, notches, steam, plan->conditions, plan->rpms, options.exhaust_lap, 2);
    switch (options.format) {
    case Format::text: {
        std::string text = std::string(indicator_units_line) + "\n" + indicator_table(notches, wheel.has_value()).render();
        if (plan)
            text += formatted("\nThe card at speed: port length %g, discharge %g, exponent %g, steam %g %s absolute "
                              "with %g K of superheat (%.4g kg/m^3); 2 cylinders\n",
                              plan->conditions.port_length, plan->conditions.discharge, plan->conditions.exponent,
                              steam.pressure, plan->pressure_unit, plan->conditions.superheat,
                              steam_density(steam.pressure * plan->conditions.pascals_per_unit,
                                            plan->conditions.superheat)) +
                    speed_table(notches, cards, plan->rpms, units).render();
        print_answer(text);
        break;
    }
    case Format::csv:
        if (plan)
            print_speed_csv(notches, cards, *plan, units);
        else
            print_csv(notches);
        break;
    case Format::json: print_json(notches, loaded, steam, options, plan, cards, units); break;
    }
    if (!options.output.empty()) {
        // Starts from the common report head, switches off the design pages and fills in the
        // indicator section, plus the speed section when there is a plan. The same notches and
        // cards as in the printed answer are drawn, with nothing computed again.
        ReportContent content = report_head(loaded);
        content.design_pages = false;
        content.indicator = indicator_section(notches, steam, wheel);
        if (plan) content.speed = speed_section(notches, cards, plan->rpms, units);
        write_pages(content, options.output, options.png_dpi);
    }
    return notches_status(notches);
}

}  // namespace

// CLI11 keeps references to the option fields and fills them while parsing, after this function
// has returned. The options are therefore held by a shared pointer, which the returned lambda
// keeps alive until the command runs.
Command add_indicator_command(CLI::App& app)
{
    auto options = std::make_shared<IndicatorOptions>();
    CLI::App* command = app.add_subcommand(
        "indicator", "The ideal indicator diagram of each cylinder end at each notch from its valve events: mean "
                     "effective pressure, work per stroke, ratio of expansion, pressures at release and at the end "
                     "of compression, and the tractive effort");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    add_valve_offset_option(*command, options->valve_offset);
    // The delimiter splits a single argument, so --angles 10,20 gives two notches. The vector
    // stays empty when the option is absent, and run_indicator takes that to mean that cut-offs
    // are wanted.
    command->add_option("--angles", options->angles, "the notches as slide angles A,B,... in degrees")
        ->delimiter(',')
        ->type_name("A,B,...");
    command->add_option("--cutoffs", options->cutoffs,
                        "the notches as target cut-offs C,... in per cent, at the mean-cut-off slide angle of each "
                        "(default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',')
        ->type_name("C,...");
    command->add_option("--gears", options->gears, "with --cutoffs: forward,backward (default both)")
        ->delimiter(',')
        ->type_name("GEAR,...");
    command->add_option("--exhaust-lap", options->exhaust_lap,
                        "exhaust lap in design units for release and compression (default 0; negative for exhaust "
                        "clearance)")
        ->type_name("E");
    add_steam_options(*command, options->steam, true);
    add_speed_options(*command, options->speed, false);
    add_format_option(*command, options->format);
    command->add_option("-o,--output", options->output,
                        "also draws the diagrams of each gear and end and the notching curve, with the table, into "
                        "FILE.pdf, FILE.svg or FILE.png")
        ->type_name("FILE");
    command->add_option("--png-dpi", options->png_dpi, "resolution of a PNG drawing in dots per inch (default 150)");
    return {command, [options] { return run_indicator(*options); }};
}
