// zovkcal compare: two designs side by side. A is chosen as in every subcommand, B by --with (in
// the same data file or in --with-file) with its own --with-set changes; the answer gives the
// dimensions that differ, mid gear and lead of each, the events at each slide angle, the cut-off
// solve and the angle checks of both, with B - A, and the comparison's summary in words. Every A
// and B cell is the cell `events`, `cutoff` or `design` prints for that design alone; B - A is
// taken from the printed figures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/full_gear.h"
#include "analysis/gear_pose.h"
#include "cli/analysis_tables.h"
#include "cli/events_json.h"
#include "cli/angle_lists.h"
#include "cli/command_error.h"
#include "cli/comparison_tables.h"
#include "cli/commands.h"
#include "cli/cutoff_json.h"
#include "cli/design_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/replace_file.h"
#include "report/report.h"

namespace {

// Sets two designs beside each other and answers in text, CSV or JSON, or as a page in a file.
// run_compare checks the options, loads A and then B, settles one list of slide angles and one of
// target cut-offs for both, and makes a single Comparison from them. The three print functions
// write that Comparison to standard output; with -o, write_page builds report tables and curves
// from it instead. The exit status depends on whether either gear failed, not on the form of the
// answer.
struct CompareOptions {
    DesignOptions design;
    std::string with;
    std::string with_file;
    std::vector<std::string> with_changes;
    std::string with_text;   // --with-design-text: B as a design text
    // Set by the option's callback when a value arrives, because with_text alone cannot tell an
    // empty line from an option not given.
    bool with_text_given = false;
    std::vector<double> angles;
    std::string range;
    std::vector<double> cutoffs;
    Format format = Format::text;
    std::string output;  // -o: the page instead of the answer on standard output
    double png_dpi = 150;
};

// B less A, so 24.5 against 26 gives 1.5. If either design lacks the figure there is no
// difference, rather than one taken against 0.
std::optional<double> json_difference(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b) return std::nullopt;
    return *b - *a;
}

// Ends in a line break, so the lines of A and B can simply be joined. Changed dimensions follow
// the source, as in "A: TITLE (SOURCE), changed NAME = 12.5".
std::string source_line(const char* which, const LoadedDesign& loaded)
{
    std::string line = std::string(which) + ": " + shown_title(loaded.record.name) + " (" + loaded.source() + ")";
    for (const auto& [name, value] : loaded.changes)
        line += formatted(", changed %s = %g", name.c_str(), value);
    return line + "\n";
}

void print_text(const Comparison& c, const LoadedDesign& a, const LoadedDesign& b)
{
    print_answer(source_line("A", a) + source_line("B", b) + comparison_text(c));
}

void print_csv(const Comparison& c) { print_answer(comparison_csv(c)); }

// One design's own figures, under "A" or "B" in the answer. It starts from design_answer and uses
// the row builders events_json_row and cutoff_json_rows, so a field added there appears here too.
nlohmann::json design_object(const DesignFigures& figures, const LoadedDesign& loaded)
{
    nlohmann::json j = design_answer(loaded);
    // Mid gear may have no value and so goes through json_number; the lead is a plain number.
    j["w_mid"] = json_number(figures.mid_gear);
    j["lead"] = figures.lead;
    j["cutoff_75_slide_angle"] = figures.cutoff_75_slide_angle;
    j["checks"] = nlohmann::json::array();
    for (const AngleCheck& check : figures.checks)
        j["checks"].push_back({{"check", check.name},
                               {"measure", check.measure},
                               {"value", check.value},
                               {"limit", check.limit},
                               {"passes", check.passes}});
    j["events"] = nlohmann::json::array();
    for (const SlideAngleResult& r : figures.events)
        j["events"].push_back(events_json_row(r, Design(figures.record)));
    j["cutoffs"] = cutoff_json_rows(figures.cutoffs);
    return j;
}

// Each difference is B less A, taken from the figures the Comparison holds. Events, cut-offs and
// checks are paired by their place in the two lists, not looked up by angle or name.
nlohmann::json differences(const Comparison& c)
{
    nlohmann::json d;
    d["dimensions"] = nlohmann::json::array();
    for (const DimensionChange& change : c.dimensions)
        d["dimensions"].push_back(
            {{"name", change.name}, {"A", change.a}, {"B", change.b}, {"difference", change.b - change.a}});
    d["w_mid"] = json_number(json_difference(c.a.mid_gear, c.b.mid_gear));
    d["lead"] = c.b.lead - c.a.lead;
    d["cutoff_75_slide_angle"] = c.b.cutoff_75_slide_angle - c.a.cutoff_75_slide_angle;
    d["events"] = nlohmann::json::array();
    // compare_designs gets one list of angles for both designs, so place k stands for the same
    // angle in each, and the row can take its slide_angle from A. Should the lists differ in
    // length, the loop ends with the shorter one.
    for (std::size_t k = 0; k < c.a.events.size() && k < c.b.events.size(); ++k) {
        const SlideAngleResult &ra = c.a.events[k], &rb = c.b.events[k];
        nlohmann::json row;
        row["slide_angle"] = ra.slide_angle;
        // Runs the same columns over both cylinder ends. The first assignment to row["front"] or
        // row["back"] creates the nested object. The tuples hold addresses, so the end figures are
        // not copied.
        for (const auto& [name, ea, eb] :
             {std::tuple{"front", &ra.front, &rb.front}, std::tuple{"back", &ra.back, &rb.back}})
            for (const EndColumn& column : end_columns)
                row[name][column.name] =
                    json_number(json_difference(end_figure(ra, *ea, column), end_figure(rb, *eb, column)));
        // The figures of the slide angle as a whole, as the text's B - A row: max die, the die's
        // travel up and down, the valve travel and each port's over-travel (null unless both have it).
        for (const TravelColumn& column : travel_columns)
            row[column.name] = json_number(json_difference(travel_figure(ra, column), travel_figure(rb, column)));
        d["events"].push_back(row);
    }
    d["cutoffs"] = nlohmann::json::array();
    for (std::size_t k = 0; k < c.a.cutoffs.size() && k < c.b.cutoffs.size(); ++k) {
        const CutoffRow &ra = c.a.cutoffs[k], &rb = c.b.cutoffs[k];
        // Target and gear are copied from A's row. A figure that either design lacks gives null,
        // and the rest of the row still stands.
        d["cutoffs"].push_back({{"target", ra.target},
                                {"gear", gear_name(ra.gear)},
                                {"front_angle", json_number(json_difference(ra.front_angle, rb.front_angle))},
                                {"back_angle", json_number(json_difference(ra.back_angle, rb.back_angle))},
                                {"mean_angle", json_number(json_difference(ra.mean_angle, rb.mean_angle))},
                                {"front_cutoff", json_number(json_difference(ra.front_cutoff, rb.front_cutoff))},
                                {"back_cutoff", json_number(json_difference(ra.back_cutoff, rb.back_cutoff))},
                                {"front_lead", json_number(json_difference(ra.front_lead, rb.front_lead))},
                                {"back_lead", json_number(json_difference(ra.back_lead, rb.back_lead))},
                                {"imbalance", json_number(json_difference(ra.imbalance, rb.imbalance))}});
    }
    d["checks"] = nlohmann::json::array();
    // passes_changed tells that the verdict differs, not which way; for that a reader looks at
    // "passes" in the checks of A and B.
    for (std::size_t k = 0; k < c.a.checks.size() && k < c.b.checks.size(); ++k)
        d["checks"].push_back({{"check", c.a.checks[k].name},
                               {"value", c.b.checks[k].value - c.a.checks[k].value},
                               {"passes_changed", c.a.checks[k].passes != c.b.checks[k].passes}});
    return d;
}

// The full figures of both designs come with the differences, so a reader can see which side lacks
// a figure where a difference is null.
void print_json(const Comparison& c, const LoadedDesign& a, const LoadedDesign& b)
{
    nlohmann::json answer;
    answer["A"] = design_object(c.a, a);
    answer["B"] = design_object(c.b, b);
    answer["differences"] = differences(c);
    answer["summary"] = c.summary;
    print_answer(json_text(answer));
}

// A report table of a text table; in `marked`, the cells of B that differ from A's.
ReportTable report_table(const std::string& heading, const TextTable& text)
{
    ReportTable table;
    table.heading = heading;
    table.upper = text.upper();
    table.lower = text.lower();
    table.rows = text.rows();
    // One flag for each cell, as wide as the lower headings. The marking functions below index it
    // without a bounds check, so a row must not have more cells than there are headings.
    table.marked.assign(table.rows.size(), std::vector<bool>(table.lower.size(), false));
    return table;
}

// Rows in threes (A, B, B - A) with the design's letter after `key_columns` columns: B's figures
// that are not A's are marked.
ReportTable marked_side_by_side(const std::string& heading, const TextTable& text, std::size_t key_columns)
{
    ReportTable table = report_table(heading, text);
    // Row 0 is A, row 1 is B and row 2 is B - A, so B's rows are 1, 4, 7 and so on, each with A's
    // just above. With key_columns 1, column 0 is the key and column 1 the letter, and comparing
    // starts at column 2. The printed cells are compared, so figures that differ only past the
    // last printed place are not marked.
    for (std::size_t r = 1; r < table.rows.size(); r += 3)
        for (std::size_t col = key_columns + 1; col < table.rows[r].size(); ++col)
            table.marked[r][col] = table.rows[r][col] != table.rows[r - 1][col];
    return table;
}

// Columns of A and B side by side: each pair's B cell marked where it is not A's.
void mark_columns(ReportTable& table, std::initializer_list<std::pair<std::size_t, std::size_t>> pairs)
{
    // Compares cell texts too, and flags only B's column of the pair. Columns count from 0 and
    // must exist in each row.
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        for (const auto& [a, b] : pairs)
            table.marked[r][b] = table.rows[r][a] != table.rows[r][b];
}

// One design's side of the page: its curves coloured by their slide angle's place in `angles`,
// the angles its gear fails at, and its gear at dead centre.
std::shared_ptr<ReportContent> page_side(const DesignFigures& figures, const Design& design)
{
    auto side = std::make_shared<ReportContent>();
    side->design = design.record();
    side->title = title_of(design.record());
    for (std::size_t k = 0; k < figures.events.size(); ++k) {
        const SlideAngleResult& r = figures.events[k];
        // k is the angle's place among all the angles, not among the curves kept. With 10, 20 and
        // 30, if 20 fails in B alone, 30 still has place 2 in both designs and keeps one colour on
        // the page.
        if (r.ok())
            side->curves.push_back({r.slide_angle, r.forwards, r.revolution.pistrav, r.revolution.valtrav, "", false, k});
        else
            side->left_out.push_back(formatted("slide angle %.3f: ", r.slide_angle) + r.failure->text());
    }
    // No curve means either that there were no angles, when nothing is set, or that each one
    // failed, when the first failure stands for the side; front() then holds a failure because it
    // was not ok.
    if (side->curves.empty()) {
        if (!figures.events.empty()) side->failure = figures.events.front().failure->text();
    } else {
        // The gear is drawn at the first angle that worked, which need not be the first one asked
        // for.
        const PoseResult pose = pose_at_dead_centre(design, side->curves.front().slide_angle);
        side->pose = pose.pose;
        if (pose.failure) side->failure = pose.failure->text();
    }
    return side;
}

// Builds one ReportContent for A, hangs B's under compared, and adds the tables and the summary.
// The heading fields, tables and words belong to the outer content only.
void write_page(const Comparison& c, const LoadedDesign& a, const LoadedDesign& b, const std::string& path,
                ReportFormat format, double png_dpi)
{
    std::shared_ptr<ReportContent> page = page_side(c.a, Design(a.record));
    page->compared = page_side(c.b, Design(b.record));
    // Replaces the title page_side gave, which names A alone; B's side keeps its own.
    page->title = title_of(a.record) + " / " + title_of(b.record);
    page->kind = "Outside Joy valve gear: two designs compared";
    page->version = ZOVK_VERSION;
    page->source = "A: " + a.source() + "; B: " + b.source();
    // Changes of both designs share one list, so each is led by its letter, as in "B: NAME =
    // 12.5".
    for (const auto& [which, loaded] : {std::pair{"A", &a}, std::pair{"B", &b}})
        for (const auto& [name, value] : loaded->changes)
            page->changes.push_back(formatted("%s: %s = %g", which, name.c_str(), value));

    TextTable dimensions = dimensions_table(c);
    // Given a name because a range-for directly over quantities_table(c).rows() would not keep the
    // table itself alive before C++23. Its rows are added to the dimensions table, so both tables
    // need the same columns.
    const TextTable quantity_rows = quantities_table(c);
    for (const std::vector<std::string>& row : quantity_rows.rows())
        dimensions.add_row(row);
    ReportTable dimension_rows = report_table("Dimensions that differ, mid gear and lead", dimensions);
    // Column 1 holds A's figure and column 2 B's, in the added quantity rows as well.
    mark_columns(dimension_rows, {{1, 2}});
    page->tables.push_back(dimension_rows);
    page->tables.push_back(marked_side_by_side("Valve events", events_side_by_side(c), 1));
    // Two key columns stand before the design's letter here, where the events table has one.
    page->tables.push_back(marked_side_by_side("Slide angle for each cut-off (at the mean angle: both ends' figures)",
                                               cutoffs_side_by_side(c), 2));
    ReportTable checks = report_table("Angle checks", checks_table(c));
    // Two pairs, counted from 0: columns 2 and 5 are A's, and 3 and 6 are B's.
    mark_columns(checks, {{2, 3}, {5, 6}});
    page->tables.push_back(checks);

    // The summary, a clause a line.
    page->words_heading = "What B changes";
    // Cuts the summary at each "; ": "x; y; z" gives x and y in the loop and leaves z for the line
    // after it. A summary without a separator becomes one line.
    std::string rest = c.summary;
    for (std::size_t at; (at = rest.find("; ")) != std::string::npos; rest = rest.substr(at + 2))
        page->imbalances.push_back(rest.substr(0, at));
    page->imbalances.push_back(rest);
    // The command line turns CommandError into one line and status 2 but does not catch
    // ReportError, so the error is translated here.
    try {
        write_report(*page, path, format, png_dpi);
    } catch (const ReportError& error) {
        throw CommandError(error.what());
    }
}

int run_compare(const CompareOptions& options)
{
    // Holds a value exactly when a page was asked for, and is the test for that in the rest of the
    // function.
    std::optional<ReportFormat> page_format;
    if (!options.output.empty()) {
        page_format = report_format_of(options.output);
        if (!page_format)
            throw CommandError("-o " + options.output + ": the page's file name ends in .pdf, .svg or .png");
        // NaN would pass both comparisons, hence the test for a finite figure. The resolution is
        // looked at only when there is a page, but then for PDF and SVG as well.
        if (!std::isfinite(options.png_dpi) || options.png_dpi < min_png_dpi || options.png_dpi > max_png_dpi)
            throw CommandError(formatted("--png-dpi must be from %g to %g", min_png_dpi, max_png_dpi));
    }
    // The figures of --range are added behind those of --angles, neither sorted nor freed of
    // duplicates here: --angles 10,20 with --range 0:4:2 gives 10, 20, 0, 2, 4.
    std::vector<double> angles = options.angles;
    if (!options.range.empty()) {
        const std::vector<double> more = range_figures("--range", options.range);
        angles.insert(angles.end(), more.begin(), more.end());
    }
    // The list may still be empty at this point; the default angles are filled in later and do not
    // pass through this check.
    check_slide_angles(angles);
    const std::vector<double>& targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;
    check_cutoff_targets(targets);

    // Either option can name B, so neither can be marked as required on the command line and the
    // check is made here.
    if (options.with.empty() && !options.with_text_given)
        throw CommandError("--with needs design B: a record number, a title or 'default'");
    const LoadedDesign a = load_design(options.design);
    // B is in A's data file unless --with-file names another; "default" is the built-in design.
    const DesignOptions b_options{options.with_file.empty() ? options.design.file : options.with_file, options.with,
                                  options.with_changes, options.with_text, options.with_text_given};
    const LoadedDesign b = load_design(b_options, "--with-set");
    // The default depends on both designs, so it has to wait until both are loaded.
    if (angles.empty()) angles = default_compare_angles(Design(a.record), Design(b.record));
    // Writing the page over a designs file would destroy it, so both designs' files are compared
    // with the output before the comparison is worked out. A design whose file name is empty has
    // no file to compare.
    if (page_format)
        for (const LoadedDesign* loaded : {&a, &b})
            if (!loaded->file.empty() && same_file(options.output, loaded->file))
                throw CommandError("-o " + options.output + " is the designs file " + loaded->file + "; name another file");

    const Comparison c = compare_designs(Design(a.record), Design(b.record), angles, targets, compare_cutoff_limit);
    // A gear that fails in one design is enough for the failure status. The comparison is still
    // written, with the failing angles in it.
    const int status = exit_code(c.a.gear_failed() || c.b.gear_failed() ? ExitStatus::failure : ExitStatus::ok);
    // The page takes the place of the answer: the function returns before the switch, and --format
    // has no effect.
    if (page_format) {
        write_page(c, a, b, options.output, *page_format, options.png_dpi);
        return status;
    }
    switch (options.format) {
    case Format::text: print_text(c, a, b); break;
    case Format::csv: print_csv(c); break;
    case Format::json: print_json(c, a, b); break;
    }
    return status;
}

}  // namespace

Command add_compare_command(CLI::App& app)
{
    // Shared by the bound options, the callback of --with-design-text and the returned action,
    // which runs after this function has ended.
    auto options = std::make_shared<CompareOptions>();
    CLI::App* command =
        app.add_subcommand("compare",
                           "Two designs side by side: the dimensions that differ, mid gear and lead, the events, the "
                           "cut-off solve and the angle checks of A and B with B - A, and what B changes in words");
    add_design_options(*command, options->design);
    command->add_option("--with", options->with, "design B: a record number from 1, a title as listed, or 'default'")
        ->type_name("N|TITLE|default");
    command
        ->add_option("--with-design-text", options->with_text,
                     "design B as one line of text, as the browser page's 'Copy as text' gives it, in place of --with")
        ->each([options](const std::string&) { options->with_text_given = true; })
        ->type_name("LINE");
    command->add_option("--with-file", options->with_file, "the data file of B (default: A's)")->type_name("PATH");
    // An option bound to a vector would otherwise go on taking the words after it. With one value
    // each time, several changes are given as --with-set P=1 --with-set Q=2.
    command->add_option("--with-set", options->with_changes, "NAME=VALUE: a changed dimension of B (repeatable)")
        ->allow_extra_args(false)
        ->type_name("NAME=VALUE");
    command->add_option("--angles", options->angles, "slide angles A,B,... in degrees (default: both designs' full-gear angles and the multiples of 5 between)")
        ->delimiter(',')
        ->type_name("A,B,...");
    add_range_option(*command, "--range", options->range, "slide angles from FROM to TO by STEP");
    command
        ->add_option("--cutoffs", options->cutoffs,
                     "target cut-offs C,... in per cent (default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',')
        ->type_name("C,...");
    add_format_option(*command, options->format);
    command
        ->add_option("-o,--output", options->output,
                     "a page of both designs overlaid, FILE.pdf, FILE.svg or FILE.png, in place of the answer")
        ->type_name("FILE");
    command->add_option("--png-dpi", options->png_dpi, "resolution of a PNG page in dots per inch (default 150)");
    return {command, [options] { return run_compare(*options); }};
}
