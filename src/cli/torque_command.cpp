// zovkcal torque: the torque round the turn at each notch, from each cylinder end's ideal card (or
// its card at speed) and the connecting rod's angle at every crank degree: each cylinder's torque
// and the engine's, its mean, least and greatest and where they fall, and with a wheel the tractive
// effort; with -o the torque curves drawn with the table.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/card_at_speed.h"
#include "analysis/indicator.h"
#include "analysis/torque.h"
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

// CLI11 writes the parsed values straight into these members, so one object has to live from the
// declaring of the options until run_torque reads it. The vectors stay empty when their option is
// not given, and run_torque reads that emptiness as "not asked for".
struct TorqueOptions {
    DesignOptions design;
    std::vector<double> angles, cutoffs;
    std::vector<std::string> gears;
    double exhaust_lap = 0;
    SteamOptions steam;
    SpeedOptions speed;
    std::string engine;
    // Optional, because a missing value has a meaning of its own: the offset may then come from
    // the engine file, while a plain 0 would read as an offset that was given.
    std::optional<double> valve_offset;
    int cylinders = 2;
    // Left unset when not given, since the default depends on the number of cylinders and is not
    // known until the whole line has been parsed.
    std::optional<double> phase;
    bool degrees = false;
    Format format = Format::text;
    std::string output;
    double png_dpi = 150;
};

// What the figures are in: torque in the pressure unit times the design unit cubed, said with the
// units' names when the card at speed knows them.
std::string units_line(const std::optional<SpeedPlan>& plan, std::optional<double> wheel)
{
    // Without a plan the general words stand in for the units, so the test for pounds below fails
    // and no unit of force is claimed.
    const std::string p = plan ? plan->pressure_unit : "pressure unit";
    const std::string l = plan ? plan->unit : "design unit";
    // psi times inches are pounds force.
    const bool pounds = p == "psi" && l == "in";
    // Pressure times length cubed is force times length: psi x in^3 = lbf/in^2 x in^3 = lbf in.
    // The tractive effort has one length fewer, as a torque divided by a radius, so psi x in^2
    // gives lbf.
    std::string line = "torque in " + p + " x " + l + "^3" + (pounds ? " (lbf in)" : "");
    if (wheel) line += ", tractive effort in " + p + " x " + l + "^2" + (pounds ? " (lbf)" : "");
    return line;
}

// Puts into one line everything the torques depend on besides the notch itself. The same string
// heads the text answer and goes to the drawn page, so the two agree.
std::string conditions_line(const SteamConditions& steam, const CylinderLayout& layout, double stroke,
                            std::optional<double> wheel, const std::optional<SpeedPlan>& plan)
{
    // Clearance is held as a fraction and shown in per cent: 0.08 prints as "8 %".
    std::string line = formatted("%d cylinders, each crank %g degrees behind the one before; bore %g, stroke %g; "
                                 "steam %g, back pressure %g (absolute); clearance %g %%",
                                 layout.count, layout.phase, steam.bore, stroke, steam.pressure, steam.back_pressure,
                                 steam.clearance * 100);
    if (wheel) line += formatted("; driving wheel %g", *wheel);
    // Just the first speed of the plan is named, so the plan must hold at least one; front() on an
    // empty list is undefined.
    if (plan)
        line += formatted("; the card at %g rpm: discharge %g, exponent %g, superheat %g K", plan->rpms.front(),
                          plan->conditions.discharge, plan->conditions.exponent, plan->conditions.superheat);
    else
        line += "; the ideal card";
    return line;
}

void print_text(const std::vector<TorqueNotch>& notches, const std::string& conditions, const std::string& units,
                std::optional<double> wheel, bool degrees)
{
    // The whole answer is gathered in one string and handed over once. The summary table is given
    // all the notches, including those that have no turn.
    std::string out = conditions + "\n" + units + "\n\n" + torque_table(notches, wheel.has_value()).render();
    if (degrees)
        for (const TorqueNotch& t : notches) {
            // A notch without a turn has no figures by the degree and gets no table of its own.
            // The lines below also read the notch's row unasked when there is no target, so a
            // notch with a turn must have its row as well.
            if (!t.turn) continue;
            // The c_str() pointers belong to temporaries that live to the end of this full
            // statement, long enough for the outer call. Storing either pointer in a variable
            // first would leave it dangling.
            out += formatted("\n%s gear, %s:\n", gear_name(t.notch.gear),
                             t.notch.target ? formatted("%g %% cut-off", *t.notch.target).c_str()
                                            : formatted("slide angle %.3f", t.notch.row->slide_angle).c_str());
            out += turn_table(*t.turn, wheel).render();
        }
    print_answer(out);
}

// Writes one of two layouts: a line for each notch, or with `degrees` the rows of each notch's
// turn table under other column names. The number of cylinders is passed in because the header
// needs it even when no notch has a turn to count them from.
void print_csv(const std::vector<TorqueNotch>& notches, std::optional<double> wheel, int cylinders, bool degrees)
{
    std::string out;
    if (!degrees) {
        out = csv_line(torque_csv_names());
        for (const TorqueNotch& t : notches)
            out += csv_line(torque_csv_fields(t));
    } else {
        // These three names must keep the order of the fields in `head` below, which are put in
        // front of each row.
        std::vector<std::string> names{"target", "gear", "slide_angle"};
        for (const std::string& name : turn_csv_names(cylinders))
            names.push_back(name);
        out = csv_line(names);
        for (const TorqueNotch& t : notches) {
            // Here such a notch leaves no line at all, whereas the summary layout above still
            // writes one for it.
            if (!t.turn) continue;
            const std::vector<std::string> head = {csv_number(t.notch.target), gear_name(t.notch.gear),
                                                   csv_number(t.notch.row->slide_angle)};
            // Each row is taken by value because the notch's three fields are inserted at its
            // front, so that every line can be read without the lines before it.
            for (std::vector<std::string> row : turn_csv_rows(*t.turn, wheel)) {
                row.insert(row.begin(), head.begin(), head.end());
                out += csv_line(row);
            }
        }
    }
    print_answer(out);
}

// There is no `degrees` argument: the JSON answer carries the values at every crank degree whether
// or not --degrees was given.
void print_json(const std::vector<TorqueNotch>& notches, const LoadedDesign& loaded, const SteamConditions& steam,
                const CylinderLayout& layout, std::optional<double> wheel, const std::optional<SpeedPlan>& plan,
                const std::string& units, double exhaust_lap)
{
    nlohmann::json answer = design_answer(loaded);
    answer["bore"] = steam.bore;
    answer["pressure"] = steam.pressure;
    answer["back_pressure"] = steam.back_pressure;
    answer["clearance"] = steam.clearance * 100;
    answer["wheel"] = json_number(wheel);
    answer["exhaust_lap"] = exhaust_lap;
    // The record's ab is half the stroke: an ab of 12 gives a stroke of 24.
    answer["stroke"] = 2 * loaded.record.ab;
    answer["cylinders"] = layout.count;
    answer["phase"] = layout.phase;
    answer["units"] = units;
    answer["rpm"] = json_number(plan ? std::optional(plan->rpms.front()) : std::nullopt);
    answer["rows"] = nlohmann::json::array();
    const std::vector<std::string> names = torque_csv_names();
    for (const TorqueNotch& t : notches) {
        // The fields of the CSV line are built here for the sake of the note, which is read from
        // the last of them further down.
        const std::vector<std::string> fields = torque_csv_fields(t);
        nlohmann::json j;
        j["target"] = json_number(t.notch.target);
        j["gear"] = gear_name(t.notch.gear);
        j["slide_angle"] = json_number(t.notch.row ? std::optional(t.notch.row->slide_angle) : std::nullopt);
        // A pointer saves copying the turn's long lists and serves as the test for a missing turn
        // in the lines below.
        const TorqueTurn* turn = t.turn ? &*t.turn : nullptr;
        // Reads one double of the turn through a pointer to member, giving null when there is no
        // turn, so the test need not be repeated for each such figure.
        const auto of = [&](double TorqueTurn::*m) {
            return json_number(turn ? std::optional(turn->*m) : std::nullopt);
        };
        j["rpm"] = json_number(t.rpm);
        j["mean_mep"] = json_number(turn ? t.mean_mep : std::nullopt);
        j["mean_torque"] = of(&TorqueTurn::mean);
        j["min_torque"] = of(&TorqueTurn::min);
        j["min_crank"] = turn ? nlohmann::json(turn->min_crank) : nlohmann::json(nullptr);
        j["max_torque"] = of(&TorqueTurn::max);
        j["max_crank"] = turn ? nlohmann::json(turn->max_crank) : nlohmann::json(nullptr);
        // The ratio and the two tractive efforts are optional within the turn itself, so they can
        // be null even where the torques are given.
        j["ratio"] = json_number(turn ? turn->ratio : std::nullopt);
        j["mean_tractive_effort"] = json_number(turn ? turn->mean_tractive_effort : std::nullopt);
        j["min_tractive_effort"] = json_number(turn ? turn->min_tractive_effort : std::nullopt);
        // Relies on the note being the last CSV field; a column added after it would end up here
        // in its place.
        j["note"] = fields.back();
        if (turn) {
            // Becomes a list of lists, one inner list for each cylinder in the turn's order.
            // Starting from an explicit array gives [] and not null if there were none.
            nlohmann::json cylinders = nlohmann::json::array();
            for (const auto& c : turn->cylinder)
                cylinders.push_back(c);
            j["rod_angle"] = turn->rod_angle;
            j["cylinder_torque"] = cylinders;
            j["engine_torque"] = turn->engine;
        } else {
            // The keys are written as null, not left out, so rows with and without a turn have the
            // same keys.
            j["rod_angle"] = j["cylinder_torque"] = j["engine_torque"] = nullptr;
        }
        answer["rows"].push_back(j);
    }
    print_answer(json_text(answer));
}

// Loads and checks everything first, then works out the notches and their torques, prints the
// answer and last of all draws the page. Bad options are thus refused before the analysis starts.
int run_torque(const TorqueOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    const SteamConditions steam = steam_conditions(options.steam);
    const std::optional<EngineData> engine = load_engine(options.engine);
    if (!std::isfinite(options.exhaust_lap)) throw CommandError("--exhaust-lap must be a finite number");
    if (!options.angles.empty() && !options.cutoffs.empty())
        throw CommandError("--angles and --cutoffs do not go together: the notches are slide angles or cut-offs");
    if (!options.angles.empty() && !options.gears.empty())
        throw CommandError("--gears goes with --cutoffs: a slide angle has its own gear");
    if (options.cylinders != 2 && options.cylinders != 3)
        throw CommandError(formatted("--cylinders must be 2 or 3, not %d", options.cylinders));
    // The finite test is needed for NaN, which compares false with both limits and would otherwise
    // pass. 0 and 360 are refused too, as they would put each crank in line with the one before.
    if (options.phase && (!std::isfinite(*options.phase) || *options.phase <= 0 || *options.phase >= 360))
        throw CommandError(formatted("--phase must be above 0 and below 360 degrees, not %g", *options.phase));
    check_slide_angles(options.angles);
    // With --angles the default targets stand here and pass through the check, but they are not
    // used for the notches.
    const std::vector<double>& targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;
    check_cutoff_targets(targets);
    const std::vector<Gear> gears = gears_named(options.gears);
    // A wheel given on the command line goes before the engine file's. This must be settled before
    // speed_plan, which is given the result, and the same value is used for the tractive effort
    // later.
    std::optional<double> wheel = options.steam.wheel;
    if (!wheel && engine) wheel = engine->driving_wheel;
    const std::optional<SpeedPlan> plan = speed_plan(options.speed, engine, wheel, steam.pressure, true);
    // Checked ahead of the calculation, so an unusable file name or resolution fails at once and
    // not after the answer has been worked out and printed.
    if (!options.output.empty()) {
        check_page_target(options.output, options.png_dpi);
        check_not_designs_file(options.output, loaded);
    }

    const CylinderLayout layout{options.cylinders, options.phase ? *options.phase : default_phase(options.cylinders)};
    // The gear as built, as `indicator` takes it: the valve offset given, or the engine file's.
    const Design design = design_as_built(loaded.record, options.valve_offset, engine);
    const locodata& record = loaded.record;
    const std::vector<IndicatorNotch> notches = options.angles.empty()
        ? indicator_at_cutoffs(design, targets, gears, steam, wheel, options.exhaust_lap)
        : indicator_at_angles(design, options.angles, steam, wheel, options.exhaust_lap);
    std::vector<TorqueNotch> turns;
    // The number of cards is checked before they are made, since the work grows with notches times
    // speeds.
    if (plan) check_card_count(notches.size(), *plan);
    if (plan) {
        // The cards are worked out from these same notches, and torque_at_speed is then given both
        // lists, so `notches` must not be reordered or thinned out between the two calls.
        const std::vector<NotchAtSpeeds> cards =
            notches_at_speeds(design, notches, steam, plan->conditions, plan->rpms, options.exhaust_lap, layout.count);
        turns = torque_at_speed(notches, cards, steam.bore, record.ab, record.cb, layout, wheel);
    } else {
        turns = torque_of_notches(notches, steam, record.ab, record.cb, layout, wheel);
    }
    const std::string units = units_line(plan, wheel);
    const std::string conditions = conditions_line(steam, layout, 2 * record.ab, wheel, plan);
    switch (options.format) {
    case Format::text: print_text(turns, conditions, units, wheel, options.degrees); break;
    case Format::csv: print_csv(turns, wheel, layout.count, options.degrees); break;
    case Format::json: print_json(turns, loaded, steam, layout, wheel, plan, units, options.exhaust_lap); break;
    }
    // The drawing comes after the printed answer, so if writing the page fails the figures have
    // already been given.
    if (!options.output.empty()) {
        ReportContent content = report_head(loaded);
        content.design_pages = false;
        content.torque = torque_section(turns, wheel, conditions, units);
        write_pages(content, options.output, options.png_dpi);
    }
    // The exit status is judged from the notches, not from the turns worked out of them.
    return notches_status(notches);
}

}  // namespace

Command add_torque_command(CLI::App& app)
{
    // Shared ownership, because the options are bound by reference and filled in after this
    // function has returned. The lambda returned at the end holds its own copy of the pointer,
    // which keeps the object alive until the command has run.
    auto options = std::make_shared<TorqueOptions>();
    CLI::App* command = app.add_subcommand(
        "torque",
        "The torque round the turn at each notch from each cylinder end's card and the connecting rod's "
        "angle at every crank degree: each cylinder's and the engine's, its least and where it falls, and "
        "the tractive effort");
    add_design_options(*command, options->design);
    command->add_option("--angles", options->angles, "the notches as slide angles A,B,... in degrees")
        ->delimiter(',')
        ->type_name("A,B,...");
    // The default list in the help is written by hand, so it has to be changed together with
    // default_cutoff_targets.
    command
        ->add_option("--cutoffs", options->cutoffs,
                     "the notches as target cut-offs C,... in per cent, at the mean-cut-off slide angle of each "
                     "(default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',')
        ->type_name("C,...");
    command->add_option("--gears", options->gears, "with --cutoffs: forward,backward (default both)")
        ->delimiter(',')
        ->type_name("GEAR,...");
    command
        ->add_option("--exhaust-lap", options->exhaust_lap,
                     "exhaust lap in design units for release and compression (default 0; negative for exhaust "
                     "clearance)")
        ->type_name("E");
    add_steam_options(*command, options->steam, true);
    command->add_option("--cylinders", options->cylinders, "2 or 3 cylinders (default 2)")->type_name("N");
    command
        ->add_option("--phase", options->phase,
                     "degrees each crank stands behind the one before (default 90 for 2 cylinders, 120 for 3)")
        ->type_name("DEG");
    add_engine_option(*command, options->engine);
    add_valve_offset_option(*command, options->valve_offset);
    add_speed_options(*command, options->speed, true);
    command->add_flag("--degrees", options->degrees,
                      "also the torque at every crank degree: each cylinder's, the engine's and the tractive effort");
    add_format_option(*command, options->format);
    command
        ->add_option("-o,--output", options->output,
                     "also draws the engine's torque round the turn at each notch, with the table, into FILE.pdf, "
                     "FILE.svg or FILE.png")
        ->type_name("FILE");
    command->add_option("--png-dpi", options->png_dpi, "resolution of a PNG drawing in dots per inch (default 150)");
    return {command, [options] { return run_torque(*options); }};
}
