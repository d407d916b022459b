// The start-up order: the preface, the one current design record, and the later steps that hand
// on from one to the next until the main loop ends the program.
#include "flow/startup.h"

#include "design/design.h"
#include "flow/core.h"
#include "flow/sketch.h"
#include "input/utlib.h"
#include "flow/datafile.h"
#include "flow/shared_values.h"
#include "platform/graphics.h"
#include "platform/console.h"

void preface()
{
    textcolor(1);        // blue text
    textbackground(7);   // on light grey
    clrscr();
    con_printf("Outside Joy valve gear\n");
    con_printf("programmed for Amiga\n");
    con_printf("translated and rewritten for PC october '96\n\n");
    con_printf("doesn't cope with piston valves\n\n");
    con_printf("any key to continue");
    getch();
    clrscr();
}

// The record lives in static storage for the whole run, so creating it cannot fail.
locodata* create_current_design()
{
    static locodata current_design{};
    x = &current_design;
    return x;
}

void run_startup_order()
{
    char filename[8] = "zovkdat";

    preface();
    create_current_design();
    input(filename);     // choice of design from the data file, or the defaults
    set_graph();         // the graphics screen, or its message and status 1
    picture();           // the labelled sketch and the dialogue area below it
    mid_gear();          // the mid-gear slide angle w_mid
    table();             // the design's dimensions in the dialogue area
    data();              // the design dialogue
    cleardevice();       // the whole screen to the main loop
    graphdefaults();
    core();              // the main loop; it closes graphics at its end
}
