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
    double back_later = 0;       // when cutoff: back less front cut-off, per cent of the stroke
    double lead_shortfall = 0;   // when lead: the difference in per cent of the larger lead
    bool front_less_lead = false;
    // One sentence for each: "back end cuts off 4.2 % later at 25 % forward".
    std::vector<std::string> words;
};

// Cut-offs in per cent of the stroke, leads in design units, each end's figure none when not found;
// `where` ends each sentence ("25 % forward", "slide angle 10.000").
Imbalance find_imbalance(std::optional<double> front_cutoff, std::optional<double> back_cutoff,
                         std::optional<double> front_lead, std::optional<double> back_lead, const std::string& where);

// Where a row of a table stands, for sentences about runs of rows: "-25" with " degrees" after it,
// or "20" with " % forward"; a row that does not join its neighbours (mid gear) stands alone.
struct ImbalancePlace {
    std::string at;
    std::string unit;
    bool joins = true;
};

// One sentence per end and run of neighbouring rows with the same imbalance, the cut-off runs
// first: "front cuts off 3.0-5.0 % later from -25 to -5 degrees", "back cuts off 3.6 % later at
// 25 degrees", "front has 12-15 % less lead than back from 20 to 50 % forward". Rows join a run
// when they follow each other in the table, have the same unit and the same end cuts off later
// (or has less lead). `rows` and `places` are alike in length.
std::vector<std::string> imbalance_sentences(const std::vector<Imbalance>& rows, const std::vector<ImbalancePlace>& places);
