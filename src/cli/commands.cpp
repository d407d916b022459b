// The table of subcommands, which the usage line, --help and the dispatch all read.
#include "cli/commands.h"

const Subcommand subcommands[7] = {
    {"designs", "the readable designs of the data file", add_designs_command},
    {"design", "one design: fields, mid gear, lead, angle checks, table", add_design_command},
    {"events", "valve events for each slide angle (a notching table: --range -30:30:1)", add_events_command},
    {"cutoff", "the slide angle for each target cut-off, in both gears", add_cutoff_command},
    {"report", "a printable page of the design: -o FILE.pdf, FILE.svg or FILE.png", add_report_command},
    {"sensitivity", "which dimension moves which event, ranked by the cut-off imbalance", add_sensitivity_command},
    {"tune", "moves the dimensions named by --vary to balance the cut-offs", add_tune_command},
};

std::string subcommand_names()
{
    std::string names;
    for (const Subcommand& subcommand : subcommands) {
        if (!names.empty())
            names += '|';
        names += subcommand.name;
    }
    return names;
}
