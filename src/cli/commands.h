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
// "designs|design|events|...": the subcommands' names for the usage line.
std::string subcommand_names();

Command add_designs_command(CLI::App& app);
Command add_design_command(CLI::App& app);
Command add_events_command(CLI::App& app);
Command add_cutoff_command(CLI::App& app);
Command add_indicator_command(CLI::App& app);
Command add_torque_command(CLI::App& app);
Command add_setting_command(CLI::App& app);
Command add_notches_command(CLI::App& app);
Command add_report_command(CLI::App& app);
Command add_sensitivity_command(CLI::App& app);
Command add_tolerance_command(CLI::App& app);
Command add_tune_command(CLI::App& app);
Command add_compare_command(CLI::App& app);
Command add_clearance_command(CLI::App& app);
// The live view stands above the command line (it draws with cairo in a window), so its add
// function is handed in by the program's entry before the command line is parsed. Without it (a
// program built without the view) `view` answers that the view is not part of this program.
void fill_view_command(Command (*add)(CLI::App& app));
Command add_view_command(CLI::App& app);

// Every subcommand, in the order of the usage line and --help: the one table the usage line, the help
// and the dispatch read. A new subcommand is its own file in cli/ with its add function, its line
// here, and its part of the manual page.
inline constexpr Subcommand subcommands[] = {
    {"designs", "the readable designs of the data file", add_designs_command},
    {"design", "one design: fields, mid gear, lead, angle checks, table", add_design_command},
    {"events", "valve events for each slide angle (a notching table: --range -30:30:1)", add_events_command},
    {"cutoff", "the slide angle for each target cut-off, in both gears", add_cutoff_command},
    {"indicator", "ideal indicator diagrams, mean effective pressure and tractive effort", add_indicator_command},
    {"torque", "the torque round the turn of 2 or 3 cylinders and its weakest crank position", add_torque_command},
    {"setting", "the valve-setting sheet at full forward, mid and full backward gear", add_setting_command},
    {"notches", "the reverser's notches: lever angles and quadrant places, or screw turns", add_notches_command},
    {"report", "a printable page of the design: -o FILE.pdf, FILE.svg or FILE.png", add_report_command},
    {"sensitivity", "which dimension moves which event, ranked by the cut-off imbalance", add_sensitivity_command},
    {"tolerance", "events and cut-offs as bands from the tolerance of each part and the play in each pin",
     add_tolerance_command},
    {"tune", "moves the dimensions named by --vary to balance the cut-offs", add_tune_command},
    {"compare", "two designs side by side: --with N|TITLE|default, B - A and the change in words", add_compare_command},
    {"clearance", "the gear on its engine (--engine FILE): the smallest clearances over the reversing range", add_clearance_command},
    {"view", "the gear live in a window: every key changes the design and the diagrams follow", add_view_command},
};
