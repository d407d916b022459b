// The die block's travel along its slide in one revolution, both ways from the slide centre: what
// the anchor link is there to balance.
#pragma once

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
