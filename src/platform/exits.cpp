// The program's fatal endings, on the text console or on the graphics screen.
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
    std::exit(exit_code(ExitStatus::failure));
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
    std::exit(exit_code(status));
}
