// The program's core for the browser page: the gear solver, the design record and the data file's
// text, and the analysis layer (events with release and compression, the cut-off solve, the
// imbalances, sensitivity, the revolution's tables and poses), behind a small typed interface. Every figure the
// page shows is computed and formatted here, by the same code as the command line's; the page
// only lays it out and draws it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/anchor_solution.h"
#include "analysis/comparison.h"
#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
#include "analysis/gear_pose.h"
#include "analysis/imbalance.h"
#include "analysis/quantities.h"
#include "analysis/setting.h"
#include "assistant/lead_difference.h"
#include "assistant/tune.h"
#include "assistant/sensitivity.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/comparison_tables.h"
#include "cli/option_checks.h"
#include "cli/tune_text.h"
#include "engine/engine_file.h"
#include "kinematics/failure.h"
#include "locodata/design_text.h"
#include "locodata/locodata.h"
#include "locodata/records.h"
#include "platform/formatted.h"

using emscripten::val;

namespace {

// The design record as the page holds it: the title as text, the slide kind, the fifteen
// dimensions by their names.
struct PageDesign {
    std::string name;
    int slide = -1;
    double ab = 0, cb = 0, fg = 0, af = 0, lap = 0, pw = 0, aq = 0, pn = 0, at = 0, dg = 0, gh = 0, mh = 0,
           mn = 0, rs = 0, cd = 0;
};

PageDesign design_of(const locodata& record)
{
    PageDesign d;
    d.name.assign(record.name, strnlen(record.name, sizeof record.name));
    d.slide = record.slide;
    d.ab = record.ab, d.cb = record.cb, d.fg = record.fg, d.af = record.af, d.lap = record.lap, d.pw = record.pw;
    d.aq = record.aq, d.pn = record.pn, d.at = record.at, d.dg = record.dg, d.gh = record.gh, d.mh = record.mh;
    d.mn = record.mn, d.rs = record.rs, d.cd = record.cd;
    return d;
}

locodata record_of(const PageDesign& d)
{
    locodata record{};
    std::strncpy(record.name, d.name.c_str(), title_length);
    record.name[title_length] = '\0';
    record.slide = static_cast<std::int16_t>(d.slide);
    record.ab = d.ab, record.cb = d.cb, record.fg = d.fg, record.af = d.af, record.lap = d.lap, record.pw = d.pw;
    record.aq = d.aq, record.pn = d.pn, record.at = d.at, record.dg = d.dg, record.gh = d.gh, record.mh = d.mh;
    record.mn = d.mn, record.rs = d.rs, record.cd = d.cd;
    return record;
}

// Why a design cannot be analysed at all, as the command line's --set refuses it; empty when it can.
std::string refusal(const PageDesign& d)
{
    if (d.slide != 1 && d.slide != -1)
        return formatted("the slide is 1 (straight) or -1 (curved), not %d", d.slide);
    const locodata record = record_of(d);
    for (const DimensionField& field : dimension_fields)
        if (!std::isfinite(record.*field.member))
            return std::string(field.name) + " is not a finite number";
    return {};
}

val number_or_null(std::optional<double> value)
{
    return value && std::isfinite(*value) ? val(*value) : val::null();
}

// A JavaScript array of the values (texts or numbers).
template <typename T>
val array_of(const std::vector<T>& values)
{
    val list = val::array();
    for (const T& value : values)
        list.call<void>("push", value);
    return list;
}

// A text table's headings and cells, for the page to lay out in its own columns.
val table_value(const TextTable& table)
{
    val out = val::object();
    out.set("upper", array_of(table.upper()));
    out.set("lower", array_of(table.lower()));
    val rows = val::array();
    for (const auto& row : table.rows())
        rows.call<void>("push", array_of(row));
    out.set("rows", rows);
    out.set("text", table.render());
    return out;
}

val imbalance_value(const Imbalance& found)
{
    val out = val::object();
    out.set("cutoff", found.cutoff);
    out.set("lead", found.lead);
    out.set("words", array_of(found.words));
    return out;
}

std::vector<double> doubles_of(const val& list)
{
    std::vector<double> values;
    const unsigned length = list["length"].as<unsigned>();
    for (unsigned i = 0; i < length; ++i)
        values.push_back(list[i].as<double>());
    return values;
}

// Why the design or its slide angles cannot be analysed, as the command line refuses them; empty
// when they can.
std::string angles_refusal(const PageDesign& d, const std::vector<double>& angles)
{
    const std::string why = refusal(d);
    if (!why.empty())
        return why;
    for (double w : angles)
        if (!std::isfinite(w))
            return "slide angles must be finite numbers";
    return {};
}

val failure_value(const std::optional<AnalysisFailure>& failure)
{
    if (!failure)
        return val::null();
    val out = val::object();
    out.set("reason", failure->reason);
    out.set("crank", number_or_null(failure->crank));
    out.set("text", failure->text());
    return out;
}

val refused(const std::string& why)
{
    val out = val::object();
    out.set("refused", why);
    return out;
}

// ---- the record and the data file's text ----

PageDesign default_design_value() { return design_of(default_design()); }

// The record's field table: name and meaning, in the order of the data file.
val field_table()
{
    val list = val::array();
    val slide = val::object();
    slide.set("name", std::string("slide"));
    slide.set("meaning", std::string("slide kind: -1 curved, 1 straight"));
    list.call<void>("push", slide);
    for (const DimensionField& field : dimension_fields) {
        val entry = val::object();
        entry.set("name", std::string(field.name));
        entry.set("meaning", std::string(field.meaning));
        list.call<void>("push", entry);
    }
    return list;
}

// The refusal of a value against the sign rule of its dimension, the words as `--set` gives them
// ("pw must be above 0, not -1", the value as typed), or "" when it keeps the rule.
std::string sign_refusal(const std::string& name, double value, const std::string& typed)
{
    const DimensionField* field = dimension_field(name);
    return field ? sign_rule_refusal(*field, value, typed) : std::string();
}

// The readable records at the start of a data file's text, and where reading stopped.
val read_data_text(const std::string& text)
{
    const RecordScan scan = scan_records(text, static_cast<std::size_t>(-1));
    val out = val::object();
    val designs = val::array();
    for (const locodata& record : scan.records)
        designs.call<void>("push", design_of(record));
    out.set("designs", designs);
    out.set("unread", unread_rest(text, scan.rest));
    return out;
}

std::string text_of_record(const PageDesign& d) { return format_record(record_of(d)); }

// The data file's text with the design saved into it as the program saves it.
val save_into_text(const std::string& text, const PageDesign& d)
{
    const PlacedRecord placed = place_record(text, format_record(record_of(d)));
    val out = val::object();
    out.set("text", placed.text);
    out.set("number", static_cast<double>(placed.number));
    return out;
}

// An engine file's text read strictly, as --engine reads it: the file as the page saves it (every
// name given, in the table's order) and its unit; or the one line that refuses it.
val read_engine(const std::string& text, const std::string& name)
{
    val out = val::object();
    try {
        const EngineData engine = read_engine_text(text, name);
        out.set("text", format_engine(engine));
        out.set("unit", std::string(unit_word(length_unit(engine))));
        int given = 0;
        for (const EngineField& field : engine_fields) {
            const bool set = field.kind == EngineKind::axle ? !(engine.*field.axles).empty()
                             : field.kind == EngineKind::word ? (engine.*field.word).has_value()
                             : field.kind == EngineKind::lateral_range ? (engine.*field.range).has_value()
                             : field.kind == EngineKind::count ? (engine.*field.count).has_value()
                                                               : (engine.*field.number).has_value();
            given += set;
        }
        out.set("names", given);
    } catch (const EngineFileError& error) {
        out.set("error", std::string(error.what()));
    }
    return out;
}

// The title as the program shows it, its control characters as '?'.
std::string title_shown(const PageDesign& d) { return shown_title(record_of(d).name); }

// The design as one line of text at the slide angle `w`, as `--design-text` takes it.
std::string design_text_of(const PageDesign& d, double w) { return design_text(record_of(d), w); }

// A design text read back: {design, slideAngle}, or {refused: why}.
val read_design_text_value(const std::string& line)
{
    const DesignTextRead read = read_design_text(line);
    if (!read.ok)
        return refused(read.refusal);
    val out = val::object();
    out.set("design", design_of(read.record));
    out.set("slideAngle", read.slide_angle);
    return out;
}

// A length typed as a decimal or a fraction ("3/16", "1 1/2"), as --set takes it; null when it is
// not one.
val parse_length_value(const std::string& text)
{
    double value = 0;
    return parse_length(text, value) ? val(value) : val::null();
}

// ---- what the design gives ----

// The mid-gear angle, the lever's lead, the three angle checks and the dialogue's computed zeros.
val derived(const PageDesign& d)
{
    const std::string why = refusal(d);
    if (!why.empty())
        return refused(why);
    const locodata record = record_of(d);
    val out = val::object();
    double angle = 0;
    const MidGearFault mid = mid_gear_angle(record, &angle);
    out.set("wMid", mid == MidGearFault::none ? val(angle) : val::null());
    out.set("wMidText", mid == MidGearFault::none ? formatted("%4.1f", shown_rounded(angle, 1)) : std::string("---"));
    out.set("wMidFault", std::string(fault_text(mid)));
    const double lead_given = lever_lead(record);
    out.set("lead", lead_given);
    val checks = val::array();
    for (const AngleCheck& check : angle_checks(record, lead_given)) {
        val c = val::object();
        c.set("name", std::string(check.name));
        c.set("measure", std::string(check.measure));
        c.set("value", check.value);
        c.set("limit", check.limit);
        c.set("text", formatted("%.4f", check.value));
        c.set("limitText", formatted("%.4f", check.limit));
        c.set("passes", check.passes);
        c.set("warning", std::string(check.warning));
        checks.call<void>("push", c);
    }
    out.set("checks", checks);
    return out;
}

// A dimension entered as zero, computed as the design dialogue computes it: "fg" by its formula,
// "rs" as the slide radius, "lap" from the port opening, lead and cut-off (per cent) wanted.
// {value} or {refused: the requirement that is not met}.
val computed_zero(const PageDesign& d, const std::string& name, double opening, double lead_wanted, double cut_off)
{
    const locodata record = record_of(d);
    val out = val::object();
    if (name == "fg") {
        const double squared = anchor_link_squared(record);
        if (!(squared >= 0))
            return refused("fg cannot be computed: ab - af is too long for jt and dg");
        out.set("value", std::sqrt(squared));
    } else if (name == "rs") {
        double rs = 0;
        const SlideRadiusFault fault = slide_radius_value(record, &rs);
        if (fault != SlideRadiusFault::none)
            return refused(fault_text(fault));
        out.set("value", rs);
    } else if (name == "lap") {
        if (!(opening > 0))
            return refused("the port opening must be above 0 for the lap to be computed");
        if (!(lead_wanted >= 0 && lead_wanted <= opening))
            return refused("the lead must be from 0 up to the port opening");
        if (!(cut_off > 0 && cut_off <= 100))
            return refused("the cut-off must be above 0 and at most 100 per cent");
        out.set("value", lap_for(opening, lead_wanted, cut_off / 100));
    } else {
        return refused(name + " is not computed here");
    }
    return out;
}

// ---- the analysis ----

val events_value(const std::vector<SlideAngleResult>& results, const Design& design)
{
    val out = val::object();
    out.set("table", table_value(events_table(results, design)));
    out.set("csv", events_csv(results, design));
    val rows = val::array();
    for (const SlideAngleResult& r : results) {
        val row = val::object();
        row.set("slideAngle", r.slide_angle);
        row.set("forwards", r.forwards);
        row.set("failure", failure_value(r.failure));
        val figures = val::object();
        for (const auto& [end_name, end] : {std::pair{"front", &r.front}, std::pair{"back", &r.back}}) {
            val figures_of_end = val::object();
            for (const EndColumn& column : end_columns)
                figures_of_end.set(column.name, number_or_null(end_figure(r, *end, column)));
            figures.set(end_name, figures_of_end);
        }
        row.set("figures", figures);
        row.set("maxdie", r.ok() ? val(r.maxdie) : val::null());
        const auto cut_of = [&r](const EndFigures& end) {
            return r.ok() && end.steam.cut_found ? std::optional(end.steam.cut) : std::nullopt;
        };
        const auto lead_of = [&r](const EndFigures& end) {
            return r.ok() ? std::optional(end.steam.lead) : std::nullopt;
        };
        row.set("imbalance", imbalance_value(find_imbalance(cut_of(r.front), cut_of(r.back), lead_of(r.front),
                                                            lead_of(r.back),
                                                            formatted("slide angle %.3f", r.slide_angle))));
        rows.call<void>("push", row);
    }
    out.set("rows", rows);
    // The columns, both ends, marked for each kind of imbalance, as the report marks them.
    val marked = val::object();
    for (const auto& [kind, mark] : {std::pair{"cutoff", ImbalanceMark::cutoff}, std::pair{"lead", ImbalanceMark::lead}}) {
        val indices = val::array();
        for (bool back : {false, true})
            for (const EndColumn& column : end_columns)
                if (column.mark == mark)
                    indices.call<void>("push", end_column_index(back, column));
        marked.set(kind, indices);
    }
    out.set("marked", marked);
    return out;
}

// The events of each slide angle (degrees), with the exhaust lap and the valve's as-built offset
// (design units, + towards the crank): the text table's headings and cells as `zovkcal events`
// prints them, its CSV, and the figures as numbers.
val events(const PageDesign& d, const val& angles, double exhaust_lap, double valve_offset)
{
    const std::vector<double> slide_angles = doubles_of(angles);
    const std::string why = angles_refusal(d, slide_angles);
    if (!why.empty())
        return refused(why);
    if (!std::isfinite(exhaust_lap))
        return refused("the exhaust lap must be a finite number");
    if (!std::isfinite(valve_offset))
        return refused("the valve offset must be a finite number");
    const Design design = Design(record_of(d)).with_valve_offset(valve_offset);
    std::vector<SlideAngleResult> results;
    for (double w : slide_angles)
        results.push_back(analyse_slide_angle(design, w, exhaust_lap));
    return events_value(results, design);
}

// The default slide angles of `zovkcal events`: mid gear, then from full backward to full forward
// gear.
val default_angles(const PageDesign& d) { return array_of(default_event_angles(Design(record_of(d)))); }

val default_cutoff_targets_value() { return array_of(default_cutoff_targets); }

// The cut-off table for the targets (per cent) within `limit` degrees of mid gear, with each row's
// imbalances as the report flags them.
val cutoffs(const PageDesign& d, const val& targets, double limit)
{
    const std::string why = refusal(d);
    if (!why.empty())
        return refused(why);
    const std::vector<double> cutoff_targets = doubles_of(targets);
    for (double target : cutoff_targets)
        if (!std::isfinite(target) || target <= 0 || target > 100)
            return refused(formatted("a target cut-off is above 0 and at most 100 per cent, not %g", target));
    if (!std::isfinite(limit) || limit <= 0 || limit > 90)
        return refused("the limit must be above 0 and at most 90 degrees");
    const std::vector<CutoffRow> rows = solve_cutoffs(Design(record_of(d)), cutoff_targets, limit);
    val out = val::object();
    out.set("table", table_value(cutoff_table(rows)));
    out.set("csv", cutoff_csv(rows));
    val flags = val::array();
    for (const CutoffRow& row : rows)
        flags.call<void>("push", imbalance_value(find_imbalance(row.front_cutoff, row.back_cutoff, row.front_lead,
                                                                row.back_lead,
                                                                formatted("%g %% %s", row.target, gear_name(row.gear)))));
    out.set("imbalance", flags);
    val marked = val::object();
    val cutoff_marks = val::array(), lead_marks = val::array();
    for (int c : {cutoff_column::front_cutoff, cutoff_column::back_cutoff, cutoff_column::imbalance})
        cutoff_marks.call<void>("push", c);
    for (int c : {cutoff_column::front_lead, cutoff_column::back_lead})
        lead_marks.call<void>("push", c);
    marked.set("cutoff", cutoff_marks);
    marked.set("lead", lead_marks);
    out.set("marked", marked);
    return out;
}

// Which dimension moves which event at each slide angle: the sensitivity table and its CSV, as
// `zovkcal sensitivity --angles` gives them.
val sensitivity_value(const PageDesign& d, const val& angles)
{
    const std::vector<double> slide_angles = doubles_of(angles);
    const std::string why = angles_refusal(d, slide_angles);
    if (!why.empty())
        return refused(why);
    const std::vector<SensitivityRow> rows = sensitivity(Design(record_of(d)), slide_angles);
    val out = val::object();
    out.set("table", table_value(sensitivity_table(rows)));
    out.set("csv", sensitivity_csv(rows));
    return out;
}

val float64_array(const double* values, std::size_t count)
{
    val array = val::global("Float64Array").new_(count);
    array.call<void>("set", val(emscripten::typed_memory_view(count, values)));
    return array;
}

// One slide angle for the drawings: the events row, the revolution's tables (valve displacement
// from the mean and crosshead position, by the angle turned through) and the poses of the whole
// linkage at every degree, flattened: pose k holds the joints a b c d f g h m n p j as x, y pairs
// at 22 k.
val slide_angle(const PageDesign& d, double w, double exhaust_lap, double valve_offset)
{
    const std::string why = refusal(d);
    if (!why.empty())
        return refused(why);
    if (!std::isfinite(w) || !std::isfinite(exhaust_lap))
        return refused("the slide angle and the exhaust lap must be finite numbers");
    if (!std::isfinite(valve_offset))
        return refused("the valve offset must be a finite number");
    const Design design = Design(record_of(d)).with_valve_offset(valve_offset);
    const SlideAngleResult result = analyse_slide_angle(design, w, exhaust_lap);
    val out = events_value({result}, design);
    out.set("failure", failure_value(result.failure));
    out.set("forwards", result.forwards);
    if (result.ok()) {
        out.set("valtrav", float64_array(result.revolution.valtrav.data(), revolution_samples));
        out.set("pistrav", float64_array(result.revolution.pistrav.data(), revolution_samples));
    }
    const RevolutionPoses poses = revolution_poses(design, w);
    std::vector<double> joints;
    joints.reserve(poses.poses.size() * 22);
    for (const GearPose& pose : poses.poses)
        for (const Point& p : {pose.a, pose.b, pose.c, pose.d, pose.f, pose.g, pose.h, pose.m, pose.n, pose.p, pose.j}) {
            joints.push_back(p.x);
            joints.push_back(p.y);
        }
    out.set("poseCount", static_cast<double>(poses.poses.size()));
    out.set("poses", float64_array(joints.data(), joints.size()));
    out.set("poseFailure", failure_value(poses.failure));
    return out;
}

// ---- the analyses of the subcommands beyond the events ----

std::vector<std::string> strings_of(const val& list)
{
    std::vector<std::string> values;
    const unsigned length = list["length"].as<unsigned>();
    for (unsigned i = 0; i < length; ++i)
        values.push_back(list[i].as<std::string>());
    return values;
}

// A number of the options object, or none where it is absent or null.
std::optional<double> option_number(const val& options, const char* name)
{
    const val value = options[name];
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value.as<double>();
}

// Two designs side by side at `angles` (none: both designs' full-gear angles and the multiples of 5
// between) and the target cut-offs, as
// `zovkcal compare` gives them: its answer in words and tables after the lines naming A and B, its
// CSV, the summary, and each table for the page's own columns.
val compare_value(const PageDesign& a, const PageDesign& b, const val& angles, const val& targets)
{
    std::vector<double> slide_angles = doubles_of(angles);
    if (slide_angles.empty() && refusal(a).empty() && refusal(b).empty())
        slide_angles = default_compare_angles(Design(record_of(a)), Design(record_of(b)));
    for (const PageDesign* d : {&a, &b}) {
        const std::string why = angles_refusal(*d, slide_angles);
        if (!why.empty())
            return refused((d == &a ? "A: " : "B: ") + why);
    }
    std::vector<double> cutoff_targets = doubles_of(targets);
    if (cutoff_targets.empty())
        cutoff_targets = default_cutoff_targets;
    try {
        check_cutoff_targets(cutoff_targets);
    } catch (const CommandError& error) {
        return refused(error.what());
    }
    const Comparison c = compare_designs(Design(record_of(a)), Design(record_of(b)), slide_angles, cutoff_targets,
                                         compare_cutoff_limit);
    val out = val::object();
    out.set("text", comparison_text(c));
    out.set("csv", comparison_csv(c));
    out.set("summary", c.summary);
    out.set("dimensions", table_value(dimensions_table(c)));
    out.set("quantities", table_value(quantities_table(c)));
    out.set("events", table_value(events_side_by_side(c)));
    out.set("cutoffs", table_value(cutoffs_side_by_side(c)));
    out.set("checks", table_value(checks_table(c)));
    out.set("gearFailed", c.a.gear_failed() || c.b.gear_failed());
    return out;
}

// The indicator diagrams' figures at each notch, as `zovkcal indicator` gives them: the options
// object holds bore, pressure, backPressure, clearance (per cent, default 8), wheel, and either
// angles or cutoffs (default: the default targets) with gears ("forward", "backward").
val indicator_value(const PageDesign& d, const val& options, double exhaust_lap)
{
    const std::string why = refusal(d);
    if (!why.empty())
        return refused(why);
    try {
        SteamOptions steam_options;
        steam_options.bore = option_number(options, "bore");
        steam_options.pressure = option_number(options, "pressure");
        steam_options.back_pressure = option_number(options, "backPressure");
        steam_options.clearance = option_number(options, "clearance").value_or(steam_options.clearance);
        steam_options.wheel = option_number(options, "wheel");
        const SteamConditions steam = steam_conditions(steam_options);
        if (!std::isfinite(exhaust_lap))
            throw CommandError("--exhaust-lap must be a finite number");
        const std::vector<double> angles = options["angles"].isUndefined() ? std::vector<double>{}
                                                                             : doubles_of(options["angles"]);
        std::vector<double> targets = options["cutoffs"].isUndefined() ? std::vector<double>{}
                                                                        : doubles_of(options["cutoffs"]);
        const std::vector<std::string> gear_names =
            options["gears"].isUndefined() ? std::vector<std::string>{} : strings_of(options["gears"]);
        if (!angles.empty() && !targets.empty())
            throw CommandError("--angles and --cutoffs do not go together: the notches are slide angles or cut-offs");
        if (!angles.empty() && !gear_names.empty())
            throw CommandError("--gears goes with --cutoffs: a slide angle has its own gear");
        check_slide_angles(angles);
        if (targets.empty())
            targets = default_cutoff_targets;
        check_cutoff_targets(targets);
        const std::vector<Gear> gears = gears_named(gear_names);
        const Design design(record_of(d));
        const std::vector<IndicatorNotch> notches =
            angles.empty() ? indicator_at_cutoffs(design, targets, gears, steam, steam_options.wheel, exhaust_lap)
                           : indicator_at_angles(design, angles, steam, steam_options.wheel, exhaust_lap);
        val out = val::object();
        const TextTable table = indicator_table(notches, steam_options.wheel.has_value());
        out.set("table", table_value(table));
        out.set("text", std::string(indicator_units_line) + "\n" + table.render());
        out.set("csv", indicator_csv(notches));
        return out;
    } catch (const CommandError& error) {
        return refused(error.what());
    }
}

// The valve-setting sheet, as `zovkcal setting` gives it: full gear at the slide angles given
// (forward, then backward), else as the cut-off solve finds full gear.
val setting_value(const PageDesign& d, const val& angles)
{
    const std::vector<double> full = doubles_of(angles);
    const std::string why = angles_refusal(d, full);
    if (!why.empty())
        return refused(why);
    if (!full.empty() && full.size() != 2)
        return refused("--angles takes two slide angles: full forward gear, then full backward gear");
    std::optional<std::pair<double, double>> full_gear;
    if (!full.empty())
        full_gear = std::pair{full[0], full[1]};
    const Design design(record_of(d));
    const SettingSheet sheet = valve_setting(design, full_gear);
    LeadDifferenceDimensions strongest;
    if (sheet.front_lead_difference)
        strongest = strongest_on_lead_difference(design, *sheet.rows.front().slide_angle, *sheet.rows.back().slide_angle);
    val out = val::object();
    out.set("text", setting_text(sheet, strongest));
    out.set("table", table_value(setting_table(sheet)));
    out.set("csv", setting_csv(sheet, strongest));
    return out;
}

// The anchor-link solution for the lead wanted, as the design dialogue and the live view's `0` give
// it: af, fg, gh and mh together, and at too when `compute_at`. {design, text} or {refused}.
val anchor_solution_value(const PageDesign& d, bool compute_at, double lead)
{
    const std::string why = refusal(d);
    if (!why.empty())
        return refused(why);
    if (!std::isfinite(lead))
        return refused("the lead must be a number");
    locodata changed = record_of(d);
    if (compute_at)
        changed.at = 0;
    try {
        FailuresAsValues failures;
        anchor_link_solution(changed, lead);
    } catch (const GearFailure& failure) {
        return refused(failure.reason());
    }
    val out = val::object();
    out.set("design", design_of(changed));
    out.set("text", formatted("anchor-link solution: af %.6f, fg %.6f, gh %.6f, mh %.6f%s", changed.af, changed.fg,
                              changed.gh, changed.mh, compute_at ? formatted(", at %.6f", changed.at).c_str() : ""));
    return out;
}

// The tuner, as `zovkcal tune` runs it: the choices object holds vary, gears, bounds (lists of
// texts), cutoffs, keepLead, noKeepLead, leadTolerance, freeMidGear and maxEvals, as the options of
// the same names; `design_line` heads the answer ("design: TITLE (SOURCE)\n"); `progress` is called
// with the evaluations so far and the best objective. {text, found, tuned, evaluations} or
// {refused}.
val tune_value(const PageDesign& d, const val& choices_value, const std::string& design_line, val progress)
{
    const std::string why = refusal(d);
    if (!why.empty())
        return refused(why);
    const auto list = [&choices_value](const char* name) {
        return choices_value[name].isUndefined() ? std::vector<std::string>{} : strings_of(choices_value[name]);
    };
    try {
        const locodata record = record_of(d);
        TuneChoices choices;
        choices.vary = list("vary");
        choices.gears = list("gears");
        choices.bounds = list("bounds");
        if (!choices_value["cutoffs"].isUndefined())
            choices.cutoffs = doubles_of(choices_value["cutoffs"]);
        choices.keep_lead = choices_value["keepLead"].isTrue();
        choices.no_keep_lead = choices_value["noKeepLead"].isTrue();
        choices.lead_tolerance = option_number(choices_value, "leadTolerance");
        choices.free_mid_gear = choices_value["freeMidGear"].isTrue();
        if (const std::optional<double> most = option_number(choices_value, "maxEvals")) {
            if (!(*most >= 1 && *most <= most_tune_evaluations && *most == std::floor(*most)))
                throw CommandError(formatted("--max-evals must be from 1 to %d, not %g", most_tune_evaluations, *most));
            choices.max_evals = static_cast<int>(*most);
        }
        TuneSettings settings = tune_settings(record, choices);
        if (!progress.isUndefined() && !progress.isNull())
            settings.progress = [progress](int evaluations, double best) { progress(evaluations, best); };
        const TuneResult result = tune(Design(record), settings);
        val out = val::object();
        out.set("text", tune_text(result, settings, design_line, std::nullopt));
        out.set("found", result.found);
        out.set("tuned", design_of(result.tuned.design));
        out.set("evaluations", result.evaluations);
        out.set("maxEvals", settings.max_evals);
        return out;
    } catch (const CommandError& error) {
        return refused(error.what());
    } catch (const TuneError& error) {
        return refused(error.what());
    }
}

// A figure with its decimals as the text tables print it ("---" for none).
std::string number_text(double value, int decimals) { return text_number(value, decimals); }

}  // namespace

EMSCRIPTEN_BINDINGS(zovk_core)
{
    using namespace emscripten;
    value_object<PageDesign>("Design")
        .field("name", &PageDesign::name)
        .field("slide", &PageDesign::slide)
        .field("ab", &PageDesign::ab)
        .field("cb", &PageDesign::cb)
        .field("fg", &PageDesign::fg)
        .field("af", &PageDesign::af)
        .field("lap", &PageDesign::lap)
        .field("pw", &PageDesign::pw)
        .field("aq", &PageDesign::aq)
        .field("pn", &PageDesign::pn)
        .field("at", &PageDesign::at)
        .field("dg", &PageDesign::dg)
        .field("gh", &PageDesign::gh)
        .field("mh", &PageDesign::mh)
        .field("mn", &PageDesign::mn)
        .field("rs", &PageDesign::rs)
        .field("cd", &PageDesign::cd);
    function("defaultDesign", &default_design_value);
    function("fieldTable", &field_table);
    function("readDataText", &read_data_text);
    function("recordText", &text_of_record);
    function("saveIntoText", &save_into_text);
    function("titleShown", &title_shown);
    function("designText", &design_text_of);
    function("readDesignText", &read_design_text_value);
    function("parseLength", &parse_length_value);
    function("derived", &derived);
    function("computedZero", &computed_zero);
    function("signRefusal", &sign_refusal);
    function("events", &events);
    function("defaultAngles", &default_angles);
    function("cutoffs", &cutoffs);
    function("defaultCutoffTargets", &default_cutoff_targets_value);
    function("slideAngle", &slide_angle);
    function("sensitivity", &sensitivity_value);
    function("numberText", &number_text);
    function("compare", &compare_value);
    function("indicator", &indicator_value);
    function("setting", &setting_value);
    function("anchorSolution", &anchor_solution_value);
    function("tune", &tune_value);
    function("readEngine", &read_engine);
}
