// How accurately the gear must be made: every valve event at each notch, and the slide angle of
// each cut-off, as a band from the tolerance of each made dimension and the play in each pinned
// link. The worst case from the linear estimate, checked by solving the gear at the corner it
// names; the statistical band from Monte Carlo samples, each a whole solve, run on several threads;
// and each dimension's and pin's share of the spread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
#include "locodata/locodata.h"
#include "locodata/records.h"

// How a made dimension spreads within its band: evenly, or normally with the band as 3 sigma. The
// play of a pin is always taken evenly within its band.
enum class Spread { uniform, normal };

// The default band of every made dimension: 1/1000 of the crank radius.
inline constexpr double default_tolerance_share = 1e-3;
// The most Monte Carlo samples a run may ask for.
inline constexpr int tolerance_samples_cap = 20000;
inline constexpr int default_tolerance_samples = 2000;

// The dimensions that are made and so toleranced: the solver's dimensions and the port width, in
// the order of the data file. A dimension the design dialogue computed is toleranced as the part it
// becomes (its value in the record).
std::vector<DimensionField> toleranced_dimensions(const locodata& design);

// The links that have a pin at each end, whose length the play in those pins changes: the
// connecting rod cb, the anchor radius af, the anchor link fg, the link dg, the lever's gh and mh,
// and the valve rod pn. A pin joining three links (g joins dg, fg and gh) gives its play to each.
std::vector<DimensionField> pinned_links(const locodata& design);

// One source of spread: a made dimension's tolerance, or the play of a pinned link, which moves the
// same length. `band` is the +- half-width in design units.
struct Toleranced {
    std::string name;   // the two letters of the dimension or link
    bool play = false;
    double locodata::*member = nullptr;
    double band = 0;
    // "dg", or "the play at dg".
    std::string words() const;
};

// A slide angle the bands are found at: the mean-cut-off angle of a target in one gear, or a slide
// angle given as such.
struct Notch {
    std::optional<double> target;   // per cent; none for a given slide angle
    Gear gear = Gear::forward;
    double slide_angle = 0;
    // "25 % forward" or "slide angle 5.000".
    std::string words() const;
};

// The figures of each notch, in this order: both ends' lead, port opening, cut-off, release and
// compression, the cut-off imbalance (front less back), and for a target's notch the front, back
// and mean cut-off slide angles of that target as the cut-off search finds them in that gear.
inline constexpr std::size_t tolerance_figure_count = 14;
extern const char* const tolerance_figure_names[tolerance_figure_count];   // "front_lead", ..., "mean_angle"
inline constexpr std::size_t imbalance_figure = 10;
inline constexpr std::size_t first_angle_figure = 11;
// "the front cut-off", "the cut-off imbalance", "the slide angle of the mean cut-off", ...
std::string figure_words(std::size_t figure);

// One toleranced source's share of a figure's variance.
struct Contribution {
    std::size_t source = 0;   // index into ToleranceResult::sources
    double share = 0;         // per cent
};

struct ToleranceBand {
    std::size_t notch = 0;     // index into ToleranceResult::notches
    std::size_t figure = 0;    // index into tolerance_figure_names
    double nominal = 0;
    // The linear worst case: nominal -+ the sum of |derivative| x band; none where a derivative
    // cannot be had.
    std::optional<double> linear_low, linear_high;
    // The gear solved at the corner the estimate names; none where it cannot be assembled there or
    // the figure is not found there.
    std::optional<double> solved_low, solved_high;
    // The corners: each source's signed move at the low and at the high corner (0 for a source with
    // no effect), as the records' values of the moved dimensions in `corner_low` and `corner_high`.
    std::vector<std::pair<std::string, double>> corner_low, corner_high;
    // The band given: the linear one, or the solved one where the two differ by more than 10 %.
    std::optional<double> worst_low, worst_high;
    // The 2.5 and 97.5 percentiles of the samples that were assembled and found the figure.
    std::optional<double> p2_5, p97_5;
    int samples_found = 0;
    // Every source with a share, largest first; empty when the figure does not spread.
    std::vector<Contribution> contributions;
    // The derivative of the figure by each source's length (per source; none where it cannot be
    // had or the source has no band).
    std::vector<std::optional<double>> change;
    std::string note;
};

struct ToleranceRequest {
    std::vector<Toleranced> sources;
    std::vector<double> angles;    // given slide angles; when empty, the targets' mean-cut-off angles
    std::vector<double> targets;   // cut-off targets, per cent, both gears
    Spread spread = Spread::uniform;
    int samples = default_tolerance_samples;
    std::uint64_t seed = 1;
    unsigned threads = 0;   // 0: every core
};

struct ToleranceResult {
    std::vector<Toleranced> sources;
    std::vector<Notch> notches;
    std::vector<std::string> missing_notches;   // the targets whose mean-cut-off angle is not found, in words
    std::vector<ToleranceBand> bands;           // by notch, then figure; only the figures found nominally
    int samples = 0;
    int samples_failed = 0;   // could not be assembled at some notch
    std::string first_failure;   // the first failing sample's reason, in sample order
};

// The nominal design's notches and every band. Throws nothing for a design that fails: a notch at
// which the nominal design fails has no figures, and says so in missing_notches.
ToleranceResult tolerance_bands(const Design& design, const ToleranceRequest& request);

// "dg, gh and lap take 71 % of the spread of the cut-off imbalance at 25 % forward"; empty when
// the figure does not spread.
std::string largest_contributions(const ToleranceResult& result, const ToleranceBand& band);

// The answer to "how accurately must I make it": the largest tolerance common to every made
// dimension that keeps the cut-off imbalance at every target's notch within `limit` per cent in 95 %
// of the samples (the pin play as given), and per-dimension tolerances allocated so that each
// dimension takes an equal share of the imbalance's variance, scaled to meet the same mark.
struct ImbalanceAllocation {
    double limit = 0;
    std::optional<double> common;   // none when even exact dimensions do not meet it
    double common_pass = 0;         // the share of samples within the limit at it, per cent
    std::vector<std::pair<std::string, double>> allocated;   // by dimension, data-file order
    double allocated_pass = 0;
    std::string note;
};
inline constexpr double allocation_cap = 10;   // an allocated band is at most 10 times the common one
ImbalanceAllocation allocate_for_imbalance(const Design& design, const ToleranceRequest& request,
                                           const ToleranceResult& bands, double limit);

// The stream of uniform numbers of sample `index` under `seed`: the same whatever the thread that
// draws it (splitmix64 over a key made of both).
class SampleStream {
public:
    SampleStream(std::uint64_t seed, std::uint64_t index);
    double uniform();   // in [-1, 1)
    double normal();    // standard normal
private:
    std::uint64_t next();
    std::uint64_t state_;
};

// Runs work(i) for i in [0, count) on `threads` threads (0: every core), each opening its own
// FailuresAsValues; an exception in one is thrown again here once all have stopped.
void on_threads(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);
