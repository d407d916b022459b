// The subcommands of the program. Each adds itself to the command line and hands back its action,
// which the program runs once the command line has been parsed and found whole; the action gives
// the exit status, or throws CommandError for input that cannot be used.
#pragma once

#include <functional>
#include <vector>

#include <CLI/CLI.hpp>

struct Command {
    CLI::App* app;
    std::function<int()> run;
};

Command add_designs_command(CLI::App& app);
Command add_design_command(CLI::App& app);
Command add_events_command(CLI::App& app);
Command add_cutoff_command(CLI::App& app);
Command add_report_command(CLI::App& app);
Command add_sensitivity_command(CLI::App& app);
Command add_tune_command(CLI::App& app);

// Every subcommand added to `app`, in the order the help lists them.
std::vector<Command> add_commands(CLI::App& app);
