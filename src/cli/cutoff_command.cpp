// zovkcal cutoff: the slide angle at which each end, and the mean of the two, cuts off at each
// target, in forward and in backward gear, with both ends' figures at the mean angle.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/cutoff_json.h"
#include "cli/design_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

// Loads a design, solves for the slide angles once, and hands the same rows to one of three
// printers, so the choice of format never changes what is computed. The command-line parser fills
// the options only after add_cutoff_command has returned, and the callback in the returned Command
// reads them when it runs. Bad options and designs leave by exception before anything is printed.
struct CutoffOptions {
    DesignOptions design;
    std::vector<double> targets;
    double limit = 30;
    Format format = Format::text;
};

void print_text(const std::vector<CutoffRow>& rows) { print_answer(cutoff_table(rows).render()); }

void print_csv(const std::vector<CutoffRow>& rows) { print_answer(cutoff_csv(rows)); }

void print_json(const std::vector<CutoffRow>& rows, const LoadedDesign& loaded, const Design& design, double limit)
{
    nlohmann::json answer = design_answer(loaded);
    // The mid-gear angle may be absent, so it goes through json_number; the limit has already been
    // checked as finite and is written as it is.
    answer["w_mid"] = json_number(design.mid_gear());
    answer["limit"] = limit;
    answer["rows"] = cutoff_json_rows(rows);
    print_answer(json_text(answer));
}

int run_cutoff(const CutoffOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    // The isfinite test is needed for NaN, which compares false with both bounds and would
    // otherwise pass. 90 itself is accepted, 0 is not.
    if (!std::isfinite(options.limit) || options.limit <= 0 || options.limit > 90)
        throw CommandError("--limit must be above 0 and at most 90 degrees");
    const std::vector<double>& targets = options.targets.empty() ? default_cutoff_targets : options.targets;
    check_cutoff_targets(targets);

    const Design design(loaded.record);
    const std::vector<CutoffRow> rows = solve_cutoffs(design, targets, options.limit);
    switch (options.format) {
    case Format::text: print_text(rows); break;
    case Format::csv: print_csv(rows); break;
    case Format::json: print_json(rows, loaded, design, options.limit); break;
    }
    // One failed row is enough to change the exit status, but the rows have been printed by then,
    // so the caller still gets the figures that were found.
    bool gear_failed = false;
    for (const CutoffRow& row : rows)
        gear_failed = gear_failed || row.gear_failed;
    return exit_code(gear_failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_cutoff_command(CLI::App& app)
{
    // The parser keeps references into this object and the callback holds a share of it, so the
    // options outlive this function.
    auto options = std::make_shared<CutoffOptions>();
    CLI::App* command = app.add_subcommand(
        "cutoff", "The slide angle for each target cut-off, front, back and mean, in forward and backward gear; "
                  "a port that stays shut counts as not reached");
    add_design_options(*command, options->design);
    command->add_option("targets", options->targets, "target cut-offs in per cent (default 10 15 20 25 30 40 50 60 70 75)")
        ->type_name("TARGET");
    command->add_option("--limit", options->limit, "search up to this many degrees either side of mid gear (default 30)")
        ->type_name("DEG");
    add_format_option(*command, options->format);
    return {command, [options] { return run_cutoff(*options); }};
}
