// Valve events read out of one revolution's tables: for each end of the cylinder the lead at dead
// centre, the largest port opening and the cut-off. The event row under the oval diagram, its boxed
// twin and the analysis layer read them here.
#pragma once

#include <cmath>

// The events of one cylinder end. Leads and ports are in design units (negative while the port is
// not open), the cut-off in percent of the stroke. An event the table does not contain is marked
// not found instead of being given a value.
struct EndEvents {
    double lead = 0;
    double port = 0;
    double cut = 0;
    bool port_found = false;  // the rise reached a peak within the table
    bool cut_found = false;  // the fall reached the lap within the table and the closing point
        // could be interpolated to a finite share of the stroke
    bool never_opens = false;  // port_found with a port figure of at most 0: the valve's largest
        // travel stays within the lap, so the end has no cut-off
    bool admits_through = false;  // the port opened and is still open at the far dead centre: its
        // closing comes on the return stroke (or not at all), so the end has no cut-off
    int peak_index = -1;  // the sample of the largest opening, when port_found
    int cut_index = -1;  // the first sample at most the lap, when cut_found (the port closes
        // between it and the sample before)
};

struct ValveEvents {
    EndEvents front;  // events from index 0, the dead centre farthest from the crank
    EndEvents back;  // events from index 180
};

// Which end a search starts from: its dead-centre index in the tables.
enum class CylinderEnd { front = 0, back = 180 };

// Searches one end. pistrav: crosshead position from mid-stroke (-os at index 0, +os at 180);
// valtrav: valve displacement from its central position; both 361 entries by the angle turned
// through. Only magnitudes of valtrav are compared, and no entry beyond index 360 is read.
EndEvents end_events(const double* pistrav, const double* valtrav, double os, double lap, CylinderEnd end);

// The same search over tables read through pistrav(k) and valtrav(k), which are asked only for the
// samples the search reads: the dead centre, the rise to the peak, the fall to the lap and the
// piston positions either side of the closing point. (A sweep solved as it is read gives them.)
template <typename Pistrav, typename Valtrav>
EndEvents end_events_of(Pistrav&& pistrav, Valtrav&& valtrav, double os, double lap, CylinderEnd end)
{
    constexpr int last_index = 360;
    const int d = static_cast<int>(end);
    EndEvents events;

    // Lead: how far the port stands open (or short of opening) at dead centre.
    events.lead = std::fabs(valtrav(d)) - lap;

    // Rise to the peak while the magnitude strictly grows; an equal sample ends it, so a flat top
    // counts at its first sample.
    int i = d + 1;
    while (i <= last_index && std::fabs(valtrav(i)) > std::fabs(valtrav(i - 1)))
        ++i;
    if (i > last_index) return events;  // still opening at the end of the revolution: no peak in the table
    events.port = std::fabs(valtrav(i - 1)) - lap;
    events.port_found = true;
    events.peak_index = i - 1;
    // A peak at or inside the lap: the port never opens, so there is no closing point to find
    // (the fall would stop at once, and its interpolation would extrapolate through the peak).
    if (events.port <= 0) {
        events.never_opens = true;
        return events;
    }

    // Fall to the lap: the first sample at most the lap closes the port (equal counts as closed).
    // A port still open at the far dead centre, half a turn on, admits through it: a closing point
    // found past it would be a piston position on the return stroke, not a share of this stroke.
    const int far_dead_centre = d + 180;
    while (i <= far_dead_centre && std::fabs(valtrav(i)) > lap)
        ++i;
    if (i > far_dead_centre) {
        events.admits_through = true;
        return events;
    }

    // The closing point between samples i - 1 and i, interpolated on the signed samples.
    const double divisor = std::fabs(valtrav(i - 1) - valtrav(i));
    if (divisor == 0) return events;  // two equal samples: no crossing to interpolate
    const double xcut = pistrav(i - 1) + (pistrav(i) - pistrav(i - 1)) * (std::fabs(valtrav(i - 1)) - lap) / divisor;
    // Share of the stroke from the end's own dead centre: from -os for the front, +os for the back.
    double cut = (os + xcut) / os / 2 * 100;
    if (end == CylinderEnd::back) cut = 100 - cut;
    if (!std::isfinite(cut)) return events;  // a stroke of zero length has no share to give
    events.cut = cut;
    events.cut_found = true;
    events.cut_index = i;
    return events;
}

ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap);
