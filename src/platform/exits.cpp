// The program's endings: fatal ones on the text console or on the graphics screen, and the plain
// ends through exit() or _Exit().
#include "platform/exits.h"

#include "platform/console.h"
#include "platform/graphics.h"

#include <cstdlib>

void end_fatally_on_console(const char* message)
{
    closegraph();
    con_printf("%s", message);
    con_printf("any key to quit");
    getch();
    end_process(ExitStatus::failure);
}

void end_fatally_on_screen(const char* message)
{
    outtext(message);
    getch();
    end_program(ExitStatus::failure);
}

void end_program(ExitStatus status)
{
    closegraph();
    end_process(status);
}

void end_process(ExitStatus status) { std::exit(exit_code(status)); }

void end_process_at_once(int code) { std::_Exit(code); }
