// The subcommands' names for the usage line, and the place the program's entry fills with the live
// view's subcommand.
#include "cli/commands.h"

#include "cli/command_error.h"

namespace {

Command (*filled_view_command)(CLI::App& app) = nullptr;

}  // namespace

void fill_view_command(Command (*add)(CLI::App& app)) { filled_view_command = add; }

Command add_view_command(CLI::App& app)
{
    if (filled_view_command != nullptr) return filled_view_command(app);
    CLI::App* command = app.add_subcommand("view", "The gear live in a window");
    command->allow_extras();
    return {command, []() -> int { throw CommandError("the live view is not part of this program"); }};
}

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
