// Valve events read out of one revolution's tables: for each end of the cylinder the lead at dead
// centre, the largest port opening and the cut-off. The event row under the oval diagram, its boxed
// twin and the analysis layer read them here.
#pragma once

// The events of one cylinder end. Leads and ports are in design units (negative while the port is
// not open), the cut-off in percent of the stroke. An event the table does not contain is marked
// not found instead of being given a value.
struct EndEvents {
    double lead = 0;
    double port = 0;
    double cut = 0;
    bool port_found = false;   // the rise reached a peak within the table
    bool cut_found = false;    // the fall reached the lap within the table and the closing point
                               // could be interpolated to a finite share of the stroke
    bool never_opens = false;  // port_found with a port figure of at most 0: the valve's largest
                               // travel stays within the lap, so the end has no cut-off
    int peak_index = -1;       // the sample of the largest opening, when port_found
    int cut_index = -1;        // the first sample at most the lap, when cut_found (the port closes
                               // between it and the sample before)
};

struct ValveEvents {
    EndEvents front;   // events from index 0, the dead centre farthest from the crank
    EndEvents back;    // events from index 180
};

// Which end a search starts from: its dead-centre index in the tables.
enum class CylinderEnd { front = 0, back = 180 };

// Searches one end. pistrav: crosshead position from mid-stroke (-os at index 0, +os at 180);
// valtrav: valve displacement from its central position; both 361 entries by the angle turned
// through. Only magnitudes of valtrav are compared, and no entry beyond index 360 is read.
EndEvents end_events(const double* pistrav, const double* valtrav, double os, double lap,
                     CylinderEnd end);

ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap);
