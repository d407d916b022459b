// Switching the display from the text console to the 640 x 480, 16-colour graphics screen, with the
// program's messages and exit status 1 when the screen cannot be had.
#include "input/utlib.h"

#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/exits.h"
#include "platform/graphics.h"

#include <cstdlib>

namespace {

// The user reads the message on the text console, presses a key, and the program ends.
[[noreturn]] void end_after_key()
{
    con_flush();
    getch();
    end_process(ExitStatus::failure);
}

}  // namespace

int set_graph()
{
    int graphdriver = DETECT;
    int graphmode = 0;

    // The display driver is linked into the program, so no driver file is looked for on disk.
    if (registerbgidriver(EGAVGA_driver) < 0) {
        con_printf("This program requires EGA or VGA graphics driver in graphics lib");
        con_printf("Press any key");
        closegraph();
        end_after_key();
    }

    initgraph(&graphdriver, &graphmode, "");
    const int error_code = graphresult();
    if (error_code != grOk) {
        closegraph();
        con_printf("Graphics error: %s\n", grapherrormsg(error_code));
        con_printf("Press any key");
        end_after_key();
    }
    return 1;
}
