// The text and CSV tables of the events, cut-off and sensitivity subcommands, shared with the report
// and the page.
#include "cli/analysis_tables.h"

#include <string>
#include <utility>

#include "analysis/full_gear.h"
#include "platform/formatted.h"

const char* const indicator_figure_names[indicator_figure_count] = {
    "cutoff", "release", "compression", "expansion_ratio", "release_pressure", "compression_pressure", "mep", "work"};

namespace {

constexpr int columns_before_ends = 2;   // slide angle, direction

const int indicator_decimals[indicator_figure_count] = {1, 1, 1, 3, 3, 3, 3, 1};

// A change per unit with four decimals; one that rounds to zero shows no sign.
std::string change_text(std::optional<double> change)
{
    std::string text = text_number(change, 4);
    if (text == "-0.0000")
        text.erase(0, 1);
    return text;
}

}  // namespace

std::optional<double> travel_figure(const SlideAngleResult& result, const TravelColumn& column)
{
    if (!result.ok()) return std::nullopt;
    return column.value(result);
}

std::string travel_cell(const SlideAngleResult& result, const TravelColumn& column)
{
    const std::optional<double> figure = travel_figure(result, column);
    if (column.only_where_some && result.ok() && !figure) return "";
    return text_number(figure, 3);
}

std::optional<double> end_figure(const SlideAngleResult& result, const EndFigures& end, const EndColumn& column)
{
    if (!result.ok()) return std::nullopt;
    return column.value(end);
}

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

std::string row_note(const SlideAngleResult& result, const Design& design)
{
    std::string note;
    auto add = [&note](const char* words) { note += (note.empty() ? "" : "; ") + std::string(words); };
    if (design.mid_gear() && result.slide_angle == *design.mid_gear())
        add("mid gear");
    if (full_gear_kept(design).beyond(result.slide_angle))
        add(beyond_full_gear);
    if (result.ok()) {
        for (const auto& [end, words] : {std::pair{&result.front, end_notes[0]}, std::pair{&result.back, end_notes[1]}}) {
            if (end->steam.never_opens) add(words.never_opens);
            if (end->steam.admits_through) add(words.admits_through);
            if (end->exhaust.releases_after) add(words.releases_after);
            if (end->exhaust.exhausts_through) add(words.exhausts_through);
        }
    }
    return note;
}

std::vector<std::string> slide_angle_texts(const std::vector<SlideAngleResult>& results, int decimals)
{
    std::vector<double> angles;
    for (const SlideAngleResult& r : results)
        angles.push_back(r.slide_angle);
    return told_apart(angles, decimals);
}

TextTable events_table_heading(bool travel)
{
    TextTable table({{"slide", "angle"}, {"", "direction"}});
    for (const char* end : {"front", "back"})
        for (const EndColumn& column : end_columns)
            table.add_column(end, column.name);
    const std::size_t shown = travel ? std::size(travel_columns) : 1;   // max die alone without travel
    for (std::size_t k = 0; k < shown; ++k)
        table.add_column(travel_columns[k].upper, travel_columns[k].lower);
    table.add_column("", "failure", true);
    table.add_column("", "note", true);
    return table;
}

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
    const std::vector<std::string> angles = slide_angle_texts(results, 6);
    for (std::size_t k = 0; k < results.size(); ++k)
        out += csv_line(events_csv_fields(results[k], angles[k], design));
    return out;
}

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
    for (const CutoffRow& row : rows)
        table.add_row({formatted("%g", row.target), gear_name(row.gear), text_number(row.front_angle, 3),
                       text_number(row.back_angle, 3), text_number(row.mean_angle, 3), text_number(row.front_cutoff, 2),
                       text_number(row.back_cutoff, 2), text_number(row.front_lead, 3), text_number(row.back_lead, 3),
                       text_number(row.imbalance, 2), row.note});
    return table;
}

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
    for (const char* end : {"front", "back"})
        for (const char* figure : {"lead", "port", "cut-off"})
            table.add_column(end, figure);
    table.add_column("", "imbalance");
    table.add_column("", "note");
    for (const SensitivityRow& row : rows) {
        std::vector<std::string> cells{formatted("%.3f", row.slide_angle), row.dimension, formatted("%.6f", row.value)};
        for (EventFigure figure : sensitivity_figures)
            cells.push_back(change_text(row.of(figure)));
        cells.push_back(row.note);
        table.add_row(cells);
    }
    return table;
}

std::string sensitivity_csv(const std::vector<SensitivityRow>& rows)
{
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

std::optional<double> indicator_figure(const IndicatorEnd& end, int which)
{
    switch (which) {
    case 0: return end.cutoff;
    case 1: return end.release;
    case 2: return end.compression;
    case 7: return end.work;
    default: break;
    }
    if (!end.diagram) return std::nullopt;
    switch (which) {
    case 3: return end.diagram->expansion_ratio;
    case 4: return end.diagram->release_pressure;
    case 5: return end.diagram->compression_pressure;
    default: return end.diagram->mep;
    }
}

TextTable indicator_table(const std::vector<IndicatorNotch>& notches, bool with_wheel)
{
    TextTable table({{"target", "%"}, {"", "gear"}, {"slide", "angle"}});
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
        for (const IndicatorEnd* end : {notch.row ? &notch.row->front : nullptr, notch.row ? &notch.row->back : nullptr})
            for (int f = 0; f < indicator_figure_count; ++f)
                cells.push_back(text_number(end ? indicator_figure(*end, f) : std::nullopt, indicator_decimals[f]));
        cells.push_back(text_number(notch.row ? notch.row->mean_mep : std::nullopt, 3));
        if (with_wheel) cells.push_back(text_number(notch.row ? notch.row->tractive_effort : std::nullopt, 1));
        cells.push_back(notch.row ? notch.row->note : notch.note);
        table.add_row(cells);
    }
    return table;
}

TextTable setting_table(const SettingSheet& sheet)
{
    TextTable table({{"", "gear"}, {"slide", "angle"}, {"", "direction"}, {"valve at", "front dc"},
                     {"valve at", "back dc"}, {"front", "lead"}, {"back", "lead"}, {"front", "port"},
                     {"back", "port"}, {"valve", "travel"}, {"", "note"}});
    for (const SettingRow& row : sheet.rows)
        table.add_row({setting_gear_name(row.gear), text_number(row.slide_angle, 3),
                       row.slide_angle ? (row.forwards ? "forward" : "backward") : "", text_number(row.valve_front, 3),
                       text_number(row.valve_back, 3), text_number(row.front_lead, 3), text_number(row.back_lead, 3),
                       text_number(row.front_port, 3), text_number(row.back_port, 3), text_number(row.travel, 3),
                       row.note});
    return table;
}

std::string lead_difference_lines(const SettingSheet& sheet, const std::string& front_strongest,
                                  const std::string& back_strongest)
{
    if (!sheet.front_lead_difference)
        return "lead difference between the gears: not known without both full gears\n";
    return formatted("lead difference, full forward less full backward: front %.3f, back %.3f\n",
                     *sheet.front_lead_difference, *sheet.back_lead_difference) +
           "no setting of the valve removes it: the valve's mid position is fixed by the dead centres of slide "
           "angle 0, where the two leads are equal\n" +
           "the dimension moving it most: " + front_strongest + "; " + back_strongest + "\n";
}
