// zovkcal report: one printable page of a design (PDF, SVG or PNG by the file's extension) with
// the gear to scale, the oval diagrams, valve travel, the events and cut-off tables with their
// imbalances, the dimensions and the angle checks. The figures come from the same analysis and
// the same table code as `zovkcal events` and `zovkcal cutoff`.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/clearance.h"
#include "analysis/cutoff_solve.h"
#include "analysis/full_gear.h"
#include "analysis/gear_pose.h"
#include "analysis/imbalance.h"
#include "analysis/setting.h"
#include "analysis/torque.h"
#include "assistant/lead_difference.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_report.h"
#include "cli/design_source.h"
#include "cli/engine_drawings.h"
#include "cli/engine_source.h"
#include "cli/option_checks.h"
#include "cli/report_sections.h"
#include "cli/steam_options.h"
#include "cli/tolerance_options.h"
#include "cli/tolerance_page.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"
#include "report/engine_drawing.h"
#include "report/report.h"

namespace {

// The command line's choices for one report: add_report_command binds each option to a field here
// and run_report reads them once parsing is over. The CLI::Option pointers belong to the
// subcommand; they are kept because count() tells an option that was typed from one left at its
// default, which the value alone cannot.
struct ReportOptions {
    DesignOptions design;
    std::string engine;   // the engine file; empty: none
    std::string scale;    // "1:1": the gear drawing at full size in place of the report
    std::string paper = "A4";
    // Empty stands for the default angles, which design_report_content picks from the design
    // itself.
    std::vector<double> angles;
    // Empty stands for default_cutoff_targets, put in by run_report so that the tables, diagrams,
    // setting sheet and tolerance bands all work from one list of targets.
    std::vector<double> cutoffs;
    std::string output;
    double png_dpi = 150;
    bool indicator = false, setting = false, torque = false;
    SteamOptions steam;
    // Asked only whether it was typed, for the refusal of steam options that come without
    // --indicator or --torque; the other steam options are tested by their own values.
    CLI::Option* clearance = nullptr;
    bool clearance_given() const { return clearance && clearance->count() > 0; }
    ToleranceChoices tolerance;
    CLI::Option* tolerance_switch = nullptr;
    // Filled by name in add_report_command; run_report refuses the first of them that was typed
    // without the switch.
    std::vector<CLI::Option*> tolerance_options;   // those that go only with --tolerance
    bool tolerance_asked() const { return tolerance_switch && tolerance_switch->count() > 0; }
};

constexpr double cutoff_limit = 30;   // degrees either side of mid gear, as `cutoff` searches
// Must follow the column order of events_table, as events_report_table takes the printed angle for
// its sentences from this column.
constexpr int slide_angle_column = 0;      // of the events table

// Lists the slide kind, then the record's dimensions in the order of dimension_fields, then two
// figures that are worked out and not stored: the mid-gear angle and the lead.
std::vector<ReportDimension> dimensions_of(const Design& design)
{
    const locodata& d = design.record();
    std::vector<ReportDimension> rows;
    // A kind of -1 is the curved slide and any other number is called straight; the number itself
    // goes in the last column, so the record's value can still be read from the page.
    rows.push_back({"slide", d.slide == -1 ? "curved" : "straight", formatted("slide kind %d", d.slide)});
    for (const DimensionField& field : dimension_fields)
        if (field.member == &locodata::rs && !has_slide_radius(d))
            rows.push_back({field.name, "not used", "a straight slide has no radius"});
        else
            rows.push_back({field.name, formatted("%.6f", d.*field.member), field.meaning});
    // The mid-gear angle may be missing for a design, so it goes through text_number and not
    // through formatted, which would need a value.
    rows.push_back({"w_mid", text_number(design.mid_gear(), 6),
                    "mid-gear slide angle, degrees"});
    // By the formula in the row, af 3, mh 4, gh 40 and lap 0.2 give 3 * 4 / 40 - 0.2 = 0.1.
    rows.push_back({"lead", figure(lever_lead(d), 0, 6), "af * mh / gh - lap"});
    return rows;
}

// Sets marks and never clears them, so several callers can mark one row in turn. The row and the
// columns are used as indexes without a check: they must lie inside the grid that report_table
// sized from the text table.
void mark(ReportTable& table, std::size_t row, const Imbalance& found, std::vector<int> cutoff_columns,
          std::vector<int> lead_columns)
{
    if (found.cutoff)
        for (int c : cutoff_columns) table.marked[row][c] = true;
    if (found.lead)
        for (int c : lead_columns) table.marked[row][c] = true;
}

// The cut-off of one end, or nothing when the gear failed at this slide angle or the end has no
// cut-off; find_imbalance then gets no figure for that end instead of a number that means nothing.
std::optional<double> cut_of(const SlideAngleResult& r, const EndFigures& end)
{
    return r.ok() && end.steam.cut_found ? std::optional(end.steam.cut) : std::nullopt;
}

// Unlike the cut-off, the lead needs no flag of its own: an angle that was analysed has one.
std::optional<double> lead_of(const SlideAngleResult& r, const EndFigures& end)
{
    return r.ok() ? std::optional(end.steam.lead) : std::nullopt;
}

// Where a cut-off row's note says where the gear failed on the way ("... not found before the gear
// fails at slide angle 3.153 (crank ab longer than rod cb at crank 8), ..."), those words once:
// "the gear fails at slide angle 3.153 (crank ab longer than rod cb at crank 8)"; else the note.
std::string gear_failure_words(const std::string& note)
{
    // A note without these words is handed back whole, so the caller always has something to print
    // after the target's name.
    const std::size_t from = note.find("the gear fails at slide angle");
    if (from == std::string::npos) return note;
    const std::size_t open = note.find('(', from);
    if (open == std::string::npos) return note.substr(from);
    // Counts the brackets instead of stopping at the first closing one, so a reason that holds
    // brackets itself stays whole: in "(rod (cb) short)" the depth goes 1, 2, 1, 0 and the cut
    // comes after the last.
    int depth = 0;
    for (std::size_t i = open; i < note.size(); ++i) {
        depth += note[i] == '(' ? 1 : note[i] == ')' ? -1 : 0;
        if (depth == 0) return note.substr(from, i + 1 - from);
    }
    // The brackets never closed: everything from the failure words on is kept.
    return note.substr(from);
}

// A slide angle as the table prints it, without the zeros after its last figure: "-25", "3.103".
std::string short_angle(std::string text)
{
    // Without a decimal point the zeros are part of the number: this return keeps "-20" from
    // becoming "-2".
    if (text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    // An angle whose decimals were all zeros has its point left over: "-25.000" is first cut to
    // "-25." and here to "-25".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The events table's columns, both ends, that the report marks for an imbalance of this kind.
std::vector<int> events_marked(ImbalanceMark kind)
{
    // Gathers the front end's columns first and then the back end's. The indexes come from
    // end_column_index and the kinds from end_columns, so a column added or moved there is
    // followed here without a change.
    std::vector<int> columns;
    for (bool back_end : {false, true})
        for (const EndColumn& column : end_columns)
            if (column.mark == kind) columns.push_back(end_column_index(back_end, column));
    return columns;
}

// A row beyond full gear is one the reverser never reaches: its note says so, and it is left out of
// the marks and the warnings.
ReportTable events_report_table(const std::vector<SlideAngleResult>& results, const Design& design,
                                std::vector<std::string>& words)
{
    // Builds the table, marks its uneven rows and appends the matching sentences to words. Row k
    // of the table, results[k], found[k] and places[k] must all speak of the same slide angle, so
    // each pass of the loop adds exactly one entry to both lists.
    ReportTable table = report_table("Valve events", events_table(results, design, false));
    const FullGear& gear = full_gear_kept(design);
    std::vector<Imbalance> found;
    std::vector<ImbalancePlace> places;
    for (std::size_t k = 0; k < results.size(); ++k) {
        const SlideAngleResult& r = results[k];
        // An empty Imbalance for a row beyond full gear marks nothing, yet keeps the later entries
        // in step with their rows.
        found.push_back(gear.beyond(r.slide_angle)
                            ? Imbalance{}
                            : find_imbalance(cut_of(r, r.front), cut_of(r, r.back), lead_of(r, r.front),
                                             lead_of(r, r.back), formatted("slide angle %.3f", r.slide_angle)));
        mark(table, k, found.back(), events_marked(ImbalanceMark::cutoff), events_marked(ImbalanceMark::lead));
        // An exact comparison: a row counts as mid gear when its angle is the very number the
        // design gives. An angle typed with fewer decimals is named by its degrees instead.
        if (design.mid_gear() && r.slide_angle == *design.mid_gear())
            places.push_back({"mid gear", "", false});
        else
            places.push_back({short_angle(table.rows[k][slide_angle_column]), " degrees"});
    }
    // Done after the loop because the sentences are made from the whole list of rows at once. They
    // are appended, as words may already hold those of another table.
    const std::vector<std::string> sentences = imbalance_sentences(found, places);
    words.insert(words.end(), sentences.begin(), sentences.end());
    return table;
}

// The die block's and valve's travel, with an unbalanced die block (up and down apart by more than
// 10 % of its travel) and a port opening beyond the port width marked and said in words.
ReportTable travel_report_table(const std::vector<SlideAngleResult>& results, const Design& design,
                                std::vector<std::string>& words)
{
    // Used for the wording alone; whether a port is over-travelled was decided in the analysis and
    // is read from overtravel below.
    const double pw = design.record().pw;
    const FullGear& gear = full_gear_kept(design);
    ReportTable table = report_table("Die block and valve travel (die along the slide from its centre, + up)",
                                     travel_table(results));
    for (std::size_t k = 0; k < results.size(); ++k) {
        const SlideAngleResult& r = results[k];
        // A failed angle has no travel to judge, and one beyond full gear is never reached in
        // service; both keep their row in the table without marks or words.
        if (!r.ok() || gear.beyond(r.slide_angle)) continue;
        if (r.die.unbalanced()) {
            for (int c : {travel_column::die_up, travel_column::die_down, travel_column::die_balance})
                table.marked[k][c] = true;
            // The sign of the balance picks the wording, above zero being farther up, and fabs
            // then gives the distance without its sign. The percentage is that distance over the
            // whole travel: 0.3 of a travel of 2.4 reads 12.5 %.
            words.push_back(formatted("die block rides %.3f farther %s than %s at slide angle %.3f: up %.3f, down "
                                      "%.3f, %.1f %% of its travel %.3f",
                                      std::fabs(r.die.balance()), r.die.balance() > 0 ? "up" : "down",
                                      r.die.balance() > 0 ? "down" : "up", r.slide_angle, r.die.up, r.die.down,
                                      100 * std::fabs(r.die.balance()) / r.die.total(), r.die.total()));
        }
        // Both ports of one slide angle in one sentence.
        std::string over;
        // Ties each end to its name and its column, so that the mark and the words cannot be taken
        // from different ends.
        for (const auto& [name, end, column] : {std::tuple{"front", &r.front, travel_column::front_overtravel},
                                                std::tuple{"back", &r.back, travel_column::back_overtravel}}) {
            // An end without an overtravel figure stays inside its port: it gets neither a mark
            // nor a part in the sentence.
            if (!end->overtravel) continue;
            table.marked[k][column] = true;
            // The comma comes before the second part only, so two ports read "front port by 0.050
            // (opened 1.300), back port by 0.020 (opened 1.270)" and a single one has no stray
            // comma.
            over += formatted("%s%s port by %.3f (opened %.3f)", over.empty() ? "" : ", ", name, *end->overtravel,
                              end->steam.port);
        }
        if (!over.empty())
            words.push_back(formatted("valve over-travels the %.3f ports at slide angle %.3f: ", pw, r.slide_angle) +
                            over);
    }
    return table;
}

// Leaves the judging and the wording to cutoff_imbalances, which gives one entry for each row in
// row order; the loop relies on that when it uses found[k] for table row k.
ReportTable cutoff_report_table(const std::vector<CutoffRow>& rows, std::vector<std::string>& words)
{
    ReportTable table = report_table("Slide angle for each cut-off (at the mean angle: both ends' figures)",
                                     cutoff_table(rows));
    const std::vector<Imbalance> found = cutoff_imbalances(rows, words);
    for (std::size_t k = 0; k < rows.size(); ++k)
        mark(table, k, found[k], {cutoff_column::front_cutoff, cutoff_column::back_cutoff, cutoff_column::imbalance},
             {cutoff_column::front_lead, cutoff_column::back_lead});
    return table;
}

}  // namespace

// Gathers all of the report that needs no engine, steam, setting or tolerance option. A gear that
// fails does not stop it: the failure is noted, what could be worked out stays in the content, and
// the caller decides on the exit status. failed is only ever set to true here, so the caller must
// start it at false; failure_line may be null.
ReportContent design_report_content(const LoadedDesign& loaded, const std::vector<double>& slide_angles,
                                    const std::vector<double>& targets, bool& failed, std::string* failure_line)
{
    // Keeps the first failure's words, as the caller has one line to print; later failures only
    // set the flag again.
    const auto note_failure = [&](const std::string& words) {
        failed = true;
        if (failure_line && failure_line->empty()) *failure_line = words;
    };
    const Design design(loaded.record);
    const locodata& d = design.record();
    ReportContent content = report_head(loaded);
    content.dimensions = dimensions_of(design);
    content.checks = angle_checks(d, lever_lead(d));
    // Measured once and used twice, for the checks of the cut-off angles and for the assembly
    // check.
    const std::vector<CutoffRow> full_gears = measured_cutoff_angles(design);
    for (const AngleCheck& check : measured_cutoff_checks(full_gears))
        content.checks.push_back(check);
    content.checks.push_back(assembly_check(design, full_gears));

    // Angles the user gave replace the defaults altogether; they are not added to them.
    const std::vector<double> angles = slide_angles.empty() ? default_event_angles(design) : slide_angles;
    std::vector<SlideAngleResult> results;
    for (double w : angles)
        results.push_back(analyse_slide_angle(design, w));
    // The legend and the list of failures name each slide angle as the events table does.
    const std::vector<std::string> angle_texts = slide_angle_texts(results, 3);
    // Each angle goes one of two ways: a curve for the diagrams, or a line in left_out and a noted
    // failure. The tables further down still get all the results, failed ones included.
    for (std::size_t k = 0; k < results.size(); ++k) {
        const SlideAngleResult& r = results[k];
        if (!r.ok()) note_failure("slide angle " + angle_texts[k] + ": " + r.failure->text());
        if (r.ok()) {
            const bool at_mid_gear = design.mid_gear() && r.slide_angle == *design.mid_gear();
            const std::string label = at_mid_gear ? "mid gear (" + angle_texts[k] + "\u00b0)"
                                                  : angle_texts[k] + "\u00b0 " + (r.forwards ? "forward" : "backward");
            content.curves.push_back({r.slide_angle, r.forwards, r.revolution.pistrav, r.revolution.valtrav, label,
                                      at_mid_gear, std::nullopt});
        } else {
            content.left_out.push_back("slide angle " + angle_texts[k] + ": " + r.failure->text());
        }
    }

    // No curve means that no result was ok, so the first one has a failure to quote. This relies
    // on there being at least one slide angle.
    if (content.curves.empty()) {
        // Nothing can be swept: the page keeps its title block, dimensions and checks, and says why.
        content.failure = results.front().failure->text();
    } else {
        // The gear as it works in full forward gear (and at the first slide angle of the diagrams
        // should it fail there).
        PoseResult pose = pose_at_dead_centre(design, full_gear_kept(design).forward);
        content.pose_words = "full forward gear";
        if (!pose.pose) {
            // The first curve belongs to an angle whose sweep succeeded, which makes it the best
            // second try for a pose.
            pose = pose_at_dead_centre(design, content.curves.front().slide_angle);
            content.pose_words = "the first slide angle drawn, as the gear fails in full forward gear";
        }
        content.pose = pose.pose;
        // Reached with a failure when the second try found no pose either: the page then has
        // curves and tables but no gear drawing, and add_engine leaves it alone.
        if (pose.failure) content.failure = pose.failure->text();
        // The events and cut-off tables share the list of imbalances, in that order, while the
        // travel table's sentences go to a list of their own.
        content.tables.push_back(events_report_table(results, design, content.imbalances));
        content.tables.push_back(travel_report_table(results, design, content.travel_notes));
        const std::vector<CutoffRow> rows = solve_cutoffs(design, targets, cutoff_limit);
        content.tables.push_back(cutoff_report_table(rows, content.imbalances));
        // A target that was not reached is not a failure by itself; it counts as one when the gear
        // broke down on the way to it.
        for (const CutoffRow& row : rows)
            if (row.gear_failed)
                note_failure(formatted("cut-off %g %% %s: ", row.target, gear_name(row.gear)) +
                             gear_failure_words(row.note));
    }

    return content;
}

namespace {

// With an engine file, the report's gear drawn on it: the clearances swept between full backward
// and full forward gear, and the nearest approach marked. A line under the tables says it in words.
void add_engine(ReportContent& content, const Design& design, const EngineData& engine)
{
    // With no pose there is nothing to lay on the engine. content.engine then stays empty, which
    // run_report takes as the sign that a full-size drawing cannot be made.
    if (!content.pose) return;
    const FullGear& gear = full_gear_kept(design);
    const std::vector<double> angles = sweep_slide_angles(gear.backward, gear.forward, 1);
    const EngineLayout layout = engine_layout(engine, design.record());
    const Clearances found = clearances(design, layout, angles);
    const std::optional<ClearanceRow> nearest = found.nearest();
    // The scene is built from the same layout and angles as the clearances, so the marked nearest
    // approach belongs to the gear as drawn.
    content.engine = std::make_shared<const EngineScene>(engine_scene(design, layout, angles, *content.pose, nearest));
    // No nearest approach, no line; the scene is still kept and drawn.
    if (nearest)
        content.imbalances.push_back(formatted("nearest approach on the engine: %s to %s, %.4f%s at slide angle %.3f, "
                                               "crank %.0f",
                                               nearest->part.c_str(), nearest->against.c_str(), nearest->clearance,
                                               nearest->clash() ? " (clash)" : "", nearest->slide_angle, nearest->crank));
}

// A report's slide angles: each a row of its tables and a curve of its plots (some 100 KB of SVG
// apiece), so a page of more than this many could neither be read nor kept small.
constexpr std::size_t most_report_angles = 1000;

// Exactly 1000 angles pass and 1001 are refused. An empty list passes too, as it stands for the
// defaults.
void check_report_angle_count(const std::vector<double>& angles)
{
    if (angles.size() > most_report_angles)
        throw CommandError(formatted("a report takes at most %zu slide angles, not %zu; ask for fewer", most_report_angles,
                                     angles.size()));
}

// Refuses what it can before the long work begins: first the options by themselves, then those
// that need the design or the engine file. After that come the analysis, the sections asked for
// and the writing. A gear that fails is not an error thrown: the file is still written and the
// exit status tells of it.
int run_report(const ReportOptions& options)
{
    const bool full_size = !options.scale.empty();
    if (full_size && options.scale != "1:1") throw CommandError("--scale takes 1:1 (full size), not '" + options.scale + "'");
    check_paper(options.paper);
    // Full size and DXF share one path, since both draw the gear alone on its engine. A .dxf name
    // is enough to choose it, even without --scale.
    if (full_size || is_dxf(options.output)) {
        if (!is_dxf(options.output) && report_format_of(options.output) != ReportFormat::pdf)
            throw CommandError("-o " + options.output + ": a drawing at 1:1 is FILE.pdf (pages to print) or FILE.dxf");
    } else {
        check_page_target(options.output, options.png_dpi);
    }
    check_slide_angles(options.angles);
    check_report_angle_count(options.angles);
    const std::vector<double>& targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;
    check_cutoff_targets(targets);
    const LoadedDesign loaded = load_design(options.design);
    // Needs the loaded design to know which file it came from, and stands ahead of any writing so
    // that a slip in -o cannot replace the user's designs.
    check_not_designs_file(options.output, loaded);
    const std::optional<EngineData> engine = load_engine(options.engine);
    // The engine's own data is checked here, before add_engine lays it out with the design's
    // record.
    if (engine && !engine_layout_fault(*engine).empty())
        throw CommandError(shown_text(options.engine) + ": " + engine_layout_fault(*engine));
    // This drawing depends on the engine file, so a refusal comes now and not after the whole
    // analysis.
    if (full_size || is_dxf(options.output))
        if (const std::string refusal = full_size_refusal(engine); !refusal.empty()) throw CommandError(refusal);
    // Both pages start from the same steam conditions, which are worked out only when one of them
    // is asked for.
    const bool with_steam = options.indicator || options.torque;
    const std::optional<SteamConditions> steam =
        with_steam ? std::optional(steam_conditions(options.steam)) : std::nullopt;
    // Steam figures typed without a page that uses them are refused, so the user is not left
    // thinking they had an effect.
    if (!with_steam && (options.steam.bore || options.steam.pressure || options.steam.back_pressure ||
                        options.steam.wheel || options.clearance_given()))
        throw CommandError(
            "--bore, --pressure, --back-pressure, --clearance and --wheel go with --indicator or --torque");

    // The same rule for the tolerance options: without the switch they would change nothing on the
    // page.
    if (!options.tolerance_asked())
        for (const CLI::Option* option : options.tolerance_options)
            if (option->count() > 0) throw CommandError(option->get_name() + " goes with --tolerance");
    std::optional<ToleranceRequest> tolerance;
    if (options.tolerance_asked()) {
        tolerance = tolerance_request(options.tolerance, loaded.record);
        // The bands are worked at the report's own targets, so they match its cut-off table.
        tolerance->targets = targets;
    }

    const Design design(loaded.record);
    bool failed = false;
    std::string failure_line;
    ReportContent content = design_report_content(loaded, options.angles, targets, failed, &failure_line);
    if (engine) add_engine(content, design, *engine);
    if (full_size || is_dxf(options.output)) {
        // The gear drawing alone, at full size: the report's pose on its engine.
        if (!content.engine) throw CommandError("the gear cannot be drawn: " + content.failure.value_or("no pose"));
        const GearPose& pose = *content.pose;
        const LengthUnit unit = length_unit(*engine);
        write_scene({options.output, options.paper}, loaded, *content.engine, unit,
                    shown_text(title_of(loaded.record)) +
                        formatted(": the gear at crank 0, slide angle %.3f (%s)", pose.slide_angle,
                                  pose.forwards ? "forward" : "backward"));
        // The drawing is the whole output: the steam, setting and tolerance sections below belong
        // to the report pages and are not worked out for it.
        return exit_code(failed ? ExitStatus::failure : ExitStatus::ok);
    }

    if (steam) {
        // One set of notches, in both gears, serves the indicator page and the torque page alike,
        // so the two cannot disagree.
        const std::vector<IndicatorNotch> notches = indicator_at_cutoffs(
            design, targets, {Gear::forward, Gear::backward}, *steam, options.steam.wheel, 0);
        for (const IndicatorNotch& notch : notches)
            if (notch.gear_failed) {
                // The words are set only while nothing has failed yet, which keeps an earlier and
                // more exact failure line.
                if (!failed) failure_line = options.indicator ? "in the indicator diagrams" : "in the torque page";
                failed = true;
            }
        if (options.indicator) content.indicator = indicator_section(notches, *steam, options.steam.wheel);
        if (options.torque) {
            // Two cylinders at right angles, from the ideal cards, as `zovkcal torque` gives them.
            const CylinderLayout layout{2, default_phase(2)};
            const std::vector<TorqueNotch> turns =
                torque_of_notches(notches, *steam, loaded.record.ab, loaded.record.cb, layout, options.steam.wheel);
            // Turns the record's figures into those an engineer quotes: ab is the crank's throw,
            // so 12 gives a stroke of 24, and the clearance is held as a fraction, so 0.08 is
            // printed as 8 %.
            std::string conditions = formatted(
                "2 cylinders, each crank 90 degrees behind the one before; bore %g, stroke %g; steam %g, back "
                "pressure %g (absolute); clearance %g %%",
                steam->bore, 2 * loaded.record.ab, steam->pressure, steam->back_pressure, steam->clearance * 100);
            if (options.steam.wheel) conditions += formatted("; driving wheel %g", *options.steam.wheel);
            const std::string units = options.steam.wheel
                                          ? "torque in pressure unit x design unit^3, tractive effort in pressure "
                                            "unit x design unit^2"
                                          : "torque in pressure unit x design unit^3";
            content.torque = torque_section(turns, options.steam.wheel, conditions + "; the ideal card", units);
        }
    }
    if (options.setting) {
        const SettingSheet sheet = valve_setting(design, std::nullopt, targets);
        for (const SettingRow& row : sheet.rows)
            if (row.gear_failed) {
                if (!failed) failure_line = "in the valve-setting sheet";
                failed = true;
            }
        LeadDifferenceDimensions strongest;
        // The comparison needs the slide angles of the first and last rows; a lead difference in
        // the sheet is taken as proof that both were found. Without it strongest stays empty and
        // is passed on as such.
        if (sheet.front_lead_difference)
            strongest = strongest_on_lead_difference(design, *sheet.rows.front().slide_angle,
                                                     *sheet.rows.back().slide_angle);
        add_setting(content, sheet, strongest);
    }

    if (tolerance) {
        const ToleranceResult bands = tolerance_bands(design, *tolerance);
        failed = failed || !bands.missing_notches.empty();
        content.tolerance = tolerance_section(bands, design);
    }

    // Last of all, when every section asked for is in the content.
    write_pages(content, options.output, options.png_dpi);
    // A page with a failure is still written, and one line says what failed.
    if (failed)
        std::fprintf(stderr, "zovkcal: %s: the gear fails (%s); the page shows what could be drawn\n",
                     shown_text(options.output).c_str(),
                     failure_line.c_str());
    return exit_code(failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

// Declares the options and returns the subcommand with the function that runs it; nothing is
// computed here. CLI11 writes the parsed values straight into the fields of options, so that
// object has to outlive this function.
Command add_report_command(CLI::App& app)
{
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = app.add_subcommand(
        "report", "A printable A4 page of the design (two at most for the default angles and cut-offs): the gear "
                  "to scale, oval diagrams, valve travel, the events and cut-off tables, dimensions and angle checks, "
                  "as PDF, SVG or PNG");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    command->add_option("-o,--output", options->output,
                        "the report's file: FILE.pdf, FILE.svg or FILE.png; FILE.dxf: the gear drawing for CAD "
                        "(needs --engine with its unit)")
        ->required();
    command->add_option("--scale", options->scale,
                        "1:1: the gear drawing at full size in the engine file's unit in place of the report, as "
                        "PDF pages tiled over --paper (needs --engine with its unit)")
        ->type_name("1:1");
    add_paper_option(*command, options->paper);
    // The delimiter lets one argument carry the whole list: "-25,0,25" gives three angles.
    command->add_option("--angles", options->angles, "slide angles A,B,... in degrees (default: mid gear, then full backward gear, the multiples of 5 between and full forward gear)")
        ->delimiter(',');
    command->add_option("--cutoffs", options->cutoffs, "target cut-offs C,... in per cent (default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',');
    command->add_option("--png-dpi", options->png_dpi, "resolution of a PNG report in dots per inch (default 150)");
    command->add_flag("--indicator", options->indicator,
                      "adds a page of ideal indicator diagrams and the notching curve at the --cutoffs in both gears, "
                      "and their table (needs --bore, --pressure, --back-pressure)");
    command->add_flag("--torque", options->torque,
                      "adds a page of the torque round the turn of two cylinders at right angles at the --cutoffs in "
                      "both gears, and its table (needs --bore, --pressure, --back-pressure)");
    command->add_flag("--setting", options->setting,
                      "adds the valve-setting sheet at full forward, mid and full backward gear");
    add_steam_options(*command, options->steam, false);
    // Has to come after add_steam_options, which declares --clearance: get_option throws for a
    // name the command does not have.
    options->clearance = command->get_option("--clearance");
    options->tolerance_switch = add_tolerance_options(*command, options->tolerance, true);
    // These names must match those that add_tolerance_options declares, and the lookup must follow
    // that call; a name it does not know would throw while the commands are being set up.
    for (const char* name : {"--tolerance-of", "--normal", "--pin-play", "--play-of", "--samples", "--seed", "--threads"})
        options->tolerance_options.push_back(command->get_option(name));
    // The lambda holds its own share of the options, which keeps the fields CLI11 writes to alive
    // until the command has run.
    return {command, [options] { return run_report(*options); }};
}
