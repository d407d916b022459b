// The subcommands' names for the usage line.
#include "cli/commands.h"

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
