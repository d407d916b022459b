// Release and compression of one cylinder end, read out of one revolution's tables beside the
// steam events: where the valve uncovers the port to exhaust after cut-off, and where it covers it
// again on the return stroke.
#pragma once

#include <optional>

#include "analysis/events.h"

struct ExhaustEvents {
    std::optional<double> release;       // per cent of the end's working stroke completed
    std::optional<double> compression;   // per cent of the return stroke completed
    // The exhaust opens only after the far dead centre, on the return stroke: no release figure
    // (nor a compression, which would be read from the same walk).
    bool releases_after = false;
    // The exhaust is still open at the end of the return stroke: no compression figure.
    bool exhausts_through = false;
};

// pistrav, valtrav, os as for end_events; `steam` the events end_events found for the same end.
// exhaust_lap: the exhaust lap in design units (negative for exhaust clearance). With s the sign of
// the valve displacement at the end's peak opening, release is where -s times the displacement
// first reaches the exhaust lap after cut-off, compression where it falls below it again; each is
// interpolated linearly between two samples on the piston position. The walk goes on past index 360
// to index 1 (the same crank position as 0 and 360), for at most one revolution per event; an event
// not met is left out, as are both when the steam events have no peak or no cut-off. A release met
// only past the far dead centre, or a compression only past the end's own dead centre a turn on,
// has no figure (a piston position on the other stroke is no share of this one) and sets its flag.
ExhaustEvents exhaust_events(const double* pistrav, const double* valtrav, double os,
                             const EndEvents& steam, CylinderEnd end, double exhaust_lap);
