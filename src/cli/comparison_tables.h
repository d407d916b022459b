// The comparison of two designs as tables and CSV, for `zovkcal compare` and the browser page's
// module alike: the dimensions that differ, mid gear and lead, the events and the cut-off solve of
// A and B side by side with B - A, and the angle checks. Neither CLI11 nor the JSON library is
// needed here.
#pragma once

#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "cli/figures_text.h"

// Degrees either side of mid gear the cut-off solve of a comparison searches, as `cutoff` does.
inline constexpr double compare_cutoff_limit = 30;

// The slide angles both designs are swept at when none are given: each design's full-gear angles
// and the multiples of 5 degrees strictly inside the wider of the two spans, in rising order. Each
// design's own mid gear is shown beside it, so neither design's mid gear is forced on the other;
// a row beyond one design's full gear says so in that design's note.
std::vector<double> default_compare_angles(const Design& a, const Design& b);

// A figure with `decimals` decimals as printf gives it, or "---" for one that cannot be computed (a
// check of a cut-off not reached, the lead of huge dimensions).
std::string shown_figure(double value, int decimals);

// B - A of two printed figures, to the decimals A is printed with; empty unless both are numbers,
// "---" when the difference of two huge ones is past every number.
std::string printed_difference(const std::string& a, const std::string& b);

// A text table of A's and B's rows interleaved with their B - A row, a "design" column after the
// first `key_columns` columns.
TextTable side_by_side(const TextTable& a, const TextTable& b, std::size_t key_columns);

TextTable dimensions_table(const Comparison& c);  // dimension, A, B, B - A
TextTable quantities_table(const Comparison& c);  // w_mid, lead, 75% slide angle: A, B, B - A
TextTable events_side_by_side(const Comparison& c);
TextTable cutoffs_side_by_side(const Comparison& c);
TextTable checks_table(const Comparison& c);  // each check's value and result for A and B

// The answer of `zovkcal compare` after its two lines naming A and B: the summary in words, then
// every table under its heading.
std::string comparison_text(const Comparison& c);
// The CSV answer, in long form: table,design,slide_angle,target,gear,quantity,value.
std::string comparison_csv(const Comparison& c);
