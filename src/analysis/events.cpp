// Valve events of one revolution: lead, largest port opening and cut-off for each cylinder end,
// found by walking the valve-travel table from the end's dead centre in the running direction.
#include "analysis/events.h"

EndEvents end_events(const double* pistrav, const double* valtrav, double os, double lap, CylinderEnd end)
{
    return end_events_of([pistrav](int k) { return pistrav[k]; }, [valtrav](int k) { return valtrav[k]; }, os, lap,
                         end);
}

ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap)
{
    return {end_events(pistrav, valtrav, os, lap, CylinderEnd::front),
            end_events(pistrav, valtrav, os, lap, CylinderEnd::back)};
}
