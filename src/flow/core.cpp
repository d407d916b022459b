// The main loop: the mean valve position from the two dead centres, the choice of oval diagrams or
// moving picture, then up to five slide angles, each drawn as an oval with its row of valve events
// on one shared diagram, or animated until a key is pressed; "any key to quit" ends the program.
#include "flow/core.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/revolution.h"
#include "animation/movie.h"
#include "design/design.h"
#include "diagrams/vglib.h"
#include "input/utlib.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"
#include "platform/console.h"
#include "platform/formatted.h"
#include "platform/graphics.h"

namespace {

constexpr const char* angle_prompt = "input slide angle +ve forwards, 99 to quit ";
constexpr int most_angles = 5;
constexpr double oval_limit = 90;     // oval mode: an angle from here up ends the loop
constexpr double movie_limit = 99;    // moving picture: an angle from here up ends the loop
constexpr double quit_value = 99;     // the value the prompt offers; erased from its row when typed

// The row of the slide-angle entry and of the event row of slide angle number `run`.
double oval_row(std::int16_t run) { return 320 + 15 * run; }

// Wipes the echo of the field just left at (x, y) with `cover` drawn in the current (background)
// colour. An echo that is not the start of `cover` (typed as 007 or 99.0, say) is not covered by
// it, so that echo is drawn again as well, and no part of it stays on the screen.
void wipe_echo(double x, double y, const std::string& cover)
{
    outtextxy(x, y, cover.c_str());
    const std::string echo = last_field_echo();
    if (!cover.starts_with(echo))
        outtextxy(x, y, echo.c_str());
}

// The two prompt lines under the diagram, in the current colour: blue shows them, the background
// colour wipes them.
void draw_prompts(const std::string& mid_gear_line)
{
    outtextxy(50, 450, angle_prompt);
    outtextxy(50, 465, mid_gear_line.c_str());
}

void discard_waiting_keys()
{
    while (kbhit())
        getch();
}

// Oval diagrams: one revolution per slide angle, each a curve on the shared grid and an event row.
// Each angle's field offers the angle typed before it (0 at first).
void oval_diagrams(const Design& design, double mean_valve, const std::string& mid_gear_line)
{
    double w = 0;
    RevolutionTable valtrav{};   // valve position less the mean, by the angle turned through
    grid(x->lap, x->pw);
    setcolor(BLUE);
    draw_prompts(mid_gear_line);

    std::int16_t run = 1;
    while (run <= most_angles) {
        double maxdie = 0;
        // The typed angle stays at the start of its row. RETURN alone adds no row: the field is
        // asked again, so a row never repeats the figures above it without an angle of its own.
        do
            gdouble(50, oval_row(run), &w);
        while (last_field_echo()[0] == '\0');
        if (w >= oval_limit)
            break;
        // 361 positions by the angle turned through: crank 0 to 360, or 0 to -360 in backward gear.
        sweep(design, w, mean_valve, valtrav.data(), posn_c, maxdie);
        plot(posn_c, valtrav.data(), x->ab, x->lap, x->pw);
        summary(posn_c, valtrav.data(), maxdie, x->ab, x->lap, run);
        ++run;
    }

    // Erase the prompts; the quit value itself is erased only when it was exactly 99, any other
    // value that ended the loop stays readable on its row.
    setcolor(LIGHTGRAY);
    if (w == quit_value)
        wipe_echo(50, oval_row(run), "99");
    draw_prompts(mid_gear_line);
}

// Moving picture: each slide angle animated 2 degrees a frame until a key is pressed. Each angle's
// field offers the angle typed before it (0 at first).
void moving_picture(const Design& design, double mean_valve, const std::string& mid_gear_line)
{
    double w = 0;
    double maxdie = 0;
    RevolutionTable valtrav{};   // valve position less the mean, by the angle turned through
    for (std::int16_t run = 1; run <= most_angles; ++run) {
        setcolor(BLUE);
        draw_prompts(mid_gear_line);
        gdouble(500, 450, &w);

        // Wipe the prompts and the typed value: the "%f" text of a value typed in its plain form
        // begins with the characters of the echo, so it covers them (printf's own text, so that a
        // typed "-0" is covered by "-0.000000").
        setcolor(LIGHTGRAY);
        draw_prompts(mid_gear_line);
        wipe_echo(500, 450, formatted_as_printf("%f", w));
        setcolor(BLUE);

        if (w >= movie_limit)
            break;
        discard_waiting_keys();

        MovieCrank picture(w, design.runs_forwards(w) ? 1 : -1, mean_valve, valtrav.data(), maxdie);
        for (;;) {
            outtextxy(50, 465, "any key to stop");
            const double xp = picture.solve();
            movie(w, valtrav.data(), xp, picture.crank());
            picture.advance();
            if (kbhit()) {
                // The stopping key is used up here, so it never answers the next question.
                discard_waiting_keys();
                setcolor(LIGHTGRAY);
                outtextxy(50, 465, "any key to stop");
                setcolor(BLUE);
                break;
            }
        }
    }
}

}  // namespace

void core()
{
    setcolor(BLUE);
    setbkcolor(LIGHTGRAY);

    // The design as the dialogue has left the program's shared values; the analysis layer below
    // takes it as a value.
    const Design design = Design::as_held(*x, mid_gear_known(), w_mid, lead);

    // The mean valve position: halfway between the two dead centres at slide angle 0.
    const double mean_valve = solve_dead_centres(design).mean();

    outtextxy(0, 200, "oval diagrams (O) or moving picture (M)");
    const char display = choose("OM");   // keys typed meanwhile are not discarded
    cleardevice();
    // The running direction goes by w_mid itself; only the line shows a near-zero angle as 0.0.
    const std::string mid_gear_line =
        "slide angle measured from vertical, mid gear = " + figure(shown_rounded(w_mid, 1), 4, 1);

    if (display == 'O')
        oval_diagrams(design, mean_valve, mid_gear_line);
    else
        moving_picture(design, mean_valve, mid_gear_line);

    setcolor(BLUE);
    outtextxy(50, 450, "any key to quit");
    getch();
    closegraph();
}
