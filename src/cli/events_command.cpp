// zovkcal events: the valve events of many slide angles, one row each, from the same revolution
// and event searches as the screen's event row, plus release and compression. A notching table is
// --range -30:30:1.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

struct EventsOptions {
    DesignOptions design;
    std::vector<double> angles;
    std::string range;
    double exhaust_lap = 0;
    Format format = Format::text;
};

void print_text(const std::vector<SlideAngleResult>& rows) { std::fputs(events_table(rows).render().c_str(), stdout); }

void print_csv(const std::vector<SlideAngleResult>& rows)
{
    std::string out = events_csv_header();
    for (const SlideAngleResult& r : rows)
        out += csv_line(events_csv_fields(r));
    std::fputs(out.c_str(), stdout);
}

void print_json(const std::vector<SlideAngleResult>& rows, const LoadedDesign& loaded, double exhaust_lap)
{
    nlohmann::json answer = design_answer(loaded);
    answer["exhaust_lap"] = exhaust_lap;
    answer["rows"] = nlohmann::json::array();
    for (const SlideAngleResult& r : rows)
        answer["rows"].push_back(events_json_row(r));
    std::fputs(json_text(answer).c_str(), stdout);
}

int run_events(const EventsOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    if (!std::isfinite(options.exhaust_lap))
        throw CommandError("--exhaust-lap must be a finite number");
    const Design design(loaded.record);

    std::vector<double> angles = options.angles;
    if (!options.range.empty()) {
        const std::vector<double> more = range_angles(options.range);
        angles.insert(angles.end(), more.begin(), more.end());
    }
    if (angles.empty())
        angles = default_event_angles(design);
    check_slide_angles(angles);

    std::vector<SlideAngleResult> rows;
    bool any_failed = false;
    for (double w : angles) {
        rows.push_back(analyse_slide_angle(design, w, options.exhaust_lap));
        any_failed = any_failed || !rows.back().ok();
    }
    switch (options.format) {
    case Format::text: print_text(rows); break;
    case Format::csv: print_csv(rows); break;
    case Format::json: print_json(rows, loaded, options.exhaust_lap); break;
    }
    return exit_code(any_failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_events_command(CLI::App& app)
{
    auto options = std::make_shared<EventsOptions>();
    CLI::App* command = app.add_subcommand(
        "events", "Valve events for each slide angle: lead, port opening, cut-off, release and compression of "
                  "both cylinder ends and the largest die displacement");
    add_design_options(*command, options->design);
    command->add_option("--angles", options->angles, "slide angles A,B,... in degrees (default: mid gear, then -25 to 25 by 5)")
        ->delimiter(',')
        ->type_name("A,B,...");
    command->add_option("--range", options->range, "slide angles from FROM to TO by STEP (a notching table: -30:30:1)")
        ->type_name("FROM:TO:STEP");
    command->add_option("--exhaust-lap", options->exhaust_lap, "exhaust lap in design units (default 0; negative for exhaust clearance)")
        ->type_name("E");
    add_format_option(*command, options->format);
    return {command, [options] { return run_events(*options); }};
}
