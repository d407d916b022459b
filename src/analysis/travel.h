// How far the moving parts travel in one revolution: the die block along its slide, both ways from
// the slide centre (the anchor link is there to make it ride equally far up and down), the valve's
// full travel, and how far the valve over-runs a port whose opening exceeds the port width.
#pragma once

#include <optional>

#include "analysis/revolution.h"
#include "diagrams/events.h"
#include "locodata/locodata.h"

// Signed distance of the die block h = (xh, yh) from the slide centre j = (cd, at), measured along
// the slide arc of radius rs at slide angle w (degrees): positive up the slide (towards the top of
// the slide, which leans towards the cylinder for w > 0), negative down it.
double die_along_slide(const locodata& design, double w, double xh, double yh);

inline constexpr double die_balance_limit = 0.1;   // share of the die block's total travel

// The die block's extremes over the revolution's whole degrees, along the slide.
struct DieTravel {
    double up = 0;     // the farthest up the slide, design units (negative if it never rises above j)
    double down = 0;   // the farthest down, signed: negative below the slide centre
    double total() const { return up - down; }
    // How much farther it rides up than down: up + down (0 when balanced).
    double balance() const { return up + down; }
    // The balance exceeds 10 % of the total travel.
    bool unbalanced() const { return total() > 0 && (balance() > die_balance_limit * total() ||
                                                      -balance() > die_balance_limit * total()); }
};
DieTravel die_travel(const RevolutionTable& die);

// The valve's full travel: the largest displacement less the smallest over the revolution.
double valve_travel(const RevolutionTable& valtrav);

// The excess of the end's largest port opening over the port width pw; none when the opening is
// not found or does not exceed the width.
std::optional<double> overtravel(const EndEvents& steam, double pw);
