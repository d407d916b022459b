// The subcommands of the program. Each adds itself to the command line and hands back its action,
// which the program runs once the command line has been parsed and found whole; the action gives
// the exit status, or throws CommandError for input that cannot be used.
#pragma once

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

struct Command {
    CLI::App* app;
    std::function<int()> run;
};

// One subcommand: its name as typed, its line in --help, and the function that adds it.
struct Subcommand {
    const char* name;      // "events"
    const char* summary;   // "valve events for each slide angle (a notching table: --range -30:30:1)"
    Command (*add)(CLI::App& app);
};
// Every subcommand, in the order of the usage line and --help. A new subcommand is its own file in
// cli/ with its add function, one line here, and its part of the manual page.
extern const Subcommand subcommands[7];

// "designs|design|events|...": the subcommands' names for the usage line.
std::string subcommand_names();

Command add_designs_command(CLI::App& app);
Command add_design_command(CLI::App& app);
Command add_events_command(CLI::App& app);
Command add_cutoff_command(CLI::App& app);
Command add_report_command(CLI::App& app);
Command add_sensitivity_command(CLI::App& app);
Command add_tune_command(CLI::App& app);
