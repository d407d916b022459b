// Release and compression: two further crossings of the valve-travel table, found by stepping on
// from the cut-off sample.
#include "analysis/exhaust.h"

#include <cmath>

namespace {

constexpr int last_index = 360;

int next_index(int k) { return k == last_index ? 1 : k + 1; }

// A sample of the walk and the one visited just before it (index 0 before index 1 at the start of
// the table, index 360 before index 1 after the walk has passed the end of the revolution).
struct Step {
    int at = -1;
    int before = -1;
};

// The first sample from `start` on, within one revolution, at which `reached` holds; at < 0 when
// there is none.
template <typename Condition>
Step first_sample(int start, Condition reached)
{
    Step step{start, start - 1};
    for (int steps = 0; steps < last_index; ++steps) {
        if (reached(step.at))
            return step;
        step = {next_index(step.at), step.at};
    }
    return {};
}

}  // namespace

ExhaustEvents exhaust_events(const double* pistrav, const double* valtrav, double os,
                             const EndEvents& steam, CylinderEnd end, double exhaust_lap)
{
    ExhaustEvents events;
    if (!steam.port_found || !steam.cut_found)
        return events;
    const double peak = valtrav[steam.peak_index];
    if (peak == 0)
        return events;
    const double s = peak > 0 ? 1 : -1;
    // Displacement towards the exhaust side of this end's port.
    auto exhaust_side = [&](int k) { return -s * valtrav[k]; };

    // The piston position where the exhaust-side displacement equals the exhaust lap, between the
    // sample before k and k; the share of the stroke it stands at, from the end's own dead centre.
    auto crossing_share = [&](Step step) -> std::optional<double> {
        const int k = step.at, before = step.before;
        const double divisor = exhaust_side(k) - exhaust_side(before);
        if (divisor == 0)
            return std::nullopt;
        const double x =
            pistrav[before] + (pistrav[k] - pistrav[before]) * (exhaust_lap - exhaust_side(before)) / divisor;
        const double from_front = (os + x) / os / 2 * 100;
        if (!std::isfinite(from_front))
            return std::nullopt;
        return from_front;
    };

    // Degrees turned from the end's own dead centre to sample k of a walk that began at sample
    // `start` and may have gone on past index 360 to index 1 (it never comes round to `start`
    // again): the far dead centre lies 180 on, the end's own again 360 on.
    const int dead_centre = static_cast<int>(end);
    auto turned_to = [&](int k, int start) { return k >= start ? k - dead_centre : k + last_index - dead_centre; };

    const Step release = first_sample(steam.cut_index, [&](int k) { return exhaust_side(k) >= exhaust_lap; });
    if (release.at < 0)
        return events;
    if (turned_to(release.at, steam.cut_index) > 180) {
        events.releases_after = true;
        return events;
    }
    if (const auto share = crossing_share(release))
        events.release = end == CylinderEnd::front ? *share : 100 - *share;

    const Step compression = first_sample(release.at, [&](int k) { return exhaust_side(k) < exhaust_lap; });
    if (compression.at < 0)
        return events;
    // (The release lies within the working stroke, so its walk from the cut-off did not pass 360.)
    if (turned_to(compression.at, release.at) > 360) {
        events.exhausts_through = true;
        return events;
    }
    // Compression comes on the return stroke, which runs from the other dead centre.
    if (const auto share = crossing_share(compression))
        events.compression = end == CylinderEnd::front ? 100 - *share : *share;
    return events;
}
