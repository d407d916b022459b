// Full gear of a design, and the default slide angles that run between its two ends.
#include "analysis/full_gear.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"

namespace {

bool works(const Design& design, double w) { return analyse_slide_angle(design, w).ok(); }

// The largest angle from `from` towards `from + sign * limit` at which the gear works: outward in
// the cut-off solve's steps to the first that fails, then bisection to its tolerance. `from` itself
// when the gear fails there already.
double last_working_angle(const Design& design, double from, double sign)
{
    if (!works(design, from)) return from;
    double good = from;
    for (int k = 1;; ++k) {
        const double offset = std::fmin(k * cutoff_step, measured_cutoff_limit);
        const double w = from + sign * offset;
        if (!works(design, w)) {
            double bad = w;
            while (std::fabs(bad - good) > cutoff_tolerance) {
                const double middle = (good + bad) / 2;
                (works(design, middle) ? good : bad) = middle;
            }
            return good;
        }
        good = w;
        if (offset >= measured_cutoff_limit) return good;
    }
}

}  // namespace

FullGear full_gear(const Design& design)
{
    FullGear gear;
    const double from = design.w_mid();
    for (const CutoffRow& row : measured_cutoff_angles(design)) {
        const bool forward = row.gear == Gear::forward;
        const double angle = row.mean_angle ? *row.mean_angle : last_working_angle(design, from, forward ? 1 : -1);
        (forward ? gear.forward : gear.backward) = angle;
        (forward ? gear.forward_reached : gear.backward_reached) = row.mean_angle.has_value();
    }
    return gear;
}

const FullGear& full_gear_kept(const Design& design)
{
    // The design by the exact bits of what the solve reads: the dimensions, the slide kind, the
    // angle the searches start from and whether it is mid gear, and the valve's as-built offset,
    // which moves every cut-off.
    using Key = std::array<std::uint64_t, 20>;
    Key key{};
    std::size_t k = 0;
    const auto put = [&](double value) { std::memcpy(&key[k++], &value, sizeof value); };
    for (double locodata::*member : {&locodata::ab, &locodata::cb, &locodata::fg, &locodata::af, &locodata::lap,
                                     &locodata::pw, &locodata::aq, &locodata::pn, &locodata::at, &locodata::dg,
                                     &locodata::gh, &locodata::mh, &locodata::mn, &locodata::rs, &locodata::cd})
        put(design.record().*member);
    put(design.record().slide);
    put(design.w_mid());
    put(design.mid_gear_known() ? 1 : 0);
    put(design.lead());
    put(design.valve_offset());
    thread_local std::optional<std::pair<Key, FullGear>> kept;
    if (!kept || kept->first != key) kept = std::pair(key, full_gear(design));
    return kept->second;
}

std::vector<double> full_gear_angles(const Design& design) { return full_gear_angles(design, full_gear_kept(design)); }

std::vector<double> full_gear_angles(const Design& design, const FullGear& gear)
{
    const std::optional<double> mid_gear = design.mid_gear();
    std::vector<double> angles;
    if (mid_gear) angles.push_back(*mid_gear);
    const auto add = [&](double w) {
        if (!mid_gear || w != *mid_gear) angles.push_back(w);
    };
    add(gear.backward);
    for (double w = 5 * std::floor(gear.backward / 5) + 5; w < gear.forward; w += 5)
        if (w > gear.backward) add(w);
    if (gear.forward != gear.backward) add(gear.forward);
    return angles;
}
