// zovkcal setting: the valve-setting sheet an erector works from: at full forward gear, mid gear
// and full backward gear the valve's position from its mid position at both dead centres, the
// leads, port openings and valve travel, the crosshead's dead-centre marks, and the lead difference
// between the gears with the dimension that moves it most.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/setting.h"
#include "assistant/lead_difference.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "cli/report_sections.h"
#include "platform/exit_status.h"
#include "locodata/records.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

struct SettingOptions {
    DesignOptions design;
    std::vector<double> angles;
    Format format = Format::text;
};

const char* const csv_header =
    "gear,slide_angle,direction,valve_front,valve_back,front_lead,back_lead,front_port,back_port,travel,"
    "crosshead_front,crosshead_back,note\n";

void print_text(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest, const LoadedDesign& loaded)
{
    std::string out = "valve setting: " + shown_title(loaded.record.name) + " (" + shown_text(loaded.source()) + ")\n";
    out += "valve mid position: " +
           (sheet.mid_position && std::isfinite(*sheet.mid_position) ? formatted("x = %.3f", *sheet.mid_position)
                                                                       : std::string("---")) +
           " (the mean of its positions at the two dead centres of slide angle 0; the valve's positions below "
           "are from it, + towards the crank)\n";
    out += formatted("crosshead at the dead centres: front %.3f, back %.3f (from the middle of its travel, + "
                     "towards the crank)\n\n",
                     sheet.crosshead_front, sheet.crosshead_back);
    out += setting_table(sheet).render();
    out += "\n" + lead_difference_lines(sheet, strongest_words("front", strongest.front),
                                        strongest_words("back", strongest.back));
    print_answer(out);
}

void print_csv(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest)
{
    std::string out = csv_header;
    for (const SettingRow& row : sheet.rows)
        out += csv_line({setting_gear_name(row.gear), csv_number(row.slide_angle),
                         row.slide_angle ? (row.forwards ? "forward" : "backward") : "", csv_number(row.valve_front),
                         csv_number(row.valve_back), csv_number(row.front_lead), csv_number(row.back_lead),
                         csv_number(row.front_port), csv_number(row.back_port), csv_number(row.travel),
                         csv_number(sheet.crosshead_front), csv_number(sheet.crosshead_back), row.note});
    // The leads of full forward less those of full backward, with the dimension strongest on each.
    out += csv_line({"forward less backward", "", "", "", "", csv_number(sheet.front_lead_difference),
                     csv_number(sheet.back_lead_difference), "", "", "", "", "",
                     sheet.front_lead_difference ? "strongest: " + strongest_words("front", strongest.front) + ", " +
                                                       strongest_words("back", strongest.back)
                                                 : "no lead difference without both full gears"});
    print_answer(out);
}

nlohmann::json strongest_json(const std::optional<StrongestDimension>& strongest)
{
    if (!strongest) return nullptr;
    return {{"dimension", strongest->dimension}, {"rate", strongest->rate}};
}

void print_json(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest, const LoadedDesign& loaded)
{
    nlohmann::json answer = design_answer(loaded);
    answer["mid_position"] = json_number(sheet.mid_position);
    answer["crosshead"] = {{"front", sheet.crosshead_front}, {"back", sheet.crosshead_back}};
    answer["rows"] = nlohmann::json::array();
    for (const SettingRow& row : sheet.rows)
        answer["rows"].push_back({{"gear", setting_gear_name(row.gear)},
                                  {"slide_angle", json_number(row.slide_angle)},
                                  {"direction", row.slide_angle ? (row.forwards ? "forward" : "backward") : ""},
                                  {"valve_front", json_number(row.valve_front)},
                                  {"valve_back", json_number(row.valve_back)},
                                  {"front_lead", json_number(row.front_lead)},
                                  {"back_lead", json_number(row.back_lead)},
                                  {"front_port", json_number(row.front_port)},
                                  {"back_port", json_number(row.back_port)},
                                  {"travel", json_number(row.travel)},
                                  {"note", row.note}});
    answer["lead_difference"] = {{"front", json_number(sheet.front_lead_difference)},
                                 {"back", json_number(sheet.back_lead_difference)},
                                 {"strongest_front", strongest_json(strongest.front)},
                                 {"strongest_back", strongest_json(strongest.back)}};
    print_answer(json_text(answer));
}

int run_setting(const SettingOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    if (!options.angles.empty() && options.angles.size() != 2)
        throw CommandError("--angles takes two slide angles: full forward gear, then full backward gear");
    check_slide_angles(options.angles);
    std::optional<std::pair<double, double>> full_gear;
    if (!options.angles.empty()) full_gear = std::pair{options.angles[0], options.angles[1]};

    const Design design(loaded.record);
    const SettingSheet sheet = valve_setting(design, full_gear);
    LeadDifferenceDimensions strongest;
    if (sheet.front_lead_difference)
        strongest = strongest_on_lead_difference(design, *sheet.rows.front().slide_angle,
                                                 *sheet.rows.back().slide_angle);
    switch (options.format) {
    case Format::text: print_text(sheet, strongest, loaded); break;
    case Format::csv: print_csv(sheet, strongest); break;
    case Format::json: print_json(sheet, strongest, loaded); break;
    }
    bool failed = false;
    for (const SettingRow& row : sheet.rows)
        failed = failed || row.gear_failed;
    return exit_code(failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_setting_command(CLI::App& app)
{
    auto options = std::make_shared<SettingOptions>();
    CLI::App* command = app.add_subcommand(
        "setting", "The valve-setting sheet: at full forward, mid and full backward gear the valve's position at "
                   "both dead centres, leads, port openings and travel, the crosshead's dead-centre marks, and the "
                   "lead difference between the gears with the dimension that moves it most");
    add_design_options(*command, options->design);
    command->add_option("--angles", options->angles,
                        "the slide angles of full forward and full backward gear (default: where the mean cut-off "
                        "is 75 %, as cutoff finds them)")
        ->delimiter(',')
        ->type_name("FORWARD,BACKWARD");
    add_format_option(*command, options->format);
    return {command, [options] { return run_setting(*options); }};
}
