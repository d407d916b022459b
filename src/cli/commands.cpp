// The list of the subcommands, for the command line and for anything that walks all of them.
#include "cli/commands.h"

std::vector<Command> add_commands(CLI::App& app)
{
    std::vector<Command> commands{add_designs_command(app), add_design_command(app),   add_events_command(app),
                                  add_cutoff_command(app),  add_report_command(app),   add_sensitivity_command(app),
                                  add_tune_command(app)};
    for (const Command& command : commands)
        command.app->set_help_flag("-h,--help", "shows the options of this subcommand");
    return commands;
}
