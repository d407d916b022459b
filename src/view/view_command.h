// zovkcal view: the live view's subcommand, which the program's entry hands to the command line
// (fill_view_command).
#pragma once

#include "cli/commands.h"

Command add_live_view_command(CLI::App& app);
