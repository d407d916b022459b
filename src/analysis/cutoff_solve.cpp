// The cut-off solve: outward steps from mid gear, then bisection, over a cache of revolutions.
#include "analysis/cutoff_solve.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/analysis.h"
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

// What the searches need of one slide angle's revolution.
struct Sample {
    std::optional<double> front, back, mean;   // cut-offs, per cent; none when not found
    double front_lead = 0, back_lead = 0;
    bool front_shut = false, back_shut = false;   // the end's port never opens: no cut-off
    std::optional<std::string> failure;
    std::optional<double> cut(Which which) const
    {
        return which == Which::front ? front : which == Which::back ? back : mean;
    }
    // The port that keeps `which` from a cut-off: the end's own, either end's for the mean.
    bool shut(Which which) const
    {
        return which == Which::front ? front_shut : which == Which::back ? back_shut : front_shut || back_shut;
    }
};

class Revolutions {
public:
    explicit Revolutions(const Design& design) : design_(design) {}
    double w_mid() const { return design_.w_mid(); }
    bool mid_gear_known() const { return design_.mid_gear_known(); }
    const Sample& at(double w)
    {
        auto found = cache_.find(w);
        if (found != cache_.end())
            return found->second;
        const SlideAngleResult result = analyse_slide_angle(design_, w);
        Sample sample;
        if (result.failure) {
            sample.failure = result.failure->text();
        } else {
            if (result.front.steam.cut_found) sample.front = result.front.steam.cut;
            if (result.back.steam.cut_found) sample.back = result.back.steam.cut;
            sample.mean = result.mean_cutoff();
            sample.front_lead = result.front.steam.lead;
            sample.back_lead = result.back.steam.lead;
            sample.front_shut = result.front.steam.never_opens;
            sample.back_shut = result.back.steam.never_opens;
        }
        return cache_.emplace(w, sample).first->second;
    }

private:
    const Design& design_;
    std::map<double, Sample> cache_;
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
// target are never solved.
class Steps {
public:
    Steps(Revolutions& revolutions, Gear gear, double limit)
        : revolutions_(revolutions), sign_(gear == Gear::forward ? 1 : -1), next_(gear == Gear::forward ? 0 : 1),
          last_(static_cast<int>(std::floor(limit / cutoff_step + 1e-9)))
    {
    }
    // True when step k exists: within the limit and before the first that fails.
    bool has(std::size_t k)
    {
        while (angles_.size() <= k && !ended_) {
            if (next_ > last_) {
                ended_ = true;
                break;
            }
            const double w = revolutions_.w_mid() + sign_ * next_ * cutoff_step;
            ++next_;
            const Sample& sample = revolutions_.at(w);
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
    // The failure that ended the steps, with its slide angle; known once a search has walked them all.
    const std::optional<std::string>& stopped_by() const { return stopped_by_; }

private:
    Revolutions& revolutions_;
    double sign_;
    int next_, last_;
    bool ended_ = false;
    std::vector<double> angles_;
    std::optional<std::string> stopped_by_;
};

// The angle at which `which` cuts off at `target`, or why there is none.
struct Search {
    std::optional<double> angle;
    std::string note;
    std::vector<std::string> shut;   // where a port that keeps `which` from a cut-off stays shut
    bool gear_failed = false;
    bool short_of_target = false;   // no step reached the target: the note then tells the largest
};

// The slide angle within 1e-6 degree of the edge between `shut` (an angle at which the port of
// `end` stays shut) and `open` (one at which it does not), on the shut side.
double shut_edge(Revolutions& revolutions, Which end, double shut, double open)
{
    while (std::fabs(open - shut) > cutoff_tolerance) {
        const double middle = (shut + open) / 2;
        const Sample& between = revolutions.at(middle);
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
        if (which != Which::mean && which != end)
            continue;
        std::vector<std::pair<double, double>> stretches;
        for (std::size_t k = 0; k < walked; ++k) {
            if (!revolutions.at(steps[k]).shut(end))
                continue;
            std::size_t last = k;
            while (last + 1 < walked && revolutions.at(steps[last + 1]).shut(end))
                ++last;
            const double first_edge = k > 0 ? shut_edge(revolutions, end, steps[k], steps[k - 1]) : steps[k];
            const double last_edge = last + 1 < walked ? shut_edge(revolutions, end, steps[last], steps[last + 1])
                                                       : steps[last];
            stretches.emplace_back(std::fmin(first_edge, last_edge), std::fmax(first_edge, last_edge));
            k = last;
        }
        if (stretches.empty())
            continue;
        std::string clause = formatted("%s port stays shut", which_name(end));
        for (std::size_t s = 0; s < stretches.size(); ++s)
            clause += formatted("%s from %.3f to %.3f", s ? " and" : "", stretches[s].first, stretches[s].second);
        words.push_back(clause + " degrees");
    }
    return words;
}

Search search(Revolutions& revolutions, Steps& steps, Gear gear, Which which, double target)
{
    Search result;
    double largest = -INFINITY;
    const std::string mid = mid_gear_words(revolutions);
    for (std::size_t k = 0; steps.has(k); ++k) {
        const double w = steps[k];
        const Sample& sample = revolutions.at(w);
        if (const auto cut = sample.cut(which)) largest = std::fmax(largest, *cut);
        if (!reaches(sample, which, target))
            continue;
        // The bracket: this step reaches the target, the step before does not (in backward gear
        // the first step's other end is just below mid gear, where backward running begins).
        double inner;
        if (k > 0) {
            inner = steps[k - 1];
        } else if (gear == Gear::backward) {
            inner = revolutions.w_mid() - cutoff_tolerance;
            const Sample& below = revolutions.at(inner);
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
        const double step_from = inner;
        const std::optional<double> step_from_cut = revolutions.at(step_from).cut(which);
        double outer = w;
        while (std::fabs(outer - inner) > cutoff_tolerance) {
            const double middle = (inner + outer) / 2;
            const Sample& between = revolutions.at(middle);
            if (between.failure) {
                result.note = formatted("%s: the gear fails at slide angle %.6f (%s)", which_name(which),
                                        middle, between.failure->c_str());
                result.gear_failed = true;
                return result;
            }
            if (reaches(between, which, target))
                outer = middle;
            else
                inner = middle;
        }
        const Sample& short_side = revolutions.at(inner);
        const double outer_cut = *revolutions.at(outer).cut(which);
        if (short_side.shut(which)) {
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
        if (!revolutions.at(step_from).shut(which)) {
            if (!inner_cut || !step_from_cut) {
                jump = true;
            } else {
                const double slope = std::fabs(*sample.cut(which) - *step_from_cut) / std::fabs(w - step_from);
                jump = std::fabs(outer_cut - *inner_cut) > 100 * slope * std::fabs(outer - inner);
            }
        }
        if (jump) {
            const auto [from, to] = angles_apart(inner, outer);
            result.note = formatted("%s cut-off jumps past %g %% between slide angles %s and %s", which_name(which),
                                    target, from.c_str(), to.c_str());
            return result;
        }
        result.angle = (inner + outer) / 2;
        return result;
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

}  // namespace

const char* gear_name(Gear gear) { return gear == Gear::forward ? "forward" : "backward"; }

std::vector<CutoffRow> solve_cutoffs(const Design& design, const std::vector<double>& targets, double limit,
                                     const std::vector<Gear>& gears, CutoffSearch searches)
{
    Revolutions revolutions(design);
    std::vector<CutoffRow> rows;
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
                if (searches == CutoffSearch::mean_only && which != Which::mean)
                    continue;
                const Search found = search(revolutions, steps, gear, which, target);
                if (which == Which::front) row.front_angle = found.angle;
                if (which == Which::back) row.back_angle = found.angle;
                if (which == Which::mean) row.mean_angle = found.angle;
                std::string clause = found.note;
                // A search short of its target walked every step, so how the steps ended is known.
                if (found.short_of_target)
                    clause += steps.stopped_by() ? " before " + *steps.stopped_by()
                                                 : formatted(" within %g degrees of %s", limit, mid_gear_words(revolutions).c_str());
                add(clause);
                shut.insert(shut.end(), found.shut.begin(), found.shut.end());
                row.gear_failed = row.gear_failed || found.gear_failed ||
                                  (found.short_of_target && steps.stopped_by().has_value());
            }
            for (const std::string& words : shut)
                add(words);
            std::string note;
            for (const std::string& clause : clauses)
                note += (note.empty() ? "" : ", ") + clause;
            row.note = note;
            if (row.mean_angle) {
                const Sample& at_mean = revolutions.at(*row.mean_angle);
                row.front_cutoff = at_mean.front;
                row.back_cutoff = at_mean.back;
                row.front_lead = at_mean.front_lead;
                row.back_lead = at_mean.back_lead;
                if (at_mean.front && at_mean.back)
                    row.imbalance = *at_mean.front - *at_mean.back;
            }
            rows.push_back(row);
        }
    }
    return rows;
}
