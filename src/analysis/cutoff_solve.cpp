// The cut-off solve: outward steps from mid gear, then bisection, over a cache of revolutions.
#include "analysis/cutoff_solve.h"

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
    std::optional<std::string> failure;
    std::optional<double> cut(Which which) const
    {
        return which == Which::front ? front : which == Which::back ? back : mean;
    }
};

class Revolutions {
public:
    explicit Revolutions(const Design& design) : design_(design) {}
    double w_mid() const { return design_.w_mid(); }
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
        }
        return cache_.emplace(w, sample).first->second;
    }

private:
    const Design& design_;
    std::map<double, Sample> cache_;
};

bool reaches(const Sample& sample, Which which, double target)
{
    const std::optional<double> cut = sample.cut(which);
    return cut && *cut >= target;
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
    bool gear_failed = false;
    bool short_of_target = false;   // no step reached the target: the note then tells the largest
};

Search search(Revolutions& revolutions, Steps& steps, Gear gear, Which which, double target)
{
    Search result;
    double largest = -INFINITY;
    for (std::size_t k = 0; steps.has(k); ++k) {
        const double w = steps[k];
        const Sample& sample = revolutions.at(w);
        if (const auto cut = sample.cut(which)) largest = std::fmax(largest, *cut);
        if (!reaches(sample, which, target))
            continue;
        // The bracket: this step reaches the target, the step before does not (in backward gear
        // the first step's other end is mid gear).
        double inner;
        if (k > 0) {
            inner = steps[k - 1];
        } else if (gear == Gear::backward) {
            // Mid gear itself runs forwards: look just below it, where backward gear begins.
            inner = revolutions.w_mid();
            const Sample& below = revolutions.at(revolutions.w_mid() - cutoff_tolerance);
            if (!below.failure && reaches(below, which, target)) {
                result.note = formatted("%s already cuts off at %.1f %% just below mid gear", which_name(which),
                                        *below.cut(which));
                return result;
            }
        } else {
            if (*sample.cut(which) == target) {
                result.angle = w;
            } else {
                result.note = formatted("%s already cuts off at %.1f %% in mid gear", which_name(which),
                                        *sample.cut(which));
            }
            return result;
        }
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
        const double angle = (inner + outer) / 2;
        const Sample& found = revolutions.at(angle);
        const std::optional<double> cut = found.cut(which);
        if (found.failure || !cut || std::fabs(*cut - target) > 1e-4) {
            result.note = formatted("%s cut-off jumps past %g %% between slide angles %.6f and %.6f",
                                    which_name(which), target, inner, outer);
            return result;
        }
        result.angle = angle;
        return result;
    }
    result.short_of_target = true;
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
            std::string note;
            bool short_of_target = false;
            for (Which which : all_searches) {
                if (searches == CutoffSearch::mean_only && which != Which::mean)
                    continue;
                const Search found = search(revolutions, steps, gear, which, target);
                if (which == Which::front) row.front_angle = found.angle;
                if (which == Which::back) row.back_angle = found.angle;
                if (which == Which::mean) row.mean_angle = found.angle;
                if (!found.note.empty()) {
                    note += (note.empty() ? "" : ", ") + found.note;
                    short_of_target = short_of_target || found.short_of_target;
                    row.gear_failed = row.gear_failed || found.gear_failed ||
                                      (found.short_of_target && steps.stopped_by().has_value());
                }
            }
            // A search short of its target walked every step, so how the steps ended is known.
            if (short_of_target)
                note += steps.stopped_by() ? " before " + *steps.stopped_by()
                                           : formatted(" within %g degrees of mid gear", limit);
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
