// zovkcal indicator: the ideal indicator diagram of each cylinder end at each notch, from the same
// revolution and event searches as `zovkcal events`: mean effective pressure, work per stroke,
// ratio of expansion, the pressures at release and at the end of compression, and with --wheel the
// tractive effort; with -o the diagrams and the notching curve drawn.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/indicator.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/engine_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "cli/report_sections.h"
#include "cli/steam_options.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

// The units of the figures that are not pressures or shares: a pressure times a volume, and a
// pressure times an area, in whatever units the pressures and the design are given.
constexpr const char* indicator_work_unit = "pressure unit x design unit cubed";
constexpr const char* indicator_effort_unit = "pressure unit x design unit squared";
constexpr const char* indicator_units_line =
    "pressures absolute; work per stroke in the pressure unit x the design unit cubed (lbf\u00b7in for psi and "
    "inches); tractive effort in the pressure unit x the design unit squared (lbf for psi and inches)";

struct IndicatorOptions {
    DesignOptions design;
    std::string engine;
    std::optional<double> valve_offset;
    std::vector<double> angles, cutoffs;
    std::vector<std::string> gears;
    double exhaust_lap = 0;
    SteamOptions steam;
    Format format = Format::text;
    std::string output;   // the drawings' file; empty: none
    double png_dpi = 150;
};

std::string csv_header()
{
    std::string header = "target,gear,slide_angle";
    for (const char* end : {"front", "back"})
        for (const char* figure : indicator_figure_names)
            header += formatted(",%s_%s", end, figure);
    return header + ",mean_mep,tractive_effort,note\n";
}

void print_csv(const std::vector<IndicatorNotch>& notches)
{
    std::string out = csv_header();
    for (const IndicatorNotch& notch : notches) {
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
    print_answer(out);
}

void print_json(const std::vector<IndicatorNotch>& notches, const LoadedDesign& loaded, const SteamConditions& steam,
                const IndicatorOptions& options)
{
    nlohmann::json answer = design_answer(loaded);
    answer["bore"] = steam.bore;
    answer["pressure"] = steam.pressure;
    answer["back_pressure"] = steam.back_pressure;
    answer["clearance"] = steam.clearance * 100;
    answer["wheel"] = json_number(options.steam.wheel);
    answer["exhaust_lap"] = options.exhaust_lap;
    answer["stroke"] = 2 * loaded.record.ab;
    answer["work_unit"] = indicator_work_unit;
    answer["tractive_effort_unit"] = indicator_effort_unit;
    answer["rows"] = nlohmann::json::array();
    for (const IndicatorNotch& notch : notches) {
        const IndicatorRow* row = notch.row ? &*notch.row : nullptr;
        nlohmann::json j;
        j["target"] = json_number(notch.target);
        j["gear"] = gear_name(notch.gear);
        j["slide_angle"] = json_number(row ? std::optional(row->slide_angle) : std::nullopt);
        for (const auto& [name, end] : {std::pair{"front", row ? &row->front : nullptr},
                                        std::pair{"back", row ? &row->back : nullptr}}) {
            for (int f = 0; f < indicator_figure_count; ++f)
                j[name][indicator_figure_names[f]] = json_number(end ? indicator_figure(*end, f) : std::nullopt);
            j[name]["note"] = end ? end->note : "";
        }
        j["mean_mep"] = json_number(row ? row->mean_mep : std::nullopt);
        j["tractive_effort"] = json_number(row ? row->tractive_effort : std::nullopt);
        j["note"] = row ? row->note : notch.note;
        answer["rows"].push_back(j);
    }
    print_answer(json_text(answer));
}

int run_indicator(const IndicatorOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    const SteamConditions steam = steam_conditions(options.steam);
    if (!std::isfinite(options.exhaust_lap))
        throw CommandError("--exhaust-lap must be a finite number");
    if (!options.angles.empty() && !options.cutoffs.empty())
        throw CommandError("--angles and --cutoffs do not go together: the notches are slide angles or cut-offs");
    if (!options.angles.empty() && !options.gears.empty())
        throw CommandError("--gears goes with --cutoffs: a slide angle has its own gear");
    check_slide_angles(options.angles);
    const std::vector<double>& targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;
    check_cutoff_targets(targets);
    const std::vector<Gear> gears = gears_named(options.gears);
    if (!options.output.empty()) {
        check_page_target(options.output, options.png_dpi);
        check_not_designs_file(options.output, loaded);
    }

    const Design design = design_as_built(loaded.record, options.valve_offset, load_engine(options.engine));
    const std::vector<IndicatorNotch> notches =
        options.angles.empty()
            ? indicator_at_cutoffs(design, targets, gears, steam, options.steam.wheel, options.exhaust_lap)
            : indicator_at_angles(design, options.angles, steam, options.steam.wheel, options.exhaust_lap);
    switch (options.format) {
    case Format::text:
        print_answer(std::string(indicator_units_line) + "\n" +
                     indicator_table(notches, options.steam.wheel.has_value()).render());
        break;
    case Format::csv: print_csv(notches); break;
    case Format::json: print_json(notches, loaded, steam, options); break;
    }
    if (!options.output.empty()) {
        ReportContent content = report_head(loaded);
        content.design_pages = false;
        content.indicator = indicator_section(notches, steam, options.steam.wheel);
        write_pages(content, options.output, options.png_dpi);
    }
    bool failed = false;
    for (const IndicatorNotch& notch : notches)
        failed = failed || notch.gear_failed;
    return exit_code(failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_indicator_command(CLI::App& app)
{
    auto options = std::make_shared<IndicatorOptions>();
    CLI::App* command = app.add_subcommand(
        "indicator", "The ideal indicator diagram of each cylinder end at each notch from its valve events: mean "
                     "effective pressure, work per stroke, ratio of expansion, pressures at release and at the end "
                     "of compression, and the tractive effort");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    add_valve_offset_option(*command, options->valve_offset);
    command->add_option("--angles", options->angles, "the notches as slide angles A,B,... in degrees")
        ->delimiter(',')
        ->type_name("A,B,...");
    command->add_option("--cutoffs", options->cutoffs,
                        "the notches as target cut-offs C,... in per cent, at the mean-cut-off slide angle of each "
                        "(default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',')
        ->type_name("C,...");
    command->add_option("--gears", options->gears, "with --cutoffs: forward,backward (default both)")
        ->delimiter(',')
        ->type_name("GEAR,...");
    command->add_option("--exhaust-lap", options->exhaust_lap,
                        "exhaust lap in design units for release and compression (default 0; negative for exhaust "
                        "clearance)")
        ->type_name("E");
    add_steam_options(*command, options->steam, true);
    add_format_option(*command, options->format);
    command->add_option("-o,--output", options->output,
                        "also draws the diagrams of each gear and end and the notching curve, with the table, into "
                        "FILE.pdf, FILE.svg or FILE.png")
        ->type_name("FILE");
    command->add_option("--png-dpi", options->png_dpi, "resolution of a PNG drawing in dots per inch (default 150)");
    return {command, [options] { return run_indicator(*options); }};
}
