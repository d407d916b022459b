// The program's fatal endings, for the browser's module: every call into the module runs with the
// gear's failures turned into values (the analysis layer's FailuresAsValues), so an ending that
// would close the screen and exit is a fault of the module itself.
#include <cstdio>
#include <cstdlib>

#include "platform/exits.h"

namespace {

[[noreturn]] void unexpected_ending(const char* message)
{
    std::fprintf(stderr, "zovkcal module: a failure outside the analysis layer: %s\n", message);
    std::abort();
}

}  // namespace

void end_fatally_on_console(const char* message) { unexpected_ending(message); }
void end_fatally_on_screen(const char* message) { unexpected_ending(message); }
void end_program(ExitStatus) { unexpected_ending("end of the program"); }
void end_process(ExitStatus) { unexpected_ending("end of the program"); }
void end_process_at_once(int) { unexpected_ending("end of the program"); }
