// The text and CSV tables of the events, cut-off and sensitivity subcommands, shared with the report
// and the page.
#include "cli/analysis_tables.h"

#include <string>

#include "platform/formatted.h"

namespace {

constexpr int columns_before_ends = 2;   // slide angle, direction

// A change per unit with four decimals; one that rounds to zero shows no sign.
std::string change_text(std::optional<double> change)
{
    std::string text = text_number(change, 4);
    if (text == "-0.0000")
        text.erase(0, 1);
    return text;
}

}  // namespace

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
    names.insert(names.end(), {"max_die", "failure", "note"});
    return names;
}

std::string events_csv_header() { return csv_line(events_csv_names()); }

int end_column_index(bool back_end, const EndColumn& column)
{
    return columns_before_ends + (back_end ? static_cast<int>(std::size(end_columns)) : 0) +
           static_cast<int>(&column - end_columns);
}

std::vector<double> default_event_angles(const Design& design)
{
    const std::optional<double> mid_gear = design.mid_gear();
    std::vector<double> angles;
    if (mid_gear)
        angles.push_back(*mid_gear);
    for (int w = -25; w <= 25; w += 5)
        if (!mid_gear || w != *mid_gear)
            angles.push_back(w);
    return angles;
}

std::string row_note(const SlideAngleResult& result, const Design& design)
{
    std::string note;
    auto add = [&note](const char* words) { note += (note.empty() ? "" : "; ") + std::string(words); };
    if (design.mid_gear() && result.slide_angle == *design.mid_gear())
        add("mid gear");
    if (result.ok()) {
        if (result.front.steam.never_opens)
            add("front port never opens");
        if (result.back.steam.never_opens)
            add("back port never opens");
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

TextTable events_table_heading()
{
    TextTable table({{"slide", "angle"}, {"", "direction"}});
    for (const char* end : {"front", "back"})
        for (const EndColumn& column : end_columns)
            table.add_column(end, column.name);
    table.add_column("max", "die");
    table.add_column("", "failure", true);
    table.add_column("", "note", true);
    return table;
}

std::vector<std::string> events_text_cells(const SlideAngleResult& r, const std::string& angle, const Design& design)
{
    std::vector<std::string> cells{angle, r.forwards ? "forward" : "backward"};
    for (const EndFigures* end : {&r.front, &r.back})
        for (const EndColumn& column : end_columns)
            cells.push_back(text_number(end_figure(r, *end, column), column.decimals));
    cells.push_back(text_number(r.ok() ? std::optional(r.maxdie) : std::nullopt, 3));
    cells.push_back(r.failure ? r.failure->text() : "");
    cells.push_back(row_note(r, design));
    return cells;
}

TextTable events_table(const std::vector<SlideAngleResult>& results, const Design& design)
{
    TextTable table = events_table_heading();
    const std::vector<std::string> angles = slide_angle_texts(results, 3);
    for (std::size_t k = 0; k < results.size(); ++k)
        table.add_row(events_text_cells(results[k], angles[k], design));
    return table;
}

std::vector<std::string> events_csv_fields(const SlideAngleResult& r, const std::string& angle, const Design& design)
{
    std::vector<std::string> fields{angle, r.forwards ? "forward" : "backward"};
    for (const EndFigures* end : {&r.front, &r.back})
        for (const EndColumn& column : end_columns)
            fields.push_back(csv_number(end_figure(r, *end, column)));
    fields.push_back(csv_number(r.ok() ? std::optional(r.maxdie) : std::nullopt));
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
