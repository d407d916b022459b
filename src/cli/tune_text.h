// What `zovkcal tune` and the browser page's tuner share around the tuner itself: the dimensions
// it varies and their bounds from the names a user gives, with every refusal, the title a tuned
// design is saved under, and the answer in words and tables. Neither CLI11 nor the JSON library is
// needed here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "assistant/tune.h"

// The most evaluations a run may be given.
inline constexpr int most_tune_evaluations = 100000;

// The dimensions to vary (`vary_names`, or the default set when empty) with their bounds (20 %
// either side, or NAME=LO:HI of `bounds`). Throws CommandError for a name the tuner does not move
// on this design, one named twice, a bound that is not a finite range holding the starting value,
// or a value beyond a million times the largest dimension held.
std::vector<TuneVariable> tune_variables(const locodata& design, const std::vector<std::string>& vary_names,
                                         const std::vector<std::string>& bounds);

// What a user asks of the tuner, as `zovkcal tune`'s options give it.
struct TuneChoices {
    std::vector<std::string> vary, gears, bounds;  // names; empty: the defaults
    std::vector<double> cutoffs;  // per cent; empty: 25, 50, 75
    bool keep_lead = false, no_keep_lead = false;
    std::optional<double> lead_tolerance;  // per cent of the starting lead; none: 2
    bool free_mid_gear = false;
    std::optional<double> mid_gear;                // degrees, the mid gear to hold; none: the start's
    int max_evals = 1000;
};
// The tuner's settings for `design`; throws CommandError for choices that do not go together or a
// value out of its range, each with the option's name.
TuneSettings tune_settings(const locodata& design, const TuneChoices& choices);

// The title a tuned design is saved under (cli/save_title.h); throws CommandError for another.
void check_tune_title(const std::string& title);

// A tuned design saved into the data file.
struct TuneSaved {
    std::string file, title;  // the title as the file stores it
    std::size_t number = 0;  // the design's number in the list; 0 when the list will not offer it
    std::string compare;  // the command that compares it with the design it was tuned from
};

// The answer in text: `design_line` ("design: TITLE (SOURCE)\n"), the dimensions before and after
// with their bounds, the objective, the imbalance summed, mid gear, the largest lead change, the
// evaluations, the note and the cut-off tables before and after, then where it was saved.
std::string tune_text(const TuneResult& result, const TuneSettings& settings, const std::string& design_line,
                      const std::optional<TuneSaved>& saved);
