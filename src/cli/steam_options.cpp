// Parsing and checking the steam and cylinder options.
#include "cli/steam_options.h"

#include <cmath>

#include "cli/command_error.h"
#include "platform/formatted.h"

// Declares the steam and cylinder options on a command and binds each to a field of the caller's
// SteamOptions, which must stay alive until CLI11 has parsed the command line. With the required
// switch on, the bore and the two pressures become mandatory; with it off, their help says they go
// with --indicator. No value is checked here.
void add_steam_options(CLI::App& command, SteamOptions& options, bool required)
{
    const char* when = required ? "" : " (with --indicator)";
    CLI::Option* bore = command.add_option("--bore", options.bore, std::string("cylinder bore in design units") + when)
                            ->type_name("D");
    CLI::Option* pressure =
        command.add_option("--pressure", options.pressure,
                           std::string("steam pressure P1, absolute, in any one unit (160 psi gauge is 174.7 psi)") + when)
            ->type_name("P1");
    CLI::Option* back = command.add_option("--back-pressure", options.back_pressure,
                                           std::string("exhaust back pressure P0, absolute, in the unit of P1") + when)
                            ->type_name("P0");
    // CLI11 itself then refuses a command line that lacks one of the three; clearance and wheel
    // stay optional either way.
    if (required) {
        bore->required();
        pressure->required();
        back->required();
    }
    command.add_option("--clearance", options.clearance,
                       "clearance volume in per cent of the swept volume (default 8; above 0)")
        ->type_name("PCT");
    command.add_option("--wheel", options.wheel,
                       "driving wheel diameter in design units: the tractive effort of two cylinders at each notch")
        ->type_name("D");
}
