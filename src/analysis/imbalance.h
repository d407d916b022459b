// Front and back ends of the cylinder that differ enough to matter to a designer: a cut-off more
// than 3 % of the stroke apart, or leads apart by more than 10 % of the larger lead. Found for
// one row of figures and said in words, for the report to mark and explain.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr double cutoff_imbalance_limit = 3;    // per cent of the stroke
inline constexpr double lead_imbalance_limit = 0.1;    // share of the larger lead

struct Imbalance {
    bool cutoff = false;   // the two cut-offs differ by more than the limit
    bool lead = false;     // the two leads differ by more than the limit
    // One sentence for each: "back end cuts off 4.2 % later at 25 % forward".
    std::vector<std::string> words;
};

// Cut-offs in per cent of the stroke, leads in design units, each end's figure none when not found;
// `where` ends each sentence ("25 % forward", "slide angle 10.000").
Imbalance find_imbalance(std::optional<double> front_cutoff, std::optional<double> back_cutoff,
                         std::optional<double> front_lead, std::optional<double> back_lead, const std::string& where);
