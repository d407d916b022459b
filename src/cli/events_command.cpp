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

constexpr std::size_t most_angles = 100000;

// FROM:TO:STEP, both ends included; the angles are FROM + k * STEP, not a running sum.
std::vector<double> range_angles(const std::string& range)
{
    double from = 0, to = 0, step = 0;
    char tail = 0;
    if (std::sscanf(range.c_str(), "%lf:%lf:%lf%c", &from, &to, &step, &tail) != 3 || !std::isfinite(from) ||
        !std::isfinite(to) || !std::isfinite(step))
        throw CommandError("--range needs FROM:TO:STEP in degrees, not '" + range + "'");
    if (step == 0 || (to - from) / step < 0)
        throw CommandError("--range " + range + ": the step must be non-zero and lead from FROM to TO");
    const double count = std::floor((to - from) / step + 1e-9) + 1;
    if (count > static_cast<double>(most_angles))
        throw CommandError("--range " + range + " gives more than 100000 slide angles");
    std::vector<double> angles;
    for (int k = 0; k < static_cast<int>(count); ++k)
        angles.push_back(from + k * step);
    return angles;
}

void print_text(const std::vector<SlideAngleResult>& rows) { print_answer(events_table(rows).render()); }

void print_csv(const std::vector<SlideAngleResult>& rows)
{
    std::string out = events_csv_header();
    for (const SlideAngleResult& r : rows) {
        std::vector<std::string> fields{csv_number(r.slide_angle), r.forwards ? "forward" : "backward"};
        for (const EndFigures* end : {&r.front, &r.back})
            for (const EndColumn& column : end_columns)
                fields.push_back(csv_number(end_figure(r, *end, column)));
        fields.push_back(csv_number(r.ok() ? std::optional(r.maxdie) : std::nullopt));
        fields.push_back(r.failure ? r.failure->text() : "");
        out += csv_line(fields);
    }
    print_answer(out);
}

void print_json(const std::vector<SlideAngleResult>& rows, const LoadedDesign& loaded, double exhaust_lap)
{
    nlohmann::json answer = design_answer(loaded);
    answer["exhaust_lap"] = exhaust_lap;
    answer["rows"] = nlohmann::json::array();
    for (const SlideAngleResult& r : rows) {
        nlohmann::json j;
        j["slide_angle"] = r.slide_angle;
        j["direction"] = r.forwards ? "forward" : "backward";
        for (const auto& [name, end] : {std::pair{"front", &r.front}, std::pair{"back", &r.back}})
            for (const EndColumn& column : end_columns)
                j[name][column.name] = json_number(end_figure(r, *end, column));
        j["max_die"] = json_number(r.ok() ? std::optional(r.maxdie) : std::nullopt);
        if (r.failure) {
            j["failure"] = {{"reason", r.failure->reason},
                            {"crank", json_number(r.failure->crank)},
                            {"at_dead_centres", r.failure->at_dead_centres},
                            {"text", r.failure->text()}};
        } else {
            j["failure"] = nullptr;
        }
        answer["rows"].push_back(j);
    }
    print_answer(json_text(answer));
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
