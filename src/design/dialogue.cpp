// The table of the current design's dimensions in the dialogue area, and the design dialogue: every
// dimension offered with its current value, zeros computed, the angle limits of the linkage checked,
// the slide angle for 75 % cut-off shown as estimated and, once the pass is complete, as the cut-off
// solve measures it, and the changed design saved to the data file on request.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "design/design.h"

#include "analysis/cutoff_solve.h"
#include "analysis/revolution.h"
#include "design/ask.h"
#include "platform/exits.h"
#include "kinematics/angles.h"
#include "kinematics/failure.h"
#include "input/utlib.h"
#include "analysis/dimension_table.h"
#include "flow/datafile.h"
#include "flow/shared_values.h"
#include "locodata/records.h"
#include "platform/console.h"
#include "platform/formatted.h"
#include "platform/graphics.h"

namespace {

using namespace design_detail;

constexpr const char* zero_computes = "enter zero for computer calculation";

// After a refused warning, on `row`: a key walks the fields again, every value typed so far offered
// as its default, so that nothing typed is lost; Q ends the program normally. False: walk again.
bool change_or_quit(double row)
{
    outtextxy(0, row, "any key to change the values, Q to quit");
    const int key = getch();
    // An extended key is taken whole, so that its second code does not reach the first field.
    if (key == 0) getch();
    if (key == 'Q' || key == 'q') end_program(ExitStatus::ok);
    return false;
}

// A refused warning with advice: the advice on `row`, the offer to change the values below it.
bool refused_with_advice(double row, const char* advice)
{
    outtextxy(0, row, advice);
    return change_or_quit(row + 15);
}

// Draws `text` at (xpos, ypos) in the background colour, which removes it.
void erase(double xpos, double ypos, const char* text)
{
    const int color = getcolor();
    setcolor(getbkcolor());
    outtextxy(xpos, ypos, text);
    setcolor(color);
}

const char* not_zero(double value, const char* message) { return value != 0 ? nullptr : message; }

// The slide kind, asked until it is +1 or -1.
void ask_slide_kind()
{
    const char* label = "slide straight (+1) or curved (-1)";
    swapi(label, entry_column, first_row, &x->slide);
    while (std::abs(x->slide) != 1) {
        outtext("must be +- 1, try again");
        swapi(label, entry_column, second_row, &x->slide);
    }
}

// The requirement that the valve rod reaches the valve spindle line from m at dead centre, which
// the mid-gear angle needs.
const char* valve_rod_unmet()
{
    double angle = 0;
    if (mid_gear_angle(*x, &angle) == MidGearFault::valve_rod_cannot_reach)
        return fault_text(MidGearFault::valve_rod_cannot_reach);
    return nullptr;
}

// The valve rod: a curved slide always offers it; a straight one only when it falls short.
void ask_valve_rod(bool offer)
{
    if (!offer) {
        const char* why = valve_rod_unmet();
        if (why == nullptr) return;
        outtext(why);
    }
    ask_checked("pn", second_row, &x->pn, valve_rod_unmet);
}

// Steps of one edit pass, in the order the user meets them.
void edit_dimensions()
{
    clearviewport();
    ask_slide_kind();
    ask_checked("ab", first_row, &x->ab, [] { return not_zero(x->ab, "ab must not be 0"); });
    swapd("cb", entry_column, first_row, &x->cb);
    ask_checked("cd", first_row, &x->cd, [] { return not_zero(x->cd, "cd must not be 0"); });

    outtext(zero_computes);
    swapd("lap", entry_column, second_row, &x->lap);
    if (x->lap == 0) lap();

    swapd("port width", entry_column, first_row, &x->pw);
    swapd("aq", entry_column, first_row, &x->aq);
    ask_checked("dg", first_row, &x->dg, [] { return not_zero(x->dg, "dg must not be 0"); });

    outtext(zero_computes);
    ask_checked("af", second_row, &x->af, []() -> const char* {
        const double reach = x->ab - x->af;
        if (x->af != 0 && reach * reach > x->dg * x->dg)
            return fault_text(MidGearFault::af_beyond_dg);
        return nullptr;
    });
    outtext(zero_computes);
    swapd("at", entry_column, second_row, &x->at);

    if (x->af == 0 || x->at == 0) {
        scotrus();
    } else {
        outtext(zero_computes);
        ask_checked("fg", second_row, &x->fg, []() -> const char* {
            if (x->fg != 0) return nullptr;
            const double fg_squared = anchor_link_squared(*x);
            if (!(fg_squared >= 0)) return "fg cannot be computed: ab - af is too long for jt and dg";
            x->fg = std::sqrt(fg_squared);
            return nullptr;
        });
        ask_checked("gh", first_row, &x->gh, []() -> const char* {
            if (x->gh == 0) return fault_text(MidGearFault::lever_zero);
            if (x->gh * x->gh < x->af * x->af) return fault_text(MidGearFault::lever_shorter_than_af);
            return nullptr;
        });
        ask_checked("mh", first_row, &x->mh, [] {
            return not_zero(x->mh + x->gh, fault_text(MidGearFault::lever_and_extension_zero));
        });
    }
}

// The three angle checks, each true when the pass goes on and false when the user refused its
// warning and walks the fields again.

// (ab - af) / dg falls only as dg grows, so the advice is a longer dg.
bool check_dg_swing()
{
    // The screen warns by the signed ratio (a value that cannot be computed warns too).
    if (dg_swing(*x) <= dg_swing_limit) return true;
    outtextxy(0, 15, "Swing of dg will exceed 45 degrees, is this OK Y/N");
    if (choose("YN") == 'N') return refused_with_advice(30, "try again with longer dg");
    clearviewport();
    return true;
}

bool check_lever_swing()
{
    if (lever_swing(*x) <= lever_swing_limit()) return true;
    outtext("swing of vibrating lever will exceed 25 degrees");
    outtextxy(0, 15, "do you wish to continue y/n?");
    if (choose("YN") == 'N') return change_or_quit(30);
    clearviewport();
    return true;
}

// `warned`: whether the estimate was above the recommended 20 degrees.
bool check_cutoff_slide_angle(bool& warned)
{
    const double slide_angle = cutoff_slide_angle(*x, lead);
    outtext(("Slide angle for 75% cutoff is " + figure(slide_angle, 10, 1)).c_str());
    warned = slide_angle_too_large(slide_angle);
    if (warned) {
        outtextxy(0, 15, "This exceeds the recommended maximum of 20 degrees");
        outtextxy(0, 30, "Is this OK? Y/N");
        if (choose("YN") == 'N') return refused_with_advice(45, "Try again with longer cd");
    } else {
        outtextxy(0, 15, "any key to proceed");
        getch();
    }
    return true;
}

void edit_slide()
{
    if (x->slide == -1) {
        x->mn = 0;
        outtext("mn=0");
        ask_valve_rod(true);
        outtext(zero_computes);
        ask_checked("slide radius", second_row, &x->rs, []() -> const char* {
            if (x->rs != 0) return nullptr;
            double rs = 0;
            const SlideRadiusFault fault = slide_radius_value(*x, &rs);
            if (fault != SlideRadiusFault::none) return fault_text(fault);
            slide_radius();
            return nullptr;
        });
    } else {
        // A straight slide offers neither pn nor the radius; pn only when it falls short.
        ask_valve_rod(false);
    }
}

// Whether the linkage closes at the two dead centres, solved as the main loop solves them first, and
// then through one whole turn of the crank at slide angle 0. The dead centres alone would pass a
// rod cb shorter than the crank, since the crank pin lies on the line of stroke there; the crank
// side of the gear does not depend on the slide angle, so after the turn no slide angle typed
// later meets a failure of it. When the linkage does not close, the solver's reason stands in the
// dialogue area until a key, instead of ending the program at the first diagram with every typed
// value lost.
bool closes_through_a_revolution()
{
    try {
        const FailuresAsValues values;
        revolve(Design::as_held(*x, mid_gear_known(), w_mid, lead), 0);
        return true;
    } catch (const GearFailure& failure) {
        clearviewport();
        outtext(failure.reason().c_str());
        outtextxy(0, 15, "Any key to continue");
        getch();
        return false;
    }
}

// One walk through the fields with the checks between them, each value offered as its default;
// false when a warning was refused and the fields are to be walked again. `slide_angle_warned`: the
// estimate of the slide angle for 75 % cut-off was warned about.
bool edit_pass(bool& slide_angle_warned)
{
    edit_dimensions();
    if (!check_dg_swing() || !check_lever_swing()) return false;
    lead = lever_lead(*x);
    if (!check_cutoff_slide_angle(slide_angle_warned)) return false;
    clearviewport();
    edit_slide();
    return true;
}

// "solved: 14.5 forward, -9.1 backward", "not reached" in place of an angle the solve does not find.
std::string measured_angles_line(const std::vector<CutoffRow>& angles)
{
    std::string line = "solved:";
    for (const CutoffRow& row : angles)
        line += std::string(row.gear == Gear::forward ? " " : ", ") +
                (row.mean_angle ? formatted("%.1f", shown_rounded(*row.mean_angle, 1)) : std::string("not reached")) +
                " " + gear_name(row.gear);
    return line;
}

// Once the pass is complete and the linkage closes: mid gear for the new design, and from it the
// slide angles of 75 % mean cut-off that the cut-off solve measures, under the estimate. An angle
// more than 20 degrees from the vertical that the estimate did not warn of is asked about as the
// estimate is; false when that warning was refused and the fields are to be walked again. Without
// a mid gear there is nothing to search from, and nothing is shown.
bool measured_angles_accepted(bool estimate_warned)
{
    mid_gear();
    if (!mid_gear_known()) return true;
    const std::vector<CutoffRow> angles =
        measured_cutoff_angles(Design::as_held(*x, mid_gear_known(), w_mid, lead));
    bool too_large = false;
    for (const CutoffRow& row : angles)
        too_large = too_large || (row.mean_angle && slide_angle_too_large(std::fabs(*row.mean_angle)));
    clearviewport();
    outtext(measured_angles_line(angles).c_str());
    if (too_large && !estimate_warned) {
        outtextxy(0, 15, "This exceeds the recommended maximum of 20 degrees");
        outtextxy(0, 30, "Is this OK? Y/N");
        if (choose("YN") == 'N') return refused_with_advice(45, "Try again with longer cd");
    } else {
        outtextxy(0, 15, "any key to proceed");
        getch();
    }
    return true;
}

void offer_save()
{
    erase(50, 110, "Any more changes?");
    outtextxy(50, 110, "do you want to save this new data?");
    if (choose("YN") == 'N') return;
    erase(50, 110, "do you want to save this new data?");
    outtextxy(50, 110, "enter new title");
    gtext(19, 50, 120, x->name);
    append("ZOVKDAT");
}

}  // namespace

void table()
{
    clearviewport();
    const std::vector<std::string> lines = table_lines(Design::as_held(*x, mid_gear_known(), w_mid, lead));
    for (std::size_t i = 0; i < lines.size(); ++i)
        outtextxy(50, 20 + 15 * static_cast<double>(i), lines[i].c_str());
}

void data()
{
    bool change = false;
    outtextxy(50, 120, "Any changes?");
    bool edit = choose("YN") == 'Y';
    // No design leaves the dialogue for the main loop that cannot close: one loaded that way is
    // refused as a typed one is, and goes to the fields.
    if (!edit && !closes_through_a_revolution())
        edit = true;
    if (edit) {
        do {
            change = true;
            // A refused warning or a linkage that cannot close walks the fields again.
            bool accepted = false;
            while (!accepted) {
                bool slide_angle_warned = false;
                accepted = edit_pass(slide_angle_warned) && closes_through_a_revolution() &&
                           measured_angles_accepted(slide_angle_warned);
            }
            mid_gear();
            table();
            outtextxy(50, 110, "Any more changes?");
        } while (choose("YN") == 'Y');
    }
    if (change) offer_save();
}
