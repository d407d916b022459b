// The fatal endings of the program, on the text console or on the graphics screen.
#include "kinematics/failure.h"

#include "platform/console.h"
#include "platform/graphics.h"

#include <cstdlib>

void fail_text(const char* message)
{
    closegraph();
    con_printf("%s", message);
    con_printf("any key to quit");
    getch();
    std::exit(1);
}

void fail_graphics(const char* message)
{
    outtext(message);
    getch();
    closegraph();
    std::exit(1);
}
