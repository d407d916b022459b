// Valve events of one revolution: lead, largest port opening and cut-off for each cylinder end,
// found by walking the valve-travel table from the end's dead centre in the running direction.
#include "analysis/events.h"

#include <cmath>

namespace {

constexpr int last_index = 360;

}  // namespace

EndEvents end_events(const double* pistrav, const double* valtrav, double os, double lap,
                     CylinderEnd end)
{
    const int d = static_cast<int>(end);
    EndEvents events;

    // Lead: how far the port stands open (or short of opening) at dead centre.
    events.lead = std::fabs(valtrav[d]) - lap;

    // Rise to the peak while the magnitude strictly grows; an equal sample ends it, so a flat top
    // counts at its first sample.
    int i = d + 1;
    while (i <= last_index && std::fabs(valtrav[i]) > std::fabs(valtrav[i - 1]))
        ++i;
    if (i > last_index)
        return events;   // still opening at the end of the revolution: no peak in the table
    events.port = std::fabs(valtrav[i - 1]) - lap;
    events.port_found = true;
    events.peak_index = i - 1;
    // A peak at or inside the lap: the port never opens, so there is no closing point to find
    // (the fall would stop at once, and its interpolation would extrapolate through the peak).
    if (events.port <= 0) {
        events.never_opens = true;
        return events;
    }

    // Fall to the lap: the first sample at most the lap closes the port (equal counts as closed).
    while (i <= last_index && std::fabs(valtrav[i]) > lap)
        ++i;
    if (i > last_index)
        return events;   // the port never closes within the table (a lap of zero, for one)

    // The closing point between samples i - 1 and i, interpolated on the signed samples.
    const double divisor = std::fabs(valtrav[i - 1] - valtrav[i]);
    if (divisor == 0)
        return events;   // two equal samples: no crossing to interpolate
    const double xcut = pistrav[i - 1] + (pistrav[i] - pistrav[i - 1]) *
                                             (std::fabs(valtrav[i - 1]) - lap) / divisor;
    // Share of the stroke from the end's own dead centre: from -os for the front, +os for the back.
    double cut = (os + xcut) / os / 2 * 100;
    if (end == CylinderEnd::back)
        cut = 100 - cut;
    if (!std::isfinite(cut))
        return events;   // a stroke of zero length has no share to give
    events.cut = cut;
    events.cut_found = true;
    events.cut_index = i;
    return events;
}

ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap)
{
    return {end_events(pistrav, valtrav, os, lap, CylinderEnd::front),
            end_events(pistrav, valtrav, os, lap, CylinderEnd::back)};
}
