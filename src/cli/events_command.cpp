// zovkcal events: the valve events of many slide angles, one row each, from the same revolution
// and event searches as the screen's event row, plus release and compression. A notching table is
// --range -30:30:1.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "cli/analysis_tables.h"
#include "cli/events_json.h"
#include "cli/angle_lists.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/engine_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

struct EventsOptions {
    DesignOptions design;
    std::string engine;
    std::optional<double> valve_offset;
    std::vector<double> angles;
    std::string range;
    double exhaust_lap = 0;
    Format format = Format::text;
};

// The rows are written as each slide angle is analysed, and only what a row prints is kept: CSV and
// JSON a row at a time, the text table as its cells (its columns are as wide as their widest cell).
// The slide angles' texts are made first, from the whole list, so that two that would read alike
// get the decimals that tell them apart.
class EventsWriter {
public:
    EventsWriter(Format format, const LoadedDesign& loaded, double exhaust_lap, const Design& design,
                 const std::vector<double>& angles)
        : format_(format), design_(design)
    {
        if (format_ != Format::json)
            angle_texts_ = told_apart(angles, format_ == Format::text ? 3 : 6);
        switch (format_) {
        case Format::text: table_ = events_table_heading(); break;
        case Format::csv: print_answer(events_csv_header()); break;
        case Format::json: {
            // The answer as one JSON text, its rows written into the place of an empty list.
            nlohmann::json answer = design_answer(loaded);
            answer["exhaust_lap"] = exhaust_lap;
            answer["rows"] = nlohmann::json::array();
            const std::string whole = json_text(answer);
            const std::string empty_rows = "\"rows\": []";
            const std::size_t at = whole.find(empty_rows);
            json_head_ = whole.substr(0, at + empty_rows.size() - 1);
            json_tail_ = whole.substr(at + empty_rows.size() - 1);
            print_answer(json_head_);
            break;
        }
        }
    }

    void row(const SlideAngleResult& r)
    {
        switch (format_) {
        case Format::text: table_.add_row(events_text_cells(r, angle_texts_[rows_], design_)); break;
        case Format::csv: print_answer(csv_line(events_csv_fields(r, angle_texts_[rows_], design_))); break;
        case Format::json: {
            // Indented as an element of the answer's "rows" list, two levels down.
            std::string text = json_text(events_json_row(r, design_));
            text.pop_back();
            std::string indented = rows_ == 0 ? "\n    " : ",\n    ";
            for (const char c : text) {
                indented += c;
                if (c == '\n') indented += "    ";
            }
            print_answer(indented);
            break;
        }
        }
        ++rows_;
    }

    void finish()
    {
        switch (format_) {
        case Format::text: table_.print(print_answer); break;
        case Format::csv: break;
        case Format::json: print_answer(((rows_ == 0 ? "" : "\n  ") + json_tail_)); break;
        }
    }

private:
    Format format_;
    const Design& design_;
    std::vector<std::string> angle_texts_;   // text and CSV: each row's slide angle as printed
    TextTable table_;
    std::string json_head_, json_tail_;   // the JSON answer before and after its rows' elements
    std::size_t rows_ = 0;
};

int run_events(const EventsOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    if (!std::isfinite(options.exhaust_lap))
        throw CommandError("--exhaust-lap must be a finite number");
    const Design design = design_as_built(loaded.record, options.valve_offset, load_engine(options.engine));

    std::vector<double> angles = options.angles;
    if (!options.range.empty()) {
        const std::vector<double> more = range_figures("--range", options.range);
        angles.insert(angles.end(), more.begin(), more.end());
    }
    if (angles.empty())
        angles = default_event_angles(design);
    check_slide_angles(angles);

    EventsWriter writer(options.format, loaded, options.exhaust_lap, design, angles);
    bool any_failed = false;
    for (double w : angles) {
        const SlideAngleResult result = analyse_slide_angle(design, w, options.exhaust_lap);
        any_failed = any_failed || !result.ok();
        writer.row(result);
    }
    writer.finish();
    return exit_code(any_failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_events_command(CLI::App& app)
{
    auto options = std::make_shared<EventsOptions>();
    CLI::App* command = app.add_subcommand(
        "events", "Valve events for each slide angle: lead, port opening, cut-off, release and compression of "
                  "both cylinder ends, the largest die displacement, the die block's extremes up and down "
                  "the slide, the valve travel and each port's over-travel, with a note on the mid-gear row and "
                  "where a port never opens");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    add_valve_offset_option(*command, options->valve_offset);
    command->add_option("--angles", options->angles, "slide angles A,B,... in degrees (default: mid gear, then full backward gear, the multiples of 5 between and full forward gear)")
        ->delimiter(',')
        ->type_name("A,B,...");
    add_range_option(*command, "--range", options->range, "slide angles from FROM to TO by STEP (a notching table: -30:30:1); with "
                     "--angles at most 1,000,000 in all");
    command->add_option("--exhaust-lap", options->exhaust_lap, "exhaust lap in design units (default 0; negative for exhaust clearance)")
        ->type_name("E");
    add_format_option(*command, options->format);
    return {command, [options] { return run_events(*options); }};
}
