// zovkcal setting: the valve-setting sheet an erector works from (the valve's marks at full
// forward, mid and full backward gear, the crosshead's trammel table at each target cut-off, the
// gear's own check and the steps in order), and with --measured the fit of what was measured on the
// engine: the valve offset and the as-built deviations that explain it, and what to change.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/setting.h"
#include "assistant/lead_difference.h"
#include "assistant/valve_fit.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/engine_source.h"
#include "cli/events_json.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "cli/report_sections.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

// Turns the command's options into a setting sheet and, when measurements are given, into a fit of
// them. run_setting checks the options, builds the design as built, computes the sheet and takes
// the two full-gear slide angles from its first and last rows; the lead-difference analysis and
// the fit both work at these angles. The fit travels with its inputs in an optional Measured, and
// each printer leaves out its fit part when that is empty. fit_lines words the fit once for both
// the text and the JSON answer. Failures in a gear or in the fit are printed as notes or empty
// values and also decide the exit status.
struct SettingOptions {
    DesignOptions design;
    std::string engine;
    // Left empty when the option is not given, which design_as_built can tell apart from a given
    // offset of 0.
    std::optional<double> valve_offset;
    // Either empty or exactly two values, full forward before full backward; run_setting refuses
    // other counts.
    std::vector<double> angles;
    std::vector<double> cutoffs;
    std::vector<std::string> measured;
    // Optional so that run_setting can refuse an accuracy given without measurements, and
    // accuracy_of can tell when to choose a default.
    std::optional<double> accuracy;
    Format format = Format::text;
};

// The measured marks, with what each fit makes of them.
struct Measured {
    // In the order given on the command line. The predictions of the fit are read by the same
    // index, so the order must not change after the fit.
    std::vector<Measurement> measurements;
    double accuracy = 0;
    // The names of the dimensions the fit may try beside the valve offset; what became of each is
    // in fit.candidates.
    std::vector<std::string> candidates;
    ValveFit fit;
};

// The sign becomes a word and the figure is printed without it: -0.05 gives "0.050 short", or
// "0.050 low" for the dimension "at". A deviation of exactly 0 reads as long or high.
std::string length_words(const std::string& dimension, double deviation)
{
    if (dimension == "at") return formatted("at %.3f %s", std::fabs(deviation), deviation < 0 ? "low" : "high");
    return formatted("%s %.3f %s", dimension.c_str(), std::fabs(deviation), deviation < 0 ? "short" : "long");
}

// "0.012 towards the front (away from the crank)": the valve's move to make, + towards the crank.
std::string move_words(double move)
{
    return formatted("%.3f towards the %s", std::fabs(move),
                     move < 0 ? "front (away from the crank)" : "back (towards the crank)");
}

// The order is fixed: the offset alone, each candidate, the change to make, then how well that
// change explains the measurements. A failed fit contributes its note instead of figures, since
// its numbers mean nothing.
std::vector<std::string> fit_lines(const Measured& m)
{
    const ValveFit& fit = m.fit;
    std::vector<std::string> lines;
    const FitCause& alone = fit.offset_alone;
    if (alone.failed) {
        lines.push_back("the valve offset alone: no fit (" + alone.note + ")");
    } else {
        lines.push_back(formatted("the valve offset alone: %.4f (rms of what is left %.4f, %s the accuracy %.4f)",
                                  alone.valve_offset, alone.rms, alone.within ? "within" : "beyond", m.accuracy));
    }
    for (const FitCause& c : fit.candidates) {
        if (c.failed) {
            lines.push_back("with " + c.dimension + ": no fit (" + c.note + ")");
            continue;
        }
        lines.push_back(formatted("with %s: valve offset %.4f and %s %+.4f (rms %.4f, %s the accuracy)",
                                  c.dimension.c_str(), c.valve_offset, c.dimension.c_str(), c.deviation, c.rms,
                                  c.within ? "within" : "beyond"));
    }
    // Without a chosen fit there is neither a move nor a verdict to word, so the list ends here.
    if (fit.chosen.failed) {
        lines.push_back("no change can be worked out: the gear fails on the way");
        return lines;
    }
    // The fitted offset says where the valve sits, so the cure is the opposite move: an offset of
    // 0.012 gives a move of -0.012, worded as 0.012 towards the front.
    const double move = -fit.chosen.valve_offset;
    // Compared as printed, not as numbers, so that nobody is told to move the valve by 0.000: an
    // offset of 0.0004 prints as 0.000 and leaves the valve alone, while 0.0006 prints as 0.001
    // and asks for a move.
    std::string change = formatted("%.3f", std::fabs(move)) == formatted("%.3f", 0.0)
        ? std::string("change: leave the valve where it is on its spindle")
        : "change: set the valve " + move_words(move) + " on its spindle";
    // The end with the larger difference speaks for both, with its sign kept: -0.030 at the front
    // and 0.020 at the back give -0.030, and a tie gives the back's. With a figure for one end
    // only, that one is used; with none, the value stays empty and the sentence below does without
    // a number.
    const std::optional<double> remaining = fit.front_remaining && fit.back_remaining
        ? std::optional(std::fabs(*fit.front_remaining) > std::fabs(*fit.back_remaining) ? *fit.front_remaining
                                                                                         : *fit.back_remaining)
        : (fit.front_remaining ? fit.front_remaining : fit.back_remaining);
    // Other dimensions are brought in only when the offset alone misses the accuracy; otherwise
    // the move is the whole advice.
    if (!alone.within && !fit.candidates.empty()) {
        std::string causes;
        for (const FitCause& c : fit.candidates) {
            // The first candidate is named even when it is beyond the accuracy, the others only
            // when they are within it, and a failed one is left out. The test for the first
            // compares addresses, so the loop must go over references and not copies.
            if (c.failed || !(c.within || &c == &fit.candidates.front())) continue;
            causes += (causes.empty() ? "" : ", or ") + length_words(c.dimension, c.deviation);
        }
        if (remaining)
            change += formatted("; the remaining difference between the gears, %.3f beyond the design's, would be ",
                                *remaining) +
                causes;
        else
            change += "; what the valve does not explain would be " + causes;
    }
    lines.push_back(change);
    // The verdict has three forms: nothing fits and the change above is merely the closest, the
    // offset alone is enough, or the offset needs a dimension beside it. An empty dimension in the
    // chosen fit stands for the offset alone.
    if (!fit.explained)
        lines.push_back(formatted("no such change fits within the accuracy %.4f: the closest is given", m.accuracy));
    else if (fit.chosen.dimension.empty())
        lines.push_back("the valve offset alone explains the measurements within the accuracy");
    else
        lines.push_back("the valve offset with " + fit.chosen.dimension +
                        " explains the measurements within the accuracy; from the leads alone the candidates "
                        "within it cannot be told apart");
    return lines;
}

// The design passed in is the one as built, which the table of events after the change needs; the
// loaded design serves only for the heading.
void print_text(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest, const LoadedDesign& loaded,
                const std::optional<Measured>& measured, const Design& design)
{
    std::string out = "valve setting: " + shown_title(loaded.record.name) + " (" + shown_text(loaded.source()) + ")\n";
    out += setting_text(sheet, strongest);
    if (measured) {
        out += "\nmeasured, beside what the valve offset alone makes of it:\n";
        for (std::size_t k = 0; k < measured->measurements.size(); ++k) {
            const Measurement& m = measured->measurements[k];
            out += formatted("  %s %.4f", measured_names[static_cast<std::size_t>(m.figure)], m.value);
            // The predictions stand in the order of the measurements, one for each, hence the
            // shared index. They are left out when the fit failed or gave none.
            if (!measured->fit.offset_alone.failed && !measured->fit.offset_alone.predicted.empty())
                out += formatted(" (fit %.4f)", measured->fit.offset_alone.predicted[k]);
            out += "\n";
        }
        for (const std::string& line : fit_lines(*measured))
            out += line + "\n";
        // The results after the change have meaning only when a fit was chosen.
        if (!measured->fit.chosen.failed) {
            out += "\nthe events predicted after the change:\n";
            out += events_table({measured->fit.forward_after, measured->fit.backward_after}, design).render();
        }
    }
    print_answer(out);
}

// One figure of the sheet's CSV, as setting_csv writes them.
std::string csv_row(const char* table, const std::string& gear, std::optional<double> target,
                    std::optional<double> angle, const std::string& end, const std::string& what,
                    std::optional<double> value, const std::string& note = "")
{
    return setting_csv_row(table, gear, target, angle, end, what, value, note);
}

// The fit's rows are appended to the sheet's own CSV in the same columns, told apart by the table
// names "fit" and "after". Figures that could not be worked out stay empty while their rows
// remain, so a reader finds the fit rows at the same places either way.
void print_csv(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest,
               const std::optional<Measured>& measured)
{
    std::string out = setting_csv(sheet, strongest);
    if (measured) {
        // Appends two rows for the offset alone, its offset and rms, and three for a candidate,
        // which also has a deviation. The note is the reason for a failure, or else whether the
        // fit is within the accuracy.
        const auto cause_rows = [&](const FitCause& c) {
            const std::string name = c.dimension.empty() ? "valve offset alone" : c.dimension;
            const std::string note = c.failed ? c.note : (c.within ? "within the accuracy" : "beyond the accuracy");
            out += csv_row("fit", name, std::nullopt, std::nullopt, "", "valve_offset",
                           c.failed ? std::nullopt : std::optional(c.valve_offset), note);
            if (!c.dimension.empty())
                out += csv_row("fit", name, std::nullopt, std::nullopt, "", "deviation",
                               c.failed ? std::nullopt : std::optional(c.deviation), note);
            out += csv_row("fit", name, std::nullopt, std::nullopt, "", "rms",
                           c.failed ? std::nullopt : std::optional(c.rms), note);
        };
        cause_rows(measured->fit.offset_alone);
        for (const FitCause& c : measured->fit.candidates)
            cause_rows(c);
        // The move to make is the negated offset, as in the text answer, so an offset of 0.012
        // appears here as -0.012.
        out += csv_row("fit", "change", std::nullopt, std::nullopt, "", "valve_move",
                       measured->fit.chosen.failed ? std::nullopt : std::optional(-measured->fit.chosen.valve_offset),
                       measured->fit.chosen.dimension.empty() ? "valve offset alone"
                                                              : "with " + measured->fit.chosen.dimension);
        for (const auto& [gear, r] : {std::pair{"full forward", &measured->fit.forward_after},
                                      std::pair{"full backward", &measured->fit.backward_after}}) {
            // Holds for both gears alike, so the first pass already ends the loop and no "after"
            // rows are written.
            if (measured->fit.chosen.failed) break;
            for (const auto& [end, figures] : {std::pair{"front", &r->front}, std::pair{"back", &r->back}})
                for (const EndColumn& column : end_columns)
                    out += csv_row("after", gear, std::nullopt, r->slide_angle, end, column.name,
                                   end_figure(*r, *figures, column));
        }
    }
    print_answer(out);
}

// Gives null when no strongest dimension was found for that end, so the key is present in either
// case.
nlohmann::json strongest_json(const std::optional<StrongestDimension>& strongest)
{
    if (!strongest) return nullptr;
    return {{"dimension", strongest->dimension}, {"rate", strongest->rate}};
}

// One key for each setting event, written even when the position is missing, so that the objects
// for front and back have the same keys.
nlohmann::json positions_json(const EventPositions& positions)
{
    nlohmann::json j = nlohmann::json::object();
    for (int e = 0; e < setting_event_count; ++e)
        j[setting_event_name(static_cast<SettingEvent>(e))] = json_number(positions[e]);
    return j;
}

// Null marks a figure that does not exist: all the numbers of a failed fit, and the dimension and
// deviation of the offset alone. This keeps a missing value from being read as 0.
nlohmann::json cause_json(const FitCause& c)
{
    return {{"dimension", c.dimension.empty() ? nlohmann::json(nullptr) : nlohmann::json(c.dimension)},
            {"valve_offset", c.failed ? nlohmann::json(nullptr) : nlohmann::json(c.valve_offset)},
            {"deviation", c.failed || c.dimension.empty() ? nlohmann::json(nullptr) : nlohmann::json(c.deviation)},
            {"rms", c.failed ? nlohmann::json(nullptr) : nlohmann::json(c.rms)},
            {"within", c.within},
            {"note", c.note}};
}

// Keys keep their places whatever failed: a missing figure goes through json_number and lists may
// be empty. Only "fit" as a whole is absent, when nothing was measured.
void print_json(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest, const LoadedDesign& loaded,
                const std::optional<Measured>& measured, const Design& design)
{
    nlohmann::json answer = design_answer(loaded);
    answer["valve_offset"] = sheet.valve_offset;
    answer["mid_position"] = json_number(sheet.mid_position);
    answer["crosshead"] = {{"front", sheet.crosshead_front}, {"back", sheet.crosshead_back}};
    answer["stroke"] = sheet.stroke;
    answer["rows"] = nlohmann::json::array();
    // A row without a slide angle is still written, with its note. Its direction is then an empty
    // text, because the forwards flag says nothing without an angle.
    for (const SettingRow& row : sheet.rows)
        answer["rows"].push_back(
            {{"gear", setting_gear_name(row.gear)},
             {"slide_angle", json_number(row.slide_angle)},
             {"direction", row.slide_angle ? (row.forwards ? "forward" : "backward") : ""},
             {"valve_front", json_number(row.valve_front)},
             {"valve_back", json_number(row.valve_back)},
             {"front_lead", json_number(row.front_lead)},
             {"back_lead", json_number(row.back_lead)},
             {"front_port", json_number(row.front_port)},
             {"back_port", json_number(row.back_port)},
             {"travel", json_number(row.travel)},
             {"valve_at_events",
              {{"front", positions_json(row.front_valve)}, {"back", positions_json(row.back_valve)}}},
             {"crosshead_at_events",
              {{"front", positions_json(row.front_crosshead)}, {"back", positions_json(row.back_crosshead)}}},
             {"note", row.note}});
    answer["trammel"] = nlohmann::json::array();
    for (const TrammelRow& row : sheet.trammel)
        answer["trammel"].push_back({{"target", row.target},
                                     {"gear", gear_name(row.gear)},
                                     {"slide_angle", json_number(row.slide_angle)},
                                     {"front", positions_json(row.front)},
                                     {"back", positions_json(row.back)},
                                     {"note", row.note}});
    answer["check"] = {{"front",
                        {{"forward", json_number(sheet.front_check.forward)},
                         {"backward", json_number(sheet.front_check.backward)},
                         {"movement", json_number(sheet.front_check.movement)}}},
                       {"back",
                        {{"forward", json_number(sheet.back_check.forward)},
                         {"backward", json_number(sheet.back_check.backward)},
                         {"movement", json_number(sheet.back_check.movement)}}}};
    answer["lead_difference"] = {{"front", json_number(sheet.front_lead_difference)},
                                 {"back", json_number(sheet.back_lead_difference)},
                                 {"strongest_front", strongest_json(strongest.front)},
                                 {"strongest_back", strongest_json(strongest.back)}};
    // The same findings as sentences, so that a program reading the JSON need not word the figures
    // itself.
    answer["words"] =
        setting_lines(sheet, strongest_words("front", strongest.front), strongest_words("back", strongest.back));
    if (measured) {
        nlohmann::json fit;
        fit["accuracy"] = measured->accuracy;
        fit["measured"] = nlohmann::json::object();
        // Keyed by the measurement's name; measurements_of has refused repeated names, so no value
        // overwrites another.
        for (const Measurement& m : measured->measurements)
            fit["measured"][measured_names[static_cast<std::size_t>(m.figure)]] = m.value;
        fit["offset_alone"] = cause_json(measured->fit.offset_alone);
        fit["candidates"] = nlohmann::json::array();
        for (const FitCause& c : measured->fit.candidates)
            fit["candidates"].push_back(cause_json(c));
        fit["chosen"] = cause_json(measured->fit.chosen);
        fit["explained"] = measured->fit.explained;
        // Positive towards the crank, the same sign as valve_move in the CSV.
        fit["valve_move"] =
            measured->fit.chosen.failed ? nlohmann::json(nullptr) : nlohmann::json(-measured->fit.chosen.valve_offset);
        fit["remaining_difference"] = {{"front", json_number(measured->fit.front_remaining)},
                                       {"back", json_number(measured->fit.back_remaining)}};
        fit["words"] = fit_lines(*measured);
        fit["after"] = nlohmann::json::array();
        // With no chosen fit the array stays empty; otherwise it holds full forward, then full
        // backward.
        if (!measured->fit.chosen.failed)
            for (const SlideAngleResult* r : {&measured->fit.forward_after, &measured->fit.backward_after})
                fit["after"].push_back(events_json_row(*r, design));
        answer["fit"] = fit;
    }
    print_answer(json_text(answer));
}

// The measurements of --measured NAME=VALUE, each name once.
std::vector<Measurement> measurements_of(const std::vector<std::string>& texts)
{
    std::vector<Measurement> out;
    for (const std::string& text : texts) {
        const std::size_t equals = text.find('=');
        // Without an equals sign this takes the whole text, which is harmless because the test
        // below refuses that case before the name is used.
        const std::string name = text.substr(0, equals);
        const std::optional<MeasuredFigure> figure = measured_figure(name);
        if (equals == std::string::npos || !figure) {
            // The list of names is built from the table itself, so the message stays right when a
            // figure is added there.
            std::string names;
            for (const char* n : measured_names)
                names += (names.empty() ? "" : ", ") + std::string(n);
            throw CommandError("--measured takes NAME=VALUE, NAME one of " + names + ", not '" + shown_text(text) +
                               "'");
        }
        double value = 0;
        // Everything after the first equals sign has to be the number, so "front_lead_forward="
        // and its like reach parse_number as an empty text.
        if (!parse_number(text.substr(equals + 1), value))
            throw CommandError("--measured " + name + " needs a finite number, not '" +
                               shown_text(text.substr(equals + 1)) + "'");
        // A second value for the same figure is refused rather than averaged or replaced, since it
        // would otherwise count twice in the fit.
        for (const Measurement& m : out)
            if (m.figure == *figure) throw CommandError("--measured " + name + " is given twice");
        out.push_back({*figure, value});
    }
    return out;
}

// The accuracy of the measurements: --accuracy, else 0.002 in or 0.05 mm by the engine file's unit,
// else 1/4000 of the crank radius.
double accuracy_of(const SettingOptions& options, const std::optional<EngineData>& engine, const locodata& record)
{
    // A given accuracy wins over the unit and the radius. The finite test catches infinity and
    // not-a-number, the other zero and negative values.
    if (options.accuracy) {
        if (!std::isfinite(*options.accuracy) || !(*options.accuracy > 0))
            throw CommandError("--accuracy must be a finite number above 0");
        return *options.accuracy;
    }
    // No engine file is treated like a file without a unit, and both fall through to the crank
    // radius.
    switch (engine ? length_unit(*engine) : LengthUnit::none) {
    case LengthUnit::in: return 0.002;
    case LengthUnit::mm: return 0.05;
    case LengthUnit::none: break;
    }
    // Scales with the design when its unit is unknown: a radius of 10 gives 0.0025. The absolute
    // value keeps the sign of the stored dimension out of the accuracy.
    return std::fabs(record.ab) / 4000;
}

// Options are refused before the gear is analysed, so a typing mistake costs no computing and
// leaves no half-printed answer.
int run_setting(const SettingOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    if (!options.angles.empty() && options.angles.size() != 2)
        throw CommandError("--angles takes two slide angles: full forward gear, then full backward gear");
    check_slide_angles(options.angles);
    const std::vector<double>& targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;
    check_cutoff_targets(targets);
    // The accuracy is used only in the fit, so without measurements it would have no effect; the
    // user is told instead.
    if (options.accuracy && options.measured.empty()) throw CommandError("--accuracy goes with --measured");
    const std::vector<Measurement> measurements = measurements_of(options.measured);
    // Stays empty without --angles, which leaves the choice of the full gears to valve_setting.
    std::optional<std::pair<double, double>> full_gear;
    if (!options.angles.empty()) full_gear = std::pair{options.angles[0], options.angles[1]};

    const std::optional<EngineData> engine = load_engine(options.engine);
    // The sheet, the lead-difference analysis, the fit and the printed events must all use this
    // design, with its valve offset and engine data, and not the bare record, or their figures
    // would not belong together.
    const Design design = design_as_built(loaded.record, options.valve_offset, engine);
    const SettingSheet sheet = valve_setting(design, full_gear, targets);
    LeadDifferenceDimensions strongest;
    // The slide angles are dereferenced without a test of their own; a lead difference compares
    // the two full gears, so its presence stands for both angles being there. Otherwise both
    // strongest dimensions stay empty.
    if (sheet.front_lead_difference)
        strongest =
            strongest_on_lead_difference(design, *sheet.rows.front().slide_angle, *sheet.rows.back().slide_angle);
    std::optional<Measured> measured;
    if (!measurements.empty()) {
        const SettingRow& f = sheet.rows.front();
        const SettingRow& b = sheet.rows.back();
        // The note comes from the gear that has no angle, and from full forward when both lack
        // one.
        if (!f.slide_angle || !b.slide_angle)
            throw CommandError("the measurements cannot be fitted without both full gears: " +
                               (f.slide_angle ? b.note : f.note));
        // Created only here, so an empty value tells the printers that nothing was measured.
        measured.emplace();
        measured->measurements = measurements;
        measured->accuracy = accuracy_of(options, engine, loaded.record);
        // Must come before the fit, which tries these dimensions one by one beside the offset at
        // the same two angles.
        measured->candidates = lead_difference_candidates(design, *f.slide_angle, *b.slide_angle);
        measured->fit = fit_measurements(design, *f.slide_angle, *b.slide_angle, measurements, measured->candidates,
                                         measured->accuracy);
    }
    switch (options.format) {
    case Format::text: print_text(sheet, strongest, loaded, measured, design); break;
    case Format::csv: print_csv(sheet, strongest, measured); break;
    case Format::json: print_json(sheet, strongest, loaded, measured, design); break;
    }
    // Worked out after printing, so a sheet with a failed row is still shown in full with its
    // notes.
    bool failed = false;
    for (const SettingRow& row : sheet.rows)
        failed = failed || row.gear_failed;
    for (const TrammelRow& row : sheet.trammel)
        failed = failed || row.gear_failed;
    // Only a fit that cannot be worked out counts as failure. One that stays beyond the accuracy
    // is a valid answer and leaves the status alone.
    if (measured) failed = failed || measured->fit.chosen.failed;
    return exit_code(failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_setting_command(CLI::App& app)
{
    // Shared with the callback because the options below write into these fields by reference
    // during parsing; the returned Command must outlive both the parsing and the run.
    auto options = std::make_shared<SettingOptions>();
    CLI::App* command = app.add_subcommand(
        "setting",
        "The valve-setting sheet an erector follows: the valve from its mid-position mark at the dead "
        "centres and events of full forward, mid and full backward gear, the crosshead's trammel table "
        "from its front dead-centre mark, the gear's own check and the steps; with --measured, what "
        "explains the marks measured and what to change");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    add_valve_offset_option(*command, options->valve_offset);
    // The order of the two values matters: the first becomes the forward gear and the second the
    // backward gear in run_setting.
    command
        ->add_option("--angles", options->angles,
                     "the slide angles of full forward and full backward gear (default: where the mean cut-off "
                     "is 75 %, as cutoff finds them)")
        ->delimiter(',')
        ->type_name("FORWARD,BACKWARD");
    command
        ->add_option("--cutoffs", options->cutoffs,
                     "the trammel table's target cut-offs C,... in per cent (default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',')
        ->type_name("C,...");
    // Taken as plain texts and split by measurements_of, so that a wrong name can be answered with
    // the list of right ones.
    command
        ->add_option("--measured", options->measured,
                     "what was measured at full gear, NAME=VALUE ...: front_lead_forward, back_lead_forward, "
                     "front_lead_backward, back_lead_backward, and the port openings front_port_forward, "
                     "back_port_forward, front_port_backward, back_port_backward")
        ->type_name("NAME=VALUE");
    command
        ->add_option("--accuracy", options->accuracy,
                     "with --measured: the measurements' accuracy (default 0.002 in or 0.05 mm by the engine "
                     "file's unit, else 1/4000 of the crank radius)")
        ->type_name("A");
    add_format_option(*command, options->format);
    return {command, [options] { return run_setting(*options); }};
}
