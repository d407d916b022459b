// The text tables of the events and cut-off subcommands, shared with the report.
#include "cli/analysis_tables.h"

#include <string>

#include "platform/formatted.h"

const char* const end_figure_names[end_figure_count] = {"lead", "port", "cutoff", "release", "compression"};

namespace {

const int figure_decimals[end_figure_count] = {3, 3, 1, 1, 1};

}  // namespace

std::optional<double> end_figure(const SlideAngleResult& result, const EndFigures& end, int which)
{
    if (!result.ok()) return std::nullopt;
    switch (which) {
    case 0: return end.steam.lead;
    case 1: return end.steam.port_found ? std::optional(end.steam.port) : std::nullopt;
    case 2: return end.steam.cut_found ? std::optional(end.steam.cut) : std::nullopt;
    case 3: return end.exhaust.release;
    default: return end.exhaust.compression;
    }
}

std::vector<double> default_event_angles(std::optional<double> mid_gear)
{
    std::vector<double> angles;
    if (mid_gear)
        angles.push_back(*mid_gear);
    for (int w = -25; w <= 25; w += 5)
        if (!mid_gear || w != *mid_gear)
            angles.push_back(w);
    return angles;
}

std::string row_note(const SlideAngleResult& result, std::optional<double> mid_gear)
{
    std::string note;
    auto add = [&note](const char* words) { note += (note.empty() ? "" : "; ") + std::string(words); };
    if (mid_gear && result.slide_angle == *mid_gear)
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

TextTable events_table(const std::vector<SlideAngleResult>& results, std::optional<double> mid_gear)
{
    TextTable table({{"slide", "angle"}, {"", "direction"}});
    for (const char* end : {"front", "back"})
        for (const char* figure : end_figure_names)
            table.add_column(end, figure);
    table.add_column("max", "die");
    table.add_column("", "failure", true);
    table.add_column("", "note", true);
    const std::vector<std::string> angles = slide_angle_texts(results, 3);
    for (std::size_t k = 0; k < results.size(); ++k) {
        const SlideAngleResult& r = results[k];
        std::vector<std::string> cells{angles[k], r.forwards ? "forward" : "backward"};
        for (const EndFigures* end : {&r.front, &r.back})
            for (int f = 0; f < end_figure_count; ++f)
                cells.push_back(text_number(end_figure(r, *end, f), figure_decimals[f]));
        cells.push_back(text_number(r.ok() ? std::optional(r.maxdie) : std::nullopt, 3));
        cells.push_back(r.failure ? r.failure->text() : "");
        cells.push_back(row_note(r, mid_gear));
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
