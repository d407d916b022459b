// The cut-off solve: outward steps from mid gear, then bisection, over a cache of samples whose
// sweeps are solved as far as the searches read them.
#include "analysis/cutoff_solve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/partial_sweep.h"
#include "platform/check.h"
#include "platform/formatted.h"

namespace {

enum class Which { front, back, mean };
constexpr Which all_searches[] = {Which::front, Which::back, Which::mean};
const char* which_name(Which which)
{
    switch (which) {
    case Which::front: return "front";
    case Which::back: return "back";
    case Which::mean: return "mean";
    }
    return "";
}

// What the searches need of one end of one slide angle's revolution.
struct EndSample {
    std::optional<double> cut;  // per cent; none when not found
    double lead = 0;
    bool shut = false;  // the end's port never opens: no cut-off
};

EndSample end_sample(const EndEvents& events)
{
    EndSample end;
    if (events.cut_found) end.cut = events.cut;
    end.lead = events.lead;
    end.shut = events.never_opens;
    return end;
}

// What the searches need of one slide angle: the events of the ends read so far, or the failure
// of the gear. A sample read for one search holds the ends that search reads (the mean reads both).
struct Sample {
    std::optional<EndSample> front_end, back_end;
    std::optional<std::string> failure;
    bool whole = false;  // every crank position of the sweep solved

    const EndSample& end(Which end) const
    {
        const std::optional<EndSample>& found = end == Which::front ? front_end : back_end;
        check(found.has_value(), "a cut-off sample read for one end asked for the other");
        return *found;
    }
    std::optional<double> cut(Which which) const
    {
        if (failure) return std::nullopt;
        if (which != Which::mean) return end(which).cut;
        const std::optional<double> front = end(Which::front).cut, back = end(Which::back).cut;
        if (!front || !back) return std::nullopt;
        return (*front + *back) / 2;
    }
    // The port that keeps `which` from a cut-off: the end's own, either end's for the mean.
    bool shut(Which which) const
    {
        if (failure) return false;
        if (which != Which::mean) return end(which).shut;
        return end(Which::front).shut || end(Which::back).shut;
    }
};

// The samples of one design by slide angle. A sample read inside a bisection bracket solves only
// the crank positions its ends' events read; a whole sample (an outward step, the angle a search
// settles on) solves the whole sweep, so the gear failing anywhere in it fails the sample as the
// full revolution fails. Release and compression are never worked out: no search reads them.
class Revolutions {
public:
    explicit Revolutions(const Design& design) : design_(design), mean_valve_(mean_valve_of(design)) {}
    double w_mid() const { return design_.w_mid(); }
    bool mid_gear_known() const { return design_.mid_gear_known(); }

    // The sample at w with the ends `which` reads.
    const Sample& read(double w, Which which)
    {
        if (whole_only_) return whole(w);
        Sample& sample = cache_[w];
        if (sample.failure || sample.whole) return sample;
        if (mean_valve_.failure) {
            sample.failure = mean_valve_.failure->text();
            return sample;
        }
        PartialSweep& sweep = sweep_at(w);
        try {
            if (which != Which::back && !sample.front_end) sample.front_end = end_of(sweep, CylinderEnd::front);
            if (which != Which::front && !sample.back_end) sample.back_end = end_of(sweep, CylinderEnd::back);
        } catch (const GearFailure&) {
            // A position read fails: the whole sweep names the failure as the revolution does.
            return whole(w);
        }
        return sample;
    }

    // The sample at w with its whole sweep solved and both ends read.
    const Sample& whole(double w)
    {
        Sample& sample = cache_[w];
        if (sample.whole) return sample;
        sample.whole = true;
        if (mean_valve_.failure) {
            sample.failure = mean_valve_.failure->text();
            return sample;
        }
        PartialSweep& sweep = sweep_at(w);
        if (const std::optional<AnalysisFailure> failure = sweep.solve_all()) {
            sample.failure = failure->text();
            sample.front_end.reset();
            sample.back_end.reset();
        } else {
            if (!sample.front_end) sample.front_end = end_of(sweep, CylinderEnd::front);
            if (!sample.back_end) sample.back_end = end_of(sweep, CylinderEnd::back);
        }
        return sample;
    }

    // While set, every sample is read whole: a search whose angle's whole sweep fails is searched
    // again so, and then meets every failure that the partial sweeps inside its brackets missed.
    void read_whole(bool whole) { whole_only_ = whole; }

private:
    // The sweep at w: the last one solved when it was at w, else a new one. Only the last is kept:
    // the two ends of a sample read one after the other share it, and the ends of one sample read
    // apart read positions of their own (from 0 and from 180), solved again with the same figures
    // where they meet.
    PartialSweep& sweep_at(double w)
    {
        if (!sweep_ || sweep_->slide_angle() != w) sweep_.emplace(design_, w, mean_valve_.mean);
        return *sweep_;
    }

    EndSample end_of(PartialSweep& sweep, CylinderEnd end) const
    {
        return end_sample(end_events_of([&sweep](int k) { return sweep.piston(k); },
                                        [&sweep](int k) { return sweep.valve(k); }, design_.record().ab,
                                        design_.record().lap, end));
    }

    const Design& design_;
    MeanValve mean_valve_;
    std::map<double, Sample> cache_;
    std::optional<PartialSweep> sweep_;
    bool whole_only_ = false;
};

// A shut port counts as not reaching any target.
bool reaches(const Sample& sample, Which which, double target)
{
    const std::optional<double> cut = sample.cut(which);
    return cut && *cut >= target;
}

// What the notes call the mid-gear angle: "mid gear", or the slide angle 0 that stands in for it
// when the design has none.
std::string mid_gear_words(const Revolutions& revolutions)
{
    return revolutions.mid_gear_known() ? "mid gear" : "slide angle 0";
}

// Two slide angles with 6 decimals, or with as many more as it takes to print them apart.
std::pair<std::string, std::string> angles_apart(double a, double b)
{
    int decimals = 6;
    while (decimals < 17 && formatted("%.*f", decimals, a) == formatted("%.*f", decimals, b))
        ++decimals;
    return {formatted("%.*f", decimals, a), formatted("%.*f", decimals, b)};
}

// One gear's outward steps: angle k is w_mid + k * step (forward) or w_mid - k * step (backward),
// from k = 0 (forward) or 1 (backward; mid gear itself runs forwards) up to the limit, stopping
// at the first angle at which the gear fails. The steps are walked only as far as a search asks:
// a search stops at the first step that reaches its target, so the steps beyond the farthest
// target are never solved. Each step is a whole sample.
class Steps {
public:
    Steps(Revolutions& revolutions, Gear gear, double limit)
        : revolutions_(revolutions), sign_(gear == Gear::forward ? 1 : -1), first_(gear == Gear::forward ? 0 : 1),
          last_(static_cast<int>(std::floor(limit / cutoff_step + 1e-9)))
    {}
    // True when step k exists: within the limit and before the first that fails.
    bool has(std::size_t k)
    {
        while (angles_.size() <= k && !ended_) {
            const std::size_t next = angles_.size();
            if (!within(next)) {
                ended_ = true;
                break;
            }
            const double w = angle(next);
            const Sample& sample = revolutions_.whole(w);
            if (sample.failure) {
                stopped_by_ = formatted("the gear fails at slide angle %.3f (%s)", w, sample.failure->c_str());
                ended_ = true;
                break;
            }
            angles_.push_back(w);
        }
        return k < angles_.size();
    }
    double operator[](std::size_t k) const { return angles_[k]; }
    // The slide angle of step k and whether it lies within the limit, whether or not the steps
    // before it were walked.
    double angle(std::size_t k) const
    {
        return revolutions_.w_mid() + sign_ * (first_ + static_cast<int>(k)) * cutoff_step;
    }
    bool within(std::size_t k) const { return first_ + static_cast<int>(k) <= last_; }
    // The failure that ended the steps, with its slide angle; known once a search has walked them all.
    const std::optional<std::string>& stopped_by() const { return stopped_by_; }

private:
    Revolutions& revolutions_;
    double sign_;
    int first_, last_;
    bool ended_ = false;
    std::vector<double> angles_;
    std::optional<std::string> stopped_by_;
};

// The angle at which `which` cuts off at `target`, or why there is none.
struct Search {
    std::optional<double> angle;
    std::string note;
    std::vector<std::string> shut;  // where a port that keeps `which` from a cut-off stays shut
    bool gear_failed = false;
    bool short_of_target = false;  // no step reached the target: the note then tells the largest
    std::optional<std::size_t> outer_step;  // the step whose bracket gave the angle
    bool angle_fails = false;  // the whole sweep at the angle found fails
};

// The slide angle within 1e-6 degree of the edge between `shut` (an angle at which the port of
// `end` stays shut) and `open` (one at which it does not), on the shut side.
double shut_edge(Revolutions& revolutions, Which end, double shut, double open)
{
    while (std::fabs(open - shut) > cutoff_tolerance) {
        const double middle = (shut + open) / 2;
        const Sample& between = revolutions.read(middle, end);
        if (!between.failure && between.shut(end))
            shut = middle;
        else
            open = middle;
    }
    return shut;
}

// "front port stays shut from A to B degrees" for each end of `which` whose port stays shut at
// some of the first `walked` steps, the ends of each stretch of shut steps found to 1e-6 degree
// where an open step lies beyond; none when no port is shut.
std::vector<std::string> shut_words(Revolutions& revolutions, Steps& steps, std::size_t walked, Which which)
{
    std::vector<std::string> words;
    for (Which end : {Which::front, Which::back}) {
        if (which != Which::mean && which != end) continue;
        std::vector<std::pair<double, double>> stretches;
        for (std::size_t k = 0; k < walked; ++k) {
            if (!revolutions.whole(steps[k]).shut(end)) continue;
            std::size_t last = k;
            while (last + 1 < walked && revolutions.whole(steps[last + 1]).shut(end))
                ++last;
            const double first_edge = k > 0 ? shut_edge(revolutions, end, steps[k], steps[k - 1]) : steps[k];
            const double last_edge =
                last + 1 < walked ? shut_edge(revolutions, end, steps[last], steps[last + 1]) : steps[last];
            stretches.emplace_back(std::fmin(first_edge, last_edge), std::fmax(first_edge, last_edge));
            k = last;
        }
        if (stretches.empty()) continue;
        std::string clause = formatted("%s port stays shut", which_name(end));
        for (std::size_t s = 0; s < stretches.size(); ++s)
            clause += formatted("%s from %.3f to %.3f", s ? " and" : "", stretches[s].first, stretches[s].second);
        words.push_back(clause + " degrees");
    }
    return words;
}

// Bisection of the bracket from `inner` (short of the target) to step k at `w` (which reaches it)
// down to 1e-6 degree. `walked`: the steps up to k were walked from mid gear, so that where a port
// stays shut can be told; otherwise (a bracket taken from an earlier solve) that case gives no
// angle and no note, and the caller walks from mid gear.
Search narrow(Revolutions& revolutions, Steps& steps, Which which, double target, std::size_t k, double inner, double w,
              bool walked)
{
    Search result;
    const Sample& sample = revolutions.whole(w);
    const double step_from = inner;
    const std::optional<double> step_from_cut = revolutions.read(step_from, which).cut(which);
    double outer = w;
    while (std::fabs(outer - inner) > cutoff_tolerance) {
        const double middle = (inner + outer) / 2;
        const Sample& between = revolutions.read(middle, which);
        if (between.failure) {
            result.note = formatted("%s: the gear fails at slide angle %.6f (%s)", which_name(which), middle,
                                    between.failure->c_str());
            result.gear_failed = true;
            return result;
        }
        if (reaches(between, which, target))
            outer = middle;
        else
            inner = middle;
    }
    const Sample& short_side = revolutions.read(inner, which);
    const double outer_cut = *revolutions.read(outer, which).cut(which);
    if (short_side.shut(which)) {
        if (!walked) return result;
        // The port opens within the final bracket and at once cuts off at the target or later:
        // the cut-off never passes through the target.
        result.note = formatted("%s first cuts off at %.1f %%", which_name(which), outer_cut);
        result.shut = shut_words(revolutions, steps, k + 1, which);
        // Shut only between mid gear and the first backward step: the stretch is the bracket's.
        const bool within_bracket = result.shut.empty();
        for (Which end : {Which::front, Which::back})
            if (within_bracket && (which == Which::mean || which == end) && short_side.shut(end))
                result.shut.push_back(formatted("%s port stays shut from %.3f to %.3f degrees", which_name(end),
                                                std::fmin(inner, step_from), std::fmax(inner, step_from)));
        return result;
    }
    // A port that opened within the last step is never a jump: the cut-off rises from the
    // opening as steeply as a root does, and the target lies past the opening. Otherwise a
    // jump is a change across the final bracket more than 100 times what the slope of the
    // last step predicts.
    const std::optional<double> inner_cut = short_side.cut(which);
    bool jump = false;
    if (!revolutions.read(step_from, which).shut(which)) {
        if (!inner_cut || !step_from_cut) {
            jump = true;
        } else {
            const double slope = std::fabs(*sample.cut(which) - *step_from_cut) / std::fabs(w - step_from);
            jump = std::fabs(outer_cut - *inner_cut) > 100 * slope * std::fabs(outer - inner);
        }
    }
    // Whatever the bracket's ends, the angle is given only where its own cut-off is the target's:
    // where the port opened within the last step no slope tells a jump, and a jump just past the
    // opening is bisected onto as a crossing would be.
    const double angle = (inner + outer) / 2;
    if (!jump) {
        const Sample& at_angle = revolutions.read(angle, which);
        // (A failure there is met again when the angle's whole sweep is solved.)
        const std::optional<double> cut = at_angle.cut(which);
        if (!at_angle.failure && !(cut && std::fabs(*cut - target) <= cutoff_target_tolerance)) jump = true;
    }
    if (jump) {
        const auto [from, to] = angles_apart(inner, outer);
        result.note = formatted("%s cut-off jumps past %g %% between slide angles %s and %s", which_name(which), target,
                                from.c_str(), to.c_str());
        return result;
    }
    result.angle = angle;
    result.outer_step = k;
    result.angle_fails = revolutions.whole(*result.angle).failure.has_value();
    return result;
}

// How many steps a search from an earlier bracket goes inward of it before it walks from mid gear.
constexpr std::size_t most_steps_inward = 2;

// The search from step `from` - 1, the step before an earlier solve's bracket: outward from it while
// the steps fall short of the target, or inward from it while they reach it (at most two steps),
// to the first pair of steps that bracket the crossing. The crossing is then taken to be the first
// from mid gear, as the earlier one was. No angle when no such pair lies there (mid gear, the limit
// or the gear failing comes first) or when the bisection ends anywhere but at an angle.
Search search_from(Revolutions& revolutions, Steps& steps, Which which, double target, std::size_t from)
{
    if (from == 0 || !steps.within(from - 1)) return {};
    const auto at = [&](std::size_t k) -> const Sample& { return revolutions.whole(steps.angle(k)); };
    std::size_t k = from - 1;   // the step that reaches the target, the one before it short
    if (at(k).failure) return {};
    if (reaches(at(k), which, target)) {
        for (std::size_t inward = 0;; ++inward) {
            if (k == 0 || inward == most_steps_inward) return {};
            const Sample& before = at(k - 1);
            if (before.failure) return {};
            if (!reaches(before, which, target)) break;
            --k;
        }
    } else {
        do {
            if (!steps.within(++k) || at(k).failure) return {};
        } while (!reaches(at(k), which, target));
    }
    Search found = narrow(revolutions, steps, which, target, k, steps.angle(k - 1), steps.angle(k), false);
    if (!found.note.empty() || found.angle_fails) return {};
    return found;
}

// The search walking out from mid gear.
Search search(Revolutions& revolutions, Steps& steps, Gear gear, Which which, double target)
{
    Search result;
    double largest = -INFINITY;
    const std::string mid = mid_gear_words(revolutions);
    for (std::size_t k = 0; steps.has(k); ++k) {
        const double w = steps[k];
        const Sample& sample = revolutions.whole(w);
        if (const auto cut = sample.cut(which)) largest = std::fmax(largest, *cut);
        if (!reaches(sample, which, target)) continue;
        // The bracket: this step reaches the target, the step before does not (in backward gear
        // the first step's other end is just below mid gear, where backward running begins).
        double inner;
        if (k > 0) {
            inner = steps[k - 1];
        } else if (gear == Gear::backward) {
            inner = revolutions.w_mid() - cutoff_tolerance;
            const Sample& below = revolutions.whole(inner);
            if (!below.failure && reaches(below, which, target)) {
                result.note = formatted("%s already cuts off at %.1f %% just below %s", which_name(which),
                                        *below.cut(which), mid.c_str());
                return result;
            }
        } else {
            if (*sample.cut(which) == target)
                result.angle = w;
            else
                result.note = formatted("%s already cuts off at %.1f %% %s %s", which_name(which), *sample.cut(which),
                                        revolutions.mid_gear_known() ? "in" : "at", mid.c_str());
            return result;
        }
        return narrow(revolutions, steps, which, target, k, inner, w, true);
    }
    result.short_of_target = true;
    std::size_t walked = 0;
    while (steps.has(walked))
        ++walked;
    result.shut = shut_words(revolutions, steps, walked, which);
    if (std::isfinite(largest))
        result.note = formatted("%s reaches at most %.1f %%", which_name(which), largest);
    else
        result.note = formatted("%s cut-off not found", which_name(which));
    return result;
}

// The search of `which`: from the step before an earlier bracket's outer step `from` when one is
// given and the crossing lies near it, else walking from mid gear. When the whole sweep at the angle found fails, the walk is
// made again with every sample whole, so that a failure inside the brackets is met as the full
// revolutions meet it.
Search search_cutoff(Revolutions& revolutions, Steps& steps, Gear gear, Which which, double target,
                     std::optional<std::size_t> from)
{
    if (from) {
        Search found = search_from(revolutions, steps, which, target, *from);
        if (found.angle) return found;
    }
    Search found = search(revolutions, steps, gear, which, target);
    if (found.angle_fails) {
        revolutions.read_whole(true);
        found = search(revolutions, steps, gear, which, target);
        revolutions.read_whole(false);
    }
    return found;
}

}  // namespace

const char* gear_name(Gear gear) { return gear == Gear::forward ? "forward" : "backward"; }

std::vector<CutoffRow> measured_cutoff_angles(const Design& design)
{
    return solve_cutoffs(design, {measured_cutoff_target}, measured_cutoff_limit, {Gear::forward, Gear::backward},
                         CutoffSearch::mean_only);
}

std::vector<AngleCheck> measured_cutoff_checks(const std::vector<CutoffRow>& angles)
{
    std::vector<AngleCheck> checks;
    for (const CutoffRow& row : angles) {
        const bool reached = row.mean_angle.has_value();
        const double angle = reached ? *row.mean_angle : NAN;
        checks.push_back({row.gear == Gear::forward ? "75% cut-off solved forward" : "75% cut-off solved backward",
                          "degrees (cut-off solve)", angle, slide_angle_limit,
                          reached && !slide_angle_too_large(std::fabs(angle)),
                          reached ? "This exceeds the recommended maximum of 20 degrees" : "not reached"});
    }
    return checks;
}

AngleCheck assembly_check(const Design& design, const std::vector<CutoffRow>& angles)
{
    std::vector<double> slide_angles = {design.w_mid()};
    for (const CutoffRow& row : angles)
        if (row.mean_angle) slide_angles.push_back(*row.mean_angle);
    double turned = 360;
    for (double w : slide_angles) {
        const SlideAngleResult result = analyse_slide_angle(design, w);
        if (!result.failure) continue;
        const AnalysisFailure& failure = *result.failure;
        turned = std::fmin(turned, failure.at_dead_centres || !failure.crank ? 0 : std::fabs(*failure.crank));
    }
    return {assembly_check_name, "share of a turn placed", turned / 360, 1, turned == 360,
            "the gear cannot be placed through a whole turn"};
}

std::vector<CutoffRow> solve_cutoffs(const Design& design, const std::vector<double>& targets, double limit,
                                     const std::vector<Gear>& gears, CutoffSearch searches, CutoffBrackets* brackets)
{
    Revolutions revolutions(design);
    std::vector<CutoffRow> rows;
    const std::size_t row_count = targets.size() * gears.size();
    const bool from_brackets = brackets && brackets->outer_steps.size() == row_count;
    CutoffBrackets found_brackets;
    found_brackets.outer_steps.resize(row_count);
    for (Gear gear : gears) {
        Steps steps(revolutions, gear, limit);
        for (double target : targets) {
            CutoffRow row;
            row.target = target;
            row.gear = gear;
            // One clause per search that found no angle, each short one with how far the steps
            // went, then where a port stays shut (once, however many searches met it).
            std::vector<std::string> clauses;
            auto add = [&clauses](const std::string& clause) {
                if (!clause.empty() && std::find(clauses.begin(), clauses.end(), clause) == clauses.end())
                    clauses.push_back(clause);
            };
            std::vector<std::string> shut;
            for (Which which : all_searches) {
                if (searches == CutoffSearch::mean_only && which != Which::mean) continue;
                const std::size_t index = static_cast<std::size_t>(which);
                std::optional<std::size_t>& outer_step = found_brackets.outer_steps[rows.size()][index];
                const Search found =
                    search_cutoff(revolutions, steps, gear, which, target,
                                  from_brackets ? brackets->outer_steps[rows.size()][index] : std::nullopt);
                outer_step = found.outer_step;
                if (which == Which::front) row.front_angle = found.angle;
                if (which == Which::back) row.back_angle = found.angle;
                if (which == Which::mean) row.mean_angle = found.angle;
                std::string clause = found.note;
                // A search short of its target walked every step, so how the steps ended is known.
                if (found.short_of_target)
                    clause += steps.stopped_by()
                        ? " before " + *steps.stopped_by()
                        : formatted(" within %g degrees of %s", limit, mid_gear_words(revolutions).c_str());
                add(clause);
                shut.insert(shut.end(), found.shut.begin(), found.shut.end());
                row.gear_failed =
                    row.gear_failed || found.gear_failed || (found.short_of_target && steps.stopped_by().has_value());
            }
            for (const std::string& words : shut)
                add(words);
            std::string note;
            for (const std::string& clause : clauses)
                note += (note.empty() ? "" : ", ") + clause;
            row.note = note;
            if (row.mean_angle) {
                const Sample& at_mean = revolutions.whole(*row.mean_angle);
                row.mean_sweep_fails = at_mean.failure.has_value();
                // A sweep that fails there gives no cut-offs and leads of 0.
                const EndSample none;
                const EndSample& front = at_mean.failure ? none : at_mean.end(Which::front);
                const EndSample& back = at_mean.failure ? none : at_mean.end(Which::back);
                row.front_cutoff = front.cut;
                row.back_cutoff = back.cut;
                row.front_lead = front.lead;
                row.back_lead = back.lead;
                if (front.cut && back.cut) row.imbalance = *front.cut - *back.cut;
            }
            rows.push_back(row);
        }
    }
    if (brackets) *brackets = std::move(found_brackets);
    return rows;
}
