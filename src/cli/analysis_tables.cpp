// The text and CSV tables of the events, cut-off and sensitivity subcommands, shared with the report
// and the page.
#include "cli/analysis_tables.h"

#include <cmath>
#include <string>
#include <utility>

#include "analysis/full_gear.h"
#include "platform/formatted.h"

// Turns computed analysis results into aligned text tables, CSV lines and lists of sentences;
// apart from unit conversions, little is calculated here. Most subjects have a heading or name
// list, a function that makes the cells of a row, and one that loops over the rows, and these must
// agree in number and order because cells are matched to heads by position alone. Figures travel
// as std::optional from small accessor functions to text_number or csv_number, so an absent figure
// still takes up its cell. The functions keep no state between calls, and the shared tables such
// as end_columns, travel_columns and indicator_figure_names fix the column order.
const char* const indicator_figure_names[indicator_figure_count] = {
    "cutoff", "release", "compression", "expansion_ratio", "release_pressure", "compression_pressure", "mep", "work"};

namespace {

// The count of columns that events_table_heading and events_csv_names put ahead of the front end's
// figures. end_column_index builds on it, so a column added there must be counted here too.
constexpr int columns_before_ends = 2;   // slide angle, direction

// Indexed like indicator_figure_names and the number given to indicator_figure: entry 3, the
// expansion ratio, gets three decimals. The text table uses these; the CSV passes its figures to
// csv_number without them.
const int indicator_decimals[indicator_figure_count] = {1, 1, 1, 3, 3, 3, 3, 1};

// A change per unit with four decimals; one that rounds to zero shows no sign.
std::string change_text(std::optional<double> change)
{
    std::string text = text_number(change, 4);
    // A change of -0.00003 comes out as "-0.0000", and dropping its first character leaves
    // "0.0000". The comparison is with the whole text, so the literal must keep as many decimals
    // as the call above asks for.
    if (text == "-0.0000")
        text.erase(0, 1);
    return text;
}

}  // namespace

// A failed result gives no figure before the column's accessor is called, so the accessors in
// travel_columns only meet results that are ok.
std::optional<double> travel_figure(const SlideAngleResult& result, const TravelColumn& column)
{
    if (!result.ok()) return std::nullopt;
    return column.value(result);
}

// Tells two kinds of absence apart. Where the result is ok but a column marked only_where_some has
// no figure, the cell is blank; a failed result, or a gap in another column, goes to text_number
// as an empty optional.
std::string travel_cell(const SlideAngleResult& result, const TravelColumn& column)
{
    const std::optional<double> figure = travel_figure(result, column);
    if (column.only_where_some && result.ok() && !figure) return "";
    return text_number(figure, 3);
}

// Success is recorded on the whole result, not on its ends, so both are passed in; end has to be
// the front or back of that same result.
std::optional<double> end_figure(const SlideAngleResult& result, const EndFigures& end, const EndColumn& column)
{
    if (!result.ok()) return std::nullopt;
    return column.value(end);
}

// Must name the columns in the order in which events_csv_fields pushes them: angle and direction,
// the front's figures, the back's, the travel figures, then failure and note. The end's name
// becomes a prefix, front_ or back_, to keep the two sets distinct.
std::vector<std::string> events_csv_names()
{
    std::vector<std::string> names{"slide_angle", "direction"};
    for (const char* end : {"front", "back"})
        for (const EndColumn& column : end_columns)
            names.push_back(std::string(end) + "_" + column.name);
    for (const TravelColumn& column : travel_columns)
        names.push_back(column.name);
    names.insert(names.end(), {"failure", "note"});
    return names;
}

std::string events_csv_header() { return csv_line(events_csv_names()); }

// The position of an end's figure in a row of the events table or CSV, counted from 0. The column
// must be a reference to an element of end_columns itself, since its place is found by subtracting
// pointers; a copy would not do. The third entry has index 2, so it lies at 2 + 2 = 4 for the
// front, and further on by the size of end_columns for the back.
int end_column_index(bool back_end, const EndColumn& column)
{
    return columns_before_ends + (back_end ? static_cast<int>(std::size(end_columns)) : 0) +
           static_cast<int>(&column - end_columns);
}

std::vector<double> default_event_angles(const Design& design) { return full_gear_angles(design); }

// What an end's events cannot give as figures, in words: the front's, then the back's.
const struct EndNotes {
    const char* never_opens;
    const char* admits_through;
    const char* releases_after;
    const char* exhausts_through;
} end_notes[] = {
    {"front port never opens", "front admits through the dead centre", "front releases after the dead centre",
     "front exhausts through the dead centre"},
    {"back port never opens", "back admits through the dead centre", "back releases after the dead centre",
     "back exhausts through the dead centre"},
};

// Gathers the remarks that apply to a row and joins them with "; ", for example "mid gear; front
// port never opens; back port never opens". The gear remarks come first and are given for failed
// results as well. A row with nothing to remark gives an empty text.
std::string row_note(const SlideAngleResult& result, const Design& design)
{
    std::string note;
    auto add = [&note](const char* words) { note += (note.empty() ? "" : "; ") + std::string(words); };
    // This is an exact comparison of doubles: the remark appears where the row was computed at the
    // design's own mid-gear value, not at an angle that merely prints the same.
    if (design.mid_gear() && result.slide_angle == *design.mid_gear())
        add("mid gear");
    if (full_gear_kept(design).beyond(result.slide_angle))
        add(beyond_full_gear);
    // The ends' flags are consulted only for a result that is ok, as with the figures in
    // end_figure.
    if (result.ok()) {
        // Pairs each end with its own wording, which relies on end_notes holding the front at
        // index 0 and the back at index 1. The order of the pairs also fixes the order of the
        // remarks.
        for (const auto& [end, words] : {std::pair{&result.front, end_notes[0]}, std::pair{&result.back, end_notes[1]}}) {
            if (end->steam.never_opens) add(words.never_opens);
            if (end->steam.admits_through) add(words.admits_through);
            if (end->exhaust.releases_after) add(words.releases_after);
            if (end->exhaust.exhausts_through) add(words.exhausts_through);
        }
    }
    return note;
}

// The angles are handed to told_apart as one list because their texts are settled together, not
// row by row. Callers use text k for result k, so the order of the results must be kept.
std::vector<std::string> slide_angle_texts(const std::vector<SlideAngleResult>& results, int decimals)
{
    std::vector<double> angles;
    for (const SlideAngleResult& r : results)
        angles.push_back(r.slide_angle);
    return told_apart(angles, decimals);
}

// Builds the heads without any rows, so that the rows can be added separately from
// events_text_cells. The travel flag must be the same in both calls.
TextTable events_table_heading(bool travel)
{
    TextTable table({{"slide", "angle"}, {"", "direction"}});
    for (const char* end : {"front", "back"})
        for (const EndColumn& column : end_columns)
            table.add_column(end, column.name);
    // Relies on max die being the first entry of travel_columns. events_text_cells works out the
    // same count, and if the two differed, the failure and note texts would stand under the wrong
    // heads.
    const std::size_t shown = travel ? std::size(travel_columns) : 1;   // max die alone without travel
    for (std::size_t k = 0; k < shown; ++k)
        table.add_column(travel_columns[k].upper, travel_columns[k].lower);
    table.add_column("", "failure", true);
    table.add_column("", "note", true);
    return table;
}

// The angle comes in already as text, because slide_angle_texts needs the whole set of results to
// word it. A failed result still yields a full row: its figures go to text_number empty and its
// reason fills the failure cell.
std::vector<std::string> events_text_cells(const SlideAngleResult& r, const std::string& angle, const Design& design,
                                           bool travel)
{
    std::vector<std::string> cells{angle, r.forwards ? "forward" : "backward"};
    for (const EndFigures* end : {&r.front, &r.back})
        for (const EndColumn& column : end_columns)
            cells.push_back(text_number(end_figure(r, *end, column), column.decimals));
    const std::size_t shown = travel ? std::size(travel_columns) : 1;
    for (std::size_t k = 0; k < shown; ++k)
        cells.push_back(travel_cell(r, travel_columns[k]));
    cells.push_back(r.failure ? r.failure->text() : "");
    cells.push_back(row_note(r, design));
    return cells;
}

TextTable events_table(const std::vector<SlideAngleResult>& results, const Design& design, bool travel)
{
    TextTable table = events_table_heading(travel);
    const std::vector<std::string> angles = slide_angle_texts(results, 3);
    for (std::size_t k = 0; k < results.size(); ++k)
        table.add_row(events_text_cells(results[k], angles[k], design, travel));
    return table;
}

// Differs from the text row in two ways. The travel columns are written in full, with no flag to
// shorten them, and their figures come from travel_figure, so a gap in an only_where_some column
// is treated like any other absent figure.
std::vector<std::string> events_csv_fields(const SlideAngleResult& r, const std::string& angle, const Design& design)
{
    std::vector<std::string> fields{angle, r.forwards ? "forward" : "backward"};
    for (const EndFigures* end : {&r.front, &r.back})
        for (const EndColumn& column : end_columns)
            fields.push_back(csv_number(end_figure(r, *end, column)));
    for (const TravelColumn& column : travel_columns)
        fields.push_back(csv_number(travel_figure(r, column)));
    fields.push_back(r.failure ? r.failure->text() : "");
    fields.push_back(row_note(r, design));
    return fields;
}

std::string events_csv(const std::vector<SlideAngleResult>& results, const Design& design)
{
    std::string out = events_csv_header();
    // Asks for six decimals where the text tables ask for three, so the CSV keeps more of the
    // angle.
    const std::vector<std::string> angles = slide_angle_texts(results, 6);
    for (std::size_t k = 0; k < results.size(); ++k)
        out += csv_line(events_csv_fields(results[k], angles[k], design));
    return out;
}

// The heads are written out here while the cells come from travel_columns, with the die balance
// slipped in between. They line up only while travel_columns runs max die, die up, die down, valve
// travel, front overtravel, back overtravel.
TextTable travel_table(const std::vector<SlideAngleResult>& results)
{
    TextTable table({{"slide", "angle"}, {"", "direction"}, {"max", "die"}, {"die", "up"}, {"die", "down"},
                     {"die", "balance"}, {"valve", "travel"}, {"front", "overtravel"}, {"back", "overtravel"}});
    const std::vector<std::string> angles = slide_angle_texts(results, 3);
    for (std::size_t k = 0; k < results.size(); ++k) {
        const SlideAngleResult& r = results[k];
        std::vector<std::string> cells{angles[k], r.forwards ? "forward" : "backward"};
        for (const TravelColumn& column : travel_columns) {
            cells.push_back(travel_cell(r, column));
            // The balance is no entry of travel_columns, so its place is found by the name of the
            // column before it. If die_down were renamed there, this cell would vanish and the
            // later ones would move one head to the left.
            if (std::string(column.name) == "die_down")
                cells.push_back(text_number(r.ok() ? std::optional(r.die.balance()) : std::nullopt, 3));
        }
        table.add_row(cells);
    }
    return table;
}

TextTable cutoff_table(const std::vector<CutoffRow>& rows)
{
    TextTable table({{"target", "%"}, {"", "gear"}, {"slide angle", "front"}, {"slide angle", "back"},
                     {"slide angle", "mean"}, {"cut-off", "front"}, {"cut-off", "back"}, {"lead", "front"},
                     {"lead", "back"}, {"", "imbalance"}, {"", "note"}});
    // The target is written with %g, so 75 shows as "75" and 62.5 as "62.5". Angles and leads get
    // three decimals, cut-offs and the imbalance two.
    for (const CutoffRow& row : rows)
        table.add_row({formatted("%g", row.target), gear_name(row.gear), text_number(row.front_angle, 3),
                       text_number(row.back_angle, 3), text_number(row.mean_angle, 3), text_number(row.front_cutoff, 2),
                       text_number(row.back_cutoff, 2), text_number(row.front_lead, 3), text_number(row.back_lead, 3),
                       text_number(row.imbalance, 2), row.note});
    return table;
}

// These eleven names and the values of cutoff_csv_fields are two separate lists in the same order;
// a column has to be added to both at the same place.
std::vector<std::string> cutoff_csv_names()
{
    return {"target",      "gear",       "front_angle", "back_angle", "mean_angle", "front_cutoff",
            "back_cutoff", "front_lead", "back_lead",   "imbalance",  "note"};
}

std::vector<std::string> cutoff_csv_fields(const CutoffRow& row)
{
    return {csv_number(row.target),
            gear_name(row.gear),
            csv_number(row.front_angle),
            csv_number(row.back_angle),
            csv_number(row.mean_angle),
            csv_number(row.front_cutoff),
            csv_number(row.back_cutoff),
            csv_number(row.front_lead),
            csv_number(row.back_lead),
            csv_number(row.imbalance),
            row.note};
}

std::string cutoff_csv(const std::vector<CutoffRow>& rows)
{
    std::string out = csv_line(cutoff_csv_names());
    for (const CutoffRow& row : rows)
        out += csv_line(cutoff_csv_fields(row));
    return out;
}

TextTable sensitivity_table(const std::vector<SensitivityRow>& rows)
{
    TextTable table({{"slide", "angle"}, {"", "dimension"}, {"", "value"}});
    // Makes six heads, lead, port and cut-off for the front and then for the back; the imbalance
    // follows as the seventh. sensitivity_figures must list its figures in this same order, as the
    // rows below are filled by looping over it.
    for (const char* end : {"front", "back"})
        for (const char* figure : {"lead", "port", "cut-off"})
            table.add_column(end, figure);
    table.add_column("", "imbalance");
    table.add_column("", "note");
    for (const SensitivityRow& row : rows) {
        std::vector<std::string> cells{formatted("%.3f", row.slide_angle), row.dimension, formatted("%.6f", row.value)};
        // Shows changes per unit of the dimension, not the figures themselves. They pass through
        // change_text, so a change too small for four decimals appears as a plain zero.
        for (EventFigure figure : sensitivity_figures)
            cells.push_back(change_text(row.of(figure)));
        cells.push_back(row.note);
        table.add_row(cells);
    }
    return table;
}

std::string sensitivity_csv(const std::vector<SensitivityRow>& rows)
{
    // The d_ names are the changes, in the order of sensitivity_figures. The header is a fixed
    // text with its own line end, so it has to be edited by hand when that list changes.
    std::string out = "slide_angle,dimension,value,d_front_lead,d_front_port,d_front_cutoff,d_back_lead,d_back_port,"
                      "d_back_cutoff,d_imbalance,note\n";
    for (const SensitivityRow& row : rows) {
        std::vector<std::string> fields{csv_number(row.slide_angle), row.dimension, csv_number(row.value)};
        for (EventFigure figure : sensitivity_figures)
            fields.push_back(csv_number(row.of(figure)));
        fields.push_back(row.note);
        out += csv_line(fields);
    }
    return out;
}

// Numbers the figures as indicator_figure_names does. Cut-off, release, compression and work (0,
// 1, 2 and 7) are held by the end itself, while 3 to 6 come from its diagram, hence the two
// switches.
std::optional<double> indicator_figure(const IndicatorEnd& end, int which)
{
    switch (which) {
    case 0: return end.cutoff;
    case 1: return end.release;
    case 2: return end.compression;
    case 7: return end.work;
    default: break;
    }
    // Without a diagram, figures 3 to 6 are absent while the other four can still be given. The
    // test must come before the second switch, which reads through the optional.
    if (!end.diagram) return std::nullopt;
    switch (which) {
    case 3: return end.diagram->expansion_ratio;
    case 4: return end.diagram->release_pressure;
    case 5: return end.diagram->compression_pressure;
    // Meant for number 6. Any other number not handled above would also end up here and return the
    // mean effective pressure, so callers must stay between 0 and indicator_figure_count - 1.
    default: return end.diagram->mep;
    }
}

TextTable indicator_table(const std::vector<IndicatorNotch>& notches, bool with_wheel)
{
    TextTable table({{"target", "%"}, {"", "gear"}, {"slide", "angle"}});
    // Heads in the order of indicator_figure_names, but worded for a table. They must be reordered
    // together with those names, indicator_decimals and the numbers in indicator_figure.
    const char* lower[indicator_figure_count] = {"cutoff", "release", "compression", "expansion",
                                                 "p release", "p compressed", "mep", "work"};
    for (const char* end : {"front", "back"})
        for (const char* figure : lower)
            table.add_column(end, figure);
    table.add_column("mean", "mep");
    if (with_wheel) table.add_column("tractive", "effort");
    table.add_column("", "note");
    for (const IndicatorNotch& notch : notches) {
        std::vector<std::string> cells{notch.target ? formatted("%g", *notch.target) : "", gear_name(notch.gear),
                                       text_number(notch.row ? std::optional(notch.row->slide_angle) : std::nullopt, 3)};
        // A notch without a row gives two null pointers rather than no ends at all, so the inner
        // loop still pushes a cell for each figure of both ends and the columns after them stay in
        // place.
        for (const IndicatorEnd* end : {notch.row ? &notch.row->front : nullptr, notch.row ? &notch.row->back : nullptr})
            for (int f = 0; f < indicator_figure_count; ++f)
                cells.push_back(text_number(end ? indicator_figure(*end, f) : std::nullopt, indicator_decimals[f]));
        cells.push_back(text_number(notch.row ? notch.row->mean_mep : std::nullopt, 3));
        if (with_wheel) cells.push_back(text_number(notch.row ? notch.row->tractive_effort : std::nullopt, 1));
        // The row's note takes over once there is a row; the notch's own note explains why there
        // is none.
        cells.push_back(notch.row ? notch.row->note : notch.note);
        table.add_row(cells);
    }
    return table;
}

TextTable setting_table(const SettingSheet& sheet)
{
    TextTable table({{"", "gear"}, {"slide", "angle"}, {"", "direction"}, {"valve at", "front dc"},
                     {"valve at", "back dc"}, {"valve at front", "adm, cut-off"}, {"valve at back", "adm, cut-off"},
                     {"front", "lead"}, {"back", "lead"}, {"front", "port"}, {"back", "port"}, {"valve", "travel"},
                     {"", "note"}});
    // SettingEvent does not serve as an array index by itself, so this converts it to the place of
    // the event in front_valve and back_valve.
    const auto at = [](SettingEvent e) { return static_cast<std::size_t>(e); };
    // Admission and cut-off share one column for each end, filled from the cut-off position, since
    // the valve stands the lap from its mark at both. The direction is left blank when the row has
    // no slide angle, because forwards says nothing then.
    for (const SettingRow& row : sheet.rows)
        table.add_row({setting_gear_name(row.gear), text_number(row.slide_angle, 3),
                       row.slide_angle ? (row.forwards ? "forward" : "backward") : "", text_number(row.valve_front, 3),
                       text_number(row.valve_back, 3), text_number(row.front_valve[at(SettingEvent::cutoff)], 3),
                       text_number(row.back_valve[at(SettingEvent::cutoff)], 3), text_number(row.front_lead, 3),
                       text_number(row.back_lead, 3), text_number(row.front_port, 3), text_number(row.back_port, 3),
                       text_number(row.travel, 3), row.note});
    return table;
}

// The heads count through the SettingEvent values from 0, and the cells walk through
// EventPositions from its start. Position k must therefore belong to event k, the rule by which
// setting_csv indexes the same arrays.
TextTable trammel_table(const SettingSheet& sheet)
{
    TextTable table({{"target", "cut-off"}, {"", "gear"}, {"slide", "angle"}});
    for (const char* end : {"front", "back"})
        for (int e = 0; e < setting_event_count; ++e)
            table.add_column(end, setting_event_name(static_cast<SettingEvent>(e)));
    table.add_column("", "note");
    for (const TrammelRow& row : sheet.trammel) {
        std::vector<std::string> cells = {text_number(row.target, 1), gear_name(row.gear),
                                          text_number(row.slide_angle, 3)};
        for (const EventPositions* end : {&row.front, &row.back})
            for (const std::optional<double>& x : *end)
                cells.push_back(text_number(x, 3));
        cells.push_back(row.note);
        table.add_row(cells);
    }
    return table;
}

namespace {

// "0.012 towards the crank" or "0.012 towards the cylinder", three decimals.
std::string towards(double length)
{
    return formatted("%.3f towards the %s", std::fabs(length), length < 0 ? "cylinder" : "crank");
}

}  // namespace

// Writes the sheet as sentences: what the marks are, how the valve stands as built, the gear's own
// check, and then the numbered steps of the work. The two strongest texts arrive ready worded from
// strongest_words and are used only where a lead difference remains. sheet.rows must hold at least
// one row.
std::vector<std::string> setting_lines(const SettingSheet& sheet, const std::string& front_strongest,
                                       const std::string& back_strongest)
{
    std::vector<std::string> lines;
    // A mid position that is absent, infinite or not a number is shown as "---", so the sentence
    // keeps its form in each case.
    lines.push_back("valve mid position: " +
                    (sheet.mid_position && std::isfinite(*sheet.mid_position) ? formatted("x = %.3f", *sheet.mid_position)
                                                                                : std::string("---")) +
                    " (the mean of its positions at the two dead centres of slide angle 0): the mark on the "
                    "valve spindle, where the valve covers both ports equally");
    lines.push_back("the valve's positions are from that mark, the crosshead's from its front dead-centre mark on "
                    "the slide bars (nearest the cylinder; the back mark " +
                    text_number(sheet.stroke, 3) + " from it); + towards the crank");
    // With an offset, the sheet states where the valve stands and that the figures include it.
    // With an offset of exactly 0, it explains instead what a wrong rod length would do and which
    // option shows it.
    if (sheet.valve_offset != 0)
        lines.push_back("as built, the valve stands " + towards(sheet.valve_offset) +
                        " from its design position (a valve rod that much too long or short, or the valve set that "
                        "much off on its spindle: they read alike); the figures are of the gear as built");
    else
        lines.push_back("a valve rod S too long moves the valve as setting it S towards the crank on its spindle "
                        "does: both change the two leads by S, equally and oppositely (--valve-offset S)");
    lines.push_back("at admission and cut-off the valve stands the lap, " + text_number(sheet.lap, 3) +
                    ", from the mark on the side that opens that port; at release and compression it stands on the "
                    "mark");
    // The front movement stands for the whole check. When it is set, the two lead differences are
    // read through their optionals further down, so whoever fills the sheet must set them together
    // with it.
    if (!sheet.front_check.movement) {
        lines.push_back("the gear's own check: not known without both full gears");
    } else {
        lines.push_back("the gear's own check: with the crank on a dead centre, moving the reverser from full forward "
                        "to full backward must not move the valve; this design moves it " +
                        text_number(sheet.front_check.movement, 3) + " at the front dead centre and " +
                        text_number(sheet.back_check.movement, 3) + " at the back");
        lines.push_back("lead difference, full forward less full backward: front " +
                        text_number(sheet.front_lead_difference, 3) + ", back " +
                        text_number(sheet.back_lead_difference, 3) +
                        "; a movement beyond it is an error of the erection, not of the design");
        // Whether a difference counts as nil is judged by its printed text, so that the words
        // agree with the figures beside them: 0.0004 prints as zero and counts as nil, 0.0006 does
        // not. A tiny negative value can print as zero with a minus sign, hence the second
        // comparison.
        const bool front_nil = text_number(*sheet.front_lead_difference, 3) == text_number(0.0, 3) ||
                               text_number(*sheet.front_lead_difference, 3) == text_number(-0.0, 3);
        const bool back_nil = text_number(*sheet.back_lead_difference, 3) == text_number(0.0, 3) ||
                              text_number(*sheet.back_lead_difference, 3) == text_number(-0.0, 3);
        // The explanation and the dimensions to look at are added only if at least one end still
        // shows a difference, and then only the ends that do are named, with "; " between them
        // when both are.
        if (!front_nil || !back_nil) {
            lines.push_back("no setting of the valve removes it: the valve's mid position is fixed by the dead "
                            "centres of slide angle 0, where the two leads are equal");
            std::string strongest = "the dimension moving it most: ";
            if (!front_nil) strongest += front_strongest;
            if (!front_nil && !back_nil) strongest += "; ";
            if (!back_nil) strongest += back_strongest;
            lines.push_back(strongest);
        }
    }
    // The first row is taken to be full forward gear; step 3 below quotes its figures, so the
    // order of sheet.rows matters.
    const SettingRow& forward = sheet.rows.front();
    lines.push_back("1. find each dead centre by equal marks either side: short of the end of the stroke mark the "
                    "crosshead on the slide bar and a tyre against a fixed pointer;");
    lines.push_back("then turn the wheel on past the dead centre until the crosshead is back at its mark and mark the "
                    "tyre again: the dead centre is midway between the two tyre marks; mark the crosshead there");
    lines.push_back("2. mark the valve spindle at the gland with the valve covering both ports equally");
    // The measured values are put in brackets only if the forward row has a front lead, which
    // stands for the other figures of the row too. Without it, the instruction still reads as a
    // complete sentence.
    lines.push_back("3. in full forward gear, with the crank on each dead centre, measure the valve from its mark" +
                    (forward.front_lead ? " (front " + text_number(forward.valve_front, 3) + ", back " +
                                              text_number(forward.valve_back, 3) + ")"
                                        : std::string()) +
                    "; set the valve on its spindle until the two leads are equal" +
                    (forward.front_lead ? " (" + text_number(forward.front_lead, 3) + " and " +
                                              text_number(forward.back_lead, 3) + ")"
                                        : std::string()));
    lines.push_back("4. check the other gear: in full backward gear at each dead centre the valve may move only "
                    "by the gear's own check above");
    lines.push_back("5. check the notches: at each notch the crosshead should stand at the trammel table's "
                    "distances from its front mark when each port opens and closes");
    return lines;
}

// Figures below first_angle_figure come in groups of five for an end, and the first two of a group
// get four decimals, the others two. Figure 6 leaves a remainder of 1 and so gets four; figure 7
// leaves 2 and gets two. The imbalance belongs to no end and is tested by its own number, so its
// remainder does not matter. Angle figures get three.
int tolerance_decimals(std::size_t figure)
{
    if (figure >= first_angle_figure) return 3;
    const std::size_t at_end = figure % 5;
    return figure != imbalance_figure && at_end <= 1 ? 4 : 2;
}

// Takes the first three contributions as they stand, without sorting, so the band must list them
// largest first. Three shares read like "a 41.2 %; b 20.0 %; c 9.5 %", with the words of the
// sources for a, b and c; a band without contributions gives an empty text.
std::string largest_shares(const ToleranceResult& result, const ToleranceBand& band)
{
    std::string text;
    for (std::size_t i = 0; i < band.contributions.size() && i < 3; ++i)
        text += (i == 0 ? "" : "; ") + result.sources[band.contributions[i].source].words() +
                formatted(" %.1f %%", band.contributions[i].share);
    return text;
}

namespace {

std::string target_text(const Notch& notch) { return notch.target ? formatted("%g", *notch.target) : ""; }

}  // namespace

std::string samples_line(const ToleranceResult& result)
{
    if (result.samples_failed == 0)
        return "none of the " + grouped(result.samples) + " samples fails to assemble";
    // With a single failure the reason is introduced by "it:", since "the first" would suggest
    // more of them. Only one reason is quoted, however many samples failed.
    return grouped(result.samples_failed) + " of " + grouped(result.samples) + " samples cannot be assembled (" +
           (result.samples_failed == 1 ? "it: " : "the first: ") + result.first_failure + ")";
}

TextTable tolerance_table(const ToleranceResult& result)
{
    TextTable table({{"target", "%"}, {"", "gear"}, {"slide", "angle"}, {"", "event", true}, {"", "nominal"},
                     {"linear", "low"}, {"linear", "high"}, {"solved", "low"}, {"solved", "high"}, {"worst", "low"},
                     {"worst", "high"}, {"", "2.5 %"}, {"", "97.5 %"}, {"largest shares of", "the spread", true},
                     {"", "note"}});
    // A band refers to its notch, its figure and its sources by index, so the bands can be printed
    // only with the result they belong to. One notch may fill several rows, and its target, gear
    // and angle are then repeated.
    for (const ToleranceBand& band : result.bands) {
        const Notch& notch = result.notches[band.notch];
        // The nominal value and the eight limits share one number of decimals, so they can be
        // compared across the row.
        const int d = tolerance_decimals(band.figure);
        table.add_row({target_text(notch), gear_name(notch.gear), formatted("%.3f", notch.slide_angle),
                       tolerance_figure_names[band.figure], text_number(band.nominal, d),
                       text_number(band.linear_low, d), text_number(band.linear_high, d),
                       text_number(band.solved_low, d), text_number(band.solved_high, d),
                       text_number(band.worst_low, d), text_number(band.worst_high, d), text_number(band.p2_5, d),
                       text_number(band.p97_5, d), largest_shares(result, band), band.note});
    }
    return table;
}

// Has one column more than the text table, samples_found, between the percentiles and the largest
// shares. The sixteen names must match the list written in tolerance_csv.
std::vector<std::string> tolerance_csv_names()
{
    return {"target",     "gear",      "slide_angle", "event",    "nominal",  "linear_low",
            "linear_high", "solved_low", "solved_high", "worst_low", "worst_high", "p2_5",
            "p97_5",      "samples_found", "largest", "note"};
}

std::string tolerance_csv(const ToleranceResult& result)
{
    std::string out = csv_line(tolerance_csv_names());
    for (const ToleranceBand& band : result.bands) {
        const Notch& notch = result.notches[band.notch];
        out += csv_line({target_text(notch), gear_name(notch.gear), csv_number(notch.slide_angle),
                         tolerance_figure_names[band.figure], csv_number(band.nominal), csv_number(band.linear_low),
                         csv_number(band.linear_high), csv_number(band.solved_low), csv_number(band.solved_high),
                         csv_number(band.worst_low), csv_number(band.worst_high), csv_number(band.p2_5),
                         csv_number(band.p97_5), std::to_string(band.samples_found), largest_shares(result, band),
                         band.note});
    }
    return out;
}
// Only the exact text "in" selects the inch system; any other unit is treated as metric. The other
// conversions below follow the same rule.
const char* road_speed_unit(const std::string& unit) { return unit == "in" ? "mph" : "km/h"; }

double rpm_at(double speed, double wheel, const std::string& unit)
{
    // A mile is 63360 inches, a kilometre 1e6 millimetres: design units an hour over the wheel's
    // circumference, by the minute.
    const double per_hour = unit == "in" ? speed * 63360 : speed * 1e6;
    return per_hour / 60 / (3.141592653589793 * wheel);
}

// The inverse of rpm_at, so both must use the same factors. 200 turns a minute of a 1500 mm wheel
// cover 200 x 60 x 4712.4 = 56.5 million mm an hour, which is 56.5 km/h.
double road_speed(double rpm, double wheel, const std::string& unit)
{
    const double per_hour = rpm * 60 * 3.141592653589793 * wheel;
    return unit == "in" ? per_hour / 63360 : per_hour / 1e6;
}

// Takes kilograms whatever the design's unit is and divides by the mass of one pound in kilograms,
// so 1 kg becomes about 2.205 lb. Pair it with steam_mass_unit, called with the same unit.
double steam_mass(double kilograms, const std::string& unit)
{
    return unit == "in" ? kilograms / 0.45359237 : kilograms;
}
const char* steam_mass_unit(const std::string& unit) { return unit == "in" ? "lb" : "kg"; }

// Takes watts in both systems. One horsepower works out at about 745.7 W, so 1000000 W gives about
// 1341 hp, or 1000 kW for a metric design.
double power_figure(double watts, const std::string& unit)
{
    // 550 ft lbf/s = 550 x 0.3048 m x 4.4482216152605 N a second.
    return unit == "in" ? watts / (550 * 0.3048 * 4.4482216152605) : watts / 1000;
}
const char* power_unit(const std::string& unit) { return unit == "in" ? "hp" : "kW"; }

namespace {

// The three leading cells shared by the torque and speed tables. notch_fields gives the same three
// for the CSV, and the heads of both tables begin with target, gear and slide angle to match.
// Without a row the angle goes to text_number empty.
std::vector<std::string> notch_cells(const IndicatorNotch& notch)
{
    return {notch.target ? formatted("%g", *notch.target) : "", gear_name(notch.gear),
            text_number(notch.row ? std::optional(notch.row->slide_angle) : std::nullopt, 3)};
}

std::vector<std::string> notch_fields(const IndicatorNotch& notch)
{
    return {csv_number(notch.target), gear_name(notch.gear),
            csv_number(notch.row ? std::optional(notch.row->slide_angle) : std::nullopt)};
}

// One note is chosen, not joined: the row's own if it has one, the notch's if there is no row, and
// otherwise that of the torque calculation. A remark on the row therefore hides one on the torque.
std::string torque_note(const TorqueNotch& t)
{
    if (t.notch.row && !t.notch.row->note.empty()) return t.notch.row->note;
    if (!t.notch.row) return t.notch.note;
    return t.note;
}

// The figures of a torque row after the notch's own, in the order of the table and the CSV.
std::vector<std::optional<double>> torque_figures(const TorqueNotch& t)
{
    const TorqueTurn* turn = t.turn ? &*t.turn : nullptr;
    // Reads a double member if there is a turn and gives an empty optional if not. The crank
    // positions are converted to double separately, and the ratio and tractive efforts are
    // optionals already, so they may be absent even where a turn exists.
    const auto of = [&](double TorqueTurn::*member) { return turn ? std::optional(turn->*member) : std::nullopt; };
    return {t.rpm,
            t.turn ? t.mean_mep : std::nullopt,
            of(&TorqueTurn::mean),
            of(&TorqueTurn::min),
            turn ? std::optional<double>(turn->min_crank) : std::nullopt,
            of(&TorqueTurn::max),
            turn ? std::optional<double>(turn->max_crank) : std::nullopt,
            turn ? turn->ratio : std::nullopt,
            turn ? turn->mean_tractive_effort : std::nullopt,
            turn ? turn->min_tractive_effort : std::nullopt};
}

}  // namespace

TextTable torque_table(const std::vector<TorqueNotch>& notches, bool with_wheel)
{
    TextTable table({{"target", "%"}, {"", "gear"}, {"slide", "angle"}, {"", "rpm"}, {"mean", "mep"},
                     {"mean", "torque"}, {"least", "torque"}, {"at", "crank"}, {"greatest", "torque"}, {"at", "crank"},
                     {"least/", "mean"}});
    if (with_wheel) {
        table.add_column("mean tractive", "effort");
        table.add_column("least tractive", "effort");
    }
    table.add_column("", "note");
    // One entry for each of the ten values of torque_figures, in the same order. A figure added
    // there needs its decimals here, as well as a head and a CSV name.
    const int decimals[] = {1, 3, 0, 0, 0, 0, 0, 3, 0, 0};
    for (const TorqueNotch& t : notches) {
        std::vector<std::string> cells = notch_cells(t.notch);
        const std::vector<std::optional<double>> figures = torque_figures(t);
        for (std::size_t f = 0; f < figures.size(); ++f) {
            // Figures 8 and 9 are the tractive efforts. They stand last, so the loop can simply
            // stop there when their heads were not added.
            if (f >= 8 && !with_wheel) break;
            cells.push_back(text_number(figures[f], decimals[f]));
        }
        cells.push_back(torque_note(t));
        table.add_row(cells);
    }
    return table;
}

// Keeps the tractive effort columns whether or not a wheel is known, unlike the text table, so the
// CSV has the same fourteen columns in either case.
std::vector<std::string> torque_csv_names()
{
    return {"target",    "gear",      "slide_angle", "rpm",   "mean_mep",
            "mean_torque", "min_torque", "min_crank", "max_torque", "max_crank",
            "ratio",     "mean_tractive_effort", "min_tractive_effort", "note"};
}

std::vector<std::string> torque_csv_fields(const TorqueNotch& notch)
{
    std::vector<std::string> fields = notch_fields(notch.notch);
    for (const std::optional<double>& figure : torque_figures(notch)) fields.push_back(csv_number(figure));
    fields.push_back(torque_note(notch));
    return fields;
}

// Cylinders are numbered from 1 in the names. The count given must equal the number of cylinders
// in the turn passed to turn_csv_rows, which writes one value for each it finds.
std::vector<std::string> turn_csv_names(int cylinders)
{
    std::vector<std::string> names{"crank", "rod_angle"};
    for (int i = 1; i <= cylinders; ++i) names.push_back(formatted("cylinder_%d", i));
    names.push_back("engine");
    names.push_back("tractive_effort");
    return names;
}

// Writes 360 rows, numbered 0 to 359, so the rod angles, the engine torque and each cylinder's
// torque need at least 360 entries. The column for tractive effort is kept when there is no wheel.
std::vector<std::vector<std::string>> turn_csv_rows(const TorqueTurn& turn, std::optional<double> wheel)
{
    std::vector<std::vector<std::string>> rows;
    for (int k = 0; k < 360; ++k) {
        std::vector<std::string> row{formatted("%d", k), csv_number(turn.rod_angle[k])};
        for (const auto& cylinder : turn.cylinder) row.push_back(csv_number(cylinder[k]));
        row.push_back(csv_number(turn.engine[k]));
        // The pull at the rim is the torque over the wheel's radius, and the wheel is given as a
        // diameter: a torque of 30000 on a wheel of 80 gives 30000 / 40 = 750.
        row.push_back(csv_number(wheel ? std::optional(turn.engine[k] / (*wheel / 2)) : std::nullopt));
        rows.push_back(row);
    }
    return rows;
}

TextTable turn_table(const TorqueTurn& turn, std::optional<double> wheel)
{
    TextTable table({{"", "crank"}, {"rod", "angle"}});
    // The heads are counted from layout.count but the cells come from turn.cylinder, so the two
    // must agree. Here the tractive effort column is left out altogether without a wheel.
    for (int i = 1; i <= turn.layout.count; ++i) table.add_column(formatted("cylinder %d", i), "torque");
    table.add_column("engine", "torque");
    if (wheel) table.add_column("tractive", "effort");
    for (int k = 0; k < 360; ++k) {
        std::vector<std::string> cells{formatted("%d", k), text_number(turn.rod_angle[k], 3)};
        for (const auto& cylinder : turn.cylinder) cells.push_back(text_number(cylinder[k], 0));
        cells.push_back(text_number(turn.engine[k], 0));
        if (wheel) cells.push_back(text_number(turn.engine[k] / (*wheel / 2), 1));
        table.add_row(cells);
    }
    return table;
}

// Gives ten figures in the order shared by speed_table and speed_csv_names. A null card means that
// no card was worked out at this speed: the revolutions, the road speed and the ideal pressure can
// still be given, the rest are empty.
std::vector<std::optional<double>> speed_figures(const IndicatorNotch& notch, const CardAtSpeed* card, double rpm,
                                                 const SpeedUnits& units)
{
    const std::optional<double> ideal = notch.row ? notch.row->mean_mep : std::nullopt;
    const auto of = [&](auto value) { return card ? std::optional<double>(value(*card)) : std::nullopt; };
    // The share of the ideal is given only if both pressures are known and the ideal is not 0,
    // which avoids a division by zero: 45 against an ideal of 60 gives 75. Power and steam are
    // converted to the design's units here, so both outputs carry converted values.
    return {rpm,
            units.wheel ? std::optional(road_speed(rpm, *units.wheel, units.unit)) : std::nullopt,
            ideal,
            of([](const CardAtSpeed& c) { return c.mean_mep; }),
            of([](const CardAtSpeed& c) { return c.front.mep; }),
            of([](const CardAtSpeed& c) { return c.back.mep; }),
            card && ideal && *ideal != 0 ? std::optional(100 * card->mean_mep / *ideal) : std::nullopt,
            of([&](const CardAtSpeed& c) { return power_figure(c.power, units.unit); }),
            of([&](const CardAtSpeed& c) { return steam_mass(c.steam_per_stroke, units.unit); }),
            of([&](const CardAtSpeed& c) { return steam_mass(c.steam_per_hour, units.unit); })};
}

// A remark on the row goes first. The note of the speed calculation is used only when it produced
// no cards, so it is not shown beside figures.
std::string speed_note(const IndicatorNotch& notch, const NotchAtSpeeds& at)
{
    if (notch.row && !notch.row->note.empty()) return notch.row->note;
    return at.cards.empty() ? at.note : "";
}

// Writes a row for each pair of notch and speed. speeds must run parallel to notches, and
// units.unit must be the same in heads and figures, which is why both take it from units.
TextTable speed_table(const std::vector<IndicatorNotch>& notches, const std::vector<NotchAtSpeeds>& speeds,
                      const std::vector<double>& rpms, const SpeedUnits& units)
{
    TextTable table({{"target", "%"}, {"", "gear"}, {"slide", "angle"}, {"", "rpm"}});
    if (units.wheel) table.add_column("speed", road_speed_unit(units.unit));
    table.add_column("ideal", "mep");
    table.add_column("at speed", "mep");
    table.add_column("front", "mep");
    table.add_column("back", "mep");
    table.add_column("of ideal", "%");
    table.add_column("power", power_unit(units.unit));
    table.add_column(std::string("steam ") + steam_mass_unit(units.unit), "a stroke");
    table.add_column(std::string("steam ") + steam_mass_unit(units.unit), "an hour");
    table.add_column("", "note");
    const int decimals[] = {1, 1, 3, 3, 3, 3, 1, 1, 4, 0};
    for (std::size_t k = 0; k < notches.size(); ++k) {
        for (std::size_t s = 0; s < rpms.size(); ++s) {
            // A notch has either no cards at all or one for each entry of rpms, in the same order;
            // only the empty case is tested before indexing.
            const CardAtSpeed* card = speeds[k].cards.empty() ? nullptr : &speeds[k].cards[s];
            std::vector<std::string> cells = notch_cells(notches[k]);
            const std::vector<std::optional<double>> figures = speed_figures(notches[k], card, rpms[s], units);
            for (std::size_t f = 0; f < figures.size(); ++f) {
                // The road speed stands second, so it is skipped and the loop goes on. Since f
                // still counts it, the later figures keep their own entries in decimals.
                if (f == 1 && !units.wheel) continue;
                cells.push_back(text_number(figures[f], decimals[f]));
            }
            cells.push_back(speed_note(notches[k], speeds[k]));
            table.add_row(cells);
        }
    }
    return table;
}

std::vector<std::string> speed_csv_names()
{
    return {"target",    "gear",     "slide_angle", "rpm",   "speed",           "ideal_mep",      "mep",
            "front_mep", "back_mep", "of_ideal",    "power", "steam_per_stroke", "steam_per_hour", "note"};
}

// The rows of a single notch, one for each speed. The road speed field stays in place without a
// wheel, so the rows fit the fixed names of speed_csv_names.
std::vector<std::vector<std::string>> speed_csv_rows(const IndicatorNotch& notch, const NotchAtSpeeds& at,
                                                     const std::vector<double>& rpms, const SpeedUnits& units)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t s = 0; s < rpms.size(); ++s) {
        std::vector<std::string> fields = notch_fields(notch);
        for (const std::optional<double>& figure :
             speed_figures(notch, at.cards.empty() ? nullptr : &at.cards[s], rpms[s], units))
            fields.push_back(csv_number(figure));
        fields.push_back(speed_note(notch, at));
        rows.push_back(fields);
    }
    return rows;
}

// Names the dimension twice, as the cause and as the unit of the rate, as in "front X (0.1234 per
// unit of X)". The rate keeps its sign if it is negative.
std::string strongest_words(const char* end, const std::optional<StrongestDimension>& strongest)
{
    if (!strongest) return formatted("%s: no dimension found", end);
    return formatted("%s %s (%.4f per unit of %s)", end, strongest->dimension.c_str(), strongest->rate,
                     strongest->dimension.c_str());
}

namespace {

// Names such as front_cutoff are built from indicator_figure_names, so they follow the numbering
// that indicator_csv uses when it calls indicator_figure. The header ends its own line.
std::string indicator_csv_header()
{
    std::string header = "target,gear,slide_angle";
    for (const char* end : {"front", "back"})
        for (const char* figure : indicator_figure_names)
            header += formatted(",%s_%s", end, figure);
    return header + ",mean_mep,tractive_effort,note\n";
}

}  // namespace

std::string indicator_csv(const std::vector<IndicatorNotch>& notches)
{
    std::string out = indicator_csv_header();
    for (const IndicatorNotch& notch : notches) {
        // A pointer into the optional, so the row is not copied. It stays null where the notch has
        // none, and the fields below then go out empty, with the notch's note in place of the
        // row's.
        const IndicatorRow* row = notch.row ? &*notch.row : nullptr;
        std::vector<std::string> fields{csv_number(notch.target), gear_name(notch.gear),
                                        csv_number(row ? std::optional(row->slide_angle) : std::nullopt)};
        for (const IndicatorEnd* end : {row ? &row->front : nullptr, row ? &row->back : nullptr})
            for (int f = 0; f < indicator_figure_count; ++f)
                fields.push_back(csv_number(end ? indicator_figure(*end, f) : std::nullopt));
        fields.push_back(csv_number(row ? row->mean_mep : std::nullopt));
        fields.push_back(csv_number(row ? row->tractive_effort : std::nullopt));
        fields.push_back(row ? row->note : notch.note);
        out += csv_line(fields);
    }
    return out;
}

// The single row shape of the setting CSV: which table, gear, target, angle, end, what was
// measured, its value and a note. Facts of different kinds fit one file because fields that do not
// apply are left empty.
std::string setting_csv_row(const char* table, const std::string& gear, std::optional<double> target,
                            std::optional<double> angle, const std::string& end, const std::string& what,
                            std::optional<double> value, const std::string& note)
{
    return csv_line({table, gear, csv_number(target), csv_number(angle), end, what, csv_number(value), note});
}

// The sentences come first, then the two tables under their titles, with a blank line before each
// title. The strongest dimensions are put into words here, so setting_lines deals with text alone.
std::string setting_text(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest)
{
    std::string out;
    for (const std::string& line :
         setting_lines(sheet, strongest_words("front", strongest.front), strongest_words("back", strongest.back)))
        out += line + "\n";
    out += std::string("\n") + setting_table_title + "\n";
    out += setting_table(sheet).render();
    out += std::string("\n") + trammel_table_title + "\n";
    out += trammel_table(sheet).render();
    return out;
}

// Writes one value to a line instead of one row to a gear. The first field tells the kinds apart:
// marks, valve, crosshead, trammel and check. A reader can pick out a value by its table, gear,
// target, end and name without knowing column positions.
std::string setting_csv(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest)
{
    std::string out = setting_csv_header;
    const auto row_of = setting_csv_row;
    out += row_of("marks", "", std::nullopt, std::nullopt, "", "valve_mid_position", sheet.mid_position, "");
    out += row_of("marks", "", std::nullopt, std::nullopt, "", "valve_offset", sheet.valve_offset, "");
    out += row_of("marks", "", std::nullopt, std::nullopt, "", "stroke", sheet.stroke, "");
    for (const SettingRow& row : sheet.rows) {
        const std::string gear = setting_gear_name(row.gear);
        // Fills in what the valve lines of one gear have in common, so the calls below give only
        // the end, the name and the value. The gear's note is repeated on each of these lines.
        const auto add = [&](const char* end, const std::string& what, std::optional<double> value) {
            out += row_of("valve", gear, std::nullopt, row.slide_angle, end, what, value, row.note);
        };
        add("front", "dead_centre", row.valve_front);
        add("back", "dead_centre", row.valve_back);
        for (int e = 0; e < setting_event_count; ++e) {
            add("front", setting_event_name(static_cast<SettingEvent>(e)), row.front_valve[e]);
            add("back", setting_event_name(static_cast<SettingEvent>(e)), row.back_valve[e]);
        }
        add("front", "lead", row.front_lead);
        add("back", "lead", row.back_lead);
        add("front", "port", row.front_port);
        add("back", "port", row.back_port);
        add("", "travel", row.travel);
        for (int e = 0; e < setting_event_count; ++e) {
            out += row_of("crosshead", gear, std::nullopt, row.slide_angle, "front",
                          setting_event_name(static_cast<SettingEvent>(e)), row.front_crosshead[e], row.note);
            out += row_of("crosshead", gear, std::nullopt, row.slide_angle, "back",
                          setting_event_name(static_cast<SettingEvent>(e)), row.back_crosshead[e], row.note);
        }
    }
    // Of the five kinds, only these lines carry a target, since a gear can occur here with several
    // cut-offs and the gear's name alone would not identify the notch.
    for (const TrammelRow& row : sheet.trammel)
        for (int e = 0; e < setting_event_count; ++e) {
            out += row_of("trammel", gear_name(row.gear), row.target, row.slide_angle, "front",
                          setting_event_name(static_cast<SettingEvent>(e)), row.front[e], row.note);
            out += row_of("trammel", gear_name(row.gear), row.target, row.slide_angle, "back",
                          setting_event_name(static_cast<SettingEvent>(e)), row.back[e], row.note);
        }
    // Goes by the front lead difference, while setting_lines goes by the front movement; the two
    // agree as long as the sheet sets both together. The same text is attached to the front and
    // back difference lines, so either can be read by itself.
    const std::string strongest_note = sheet.front_lead_difference
        ? "strongest: " + strongest_words("front", strongest.front) + ", " + strongest_words("back", strongest.back)
        : "no lead difference without both full gears";
    out += row_of("check", "", std::nullopt, std::nullopt, "front", "movement", sheet.front_check.movement, "");
    out += row_of("check", "", std::nullopt, std::nullopt, "back", "movement", sheet.back_check.movement, "");
    out += row_of("check", "", std::nullopt, std::nullopt, "front", "lead_difference", sheet.front_lead_difference,
                  strongest_note);
    out += row_of("check", "", std::nullopt, std::nullopt, "back", "lead_difference", sheet.back_lead_difference,
                  strongest_note);
    return out;
}
