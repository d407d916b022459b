// The text tables of the events and cut-off subcommands, shared with the report.
#include "cli/analysis_tables.h"

#include <string>

#include "platform/formatted.h"

const char* const end_figure_names[end_figure_count] = {"lead", "port", "cutoff", "release", "compression"};

const char* const travel_figure_names[travel_figure_count] = {"max_die", "die_up", "die_down",
                                                               "travel", "front_overtravel", "back_overtravel"};

const char* const indicator_figure_names[indicator_figure_count] = {
    "cutoff", "release", "compression", "expansion_ratio", "release_pressure", "compression_pressure", "mep", "work"};

namespace {

const int indicator_decimals[indicator_figure_count] = {1, 1, 1, 3, 3, 3, 3, 1};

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

std::optional<double> travel_figure(const SlideAngleResult& result, int which)
{
    if (!result.ok()) return std::nullopt;
    switch (which) {
    case 0: return result.maxdie;
    case 1: return result.die.up;
    case 2: return result.die.down;
    case 3: return result.travel;
    case 4: return result.front.overtravel;
    default: return result.back.overtravel;
    }
}

std::vector<double> default_event_angles()
{
    std::vector<double> angles{w_mid};
    for (int w = -25; w <= 25; w += 5)
        angles.push_back(w);
    return angles;
}

TextTable events_table(const std::vector<SlideAngleResult>& results, bool travel)
{
    TextTable table({{"slide", "angle"}, {"", "direction"}});
    for (const char* end : {"front", "back"})
        for (const char* figure : end_figure_names)
            table.add_column(end, figure);
    table.add_column("max", "die");
    if (travel)
        for (const TextTable::Heading& heading : std::vector<TextTable::Heading>{
                 {"die", "up"}, {"die", "down"}, {"valve", "travel"}, {"front", "overtravel"}, {"back", "overtravel"}})
            table.add_column(heading.upper, heading.lower);
    table.add_column("", "failure");
    for (const SlideAngleResult& r : results) {
        std::vector<std::string> cells{formatted("%.3f", r.slide_angle), r.forwards ? "forward" : "backward"};
        for (const EndFigures* end : {&r.front, &r.back})
            for (int f = 0; f < end_figure_count; ++f)
                cells.push_back(text_number(end_figure(r, *end, f), figure_decimals[f]));
        for (int f = 0; f < (travel ? travel_figure_count : 1); ++f) {
            // Over-travel is shown only where there is some; a failed row shows every figure missing.
            const std::optional<double> figure = travel_figure(r, f);
            cells.push_back(f >= 4 && r.ok() && !figure ? "" : text_number(figure, 3));
        }
        cells.push_back(r.failure ? r.failure->text() : "");
        table.add_row(cells);
    }
    return table;
}

TextTable travel_table(const std::vector<SlideAngleResult>& results)
{
    TextTable table({{"slide", "angle"}, {"", "direction"}, {"max", "die"}, {"die", "up"}, {"die", "down"},
                     {"die", "balance"}, {"valve", "travel"}, {"front", "overtravel"}, {"back", "overtravel"}});
    for (const SlideAngleResult& r : results) {
        std::vector<std::string> cells{formatted("%.3f", r.slide_angle), r.forwards ? "forward" : "backward"};
        for (int f = 0; f < 3; ++f)
            cells.push_back(text_number(travel_figure(r, f), 3));
        cells.push_back(text_number(r.ok() ? std::optional(r.die.balance()) : std::nullopt, 3));
        cells.push_back(text_number(travel_figure(r, 3), 3));
        for (int f = 4; f < travel_figure_count; ++f) {
            const std::optional<double> figure = travel_figure(r, f);
            cells.push_back(r.ok() && !figure ? "" : text_number(figure, 3));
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
