// The gear on its engine as a CAD file: DXF at 1:1 in the engine file's unit, one layer for each
// kind of line, so that a designer can take the gear into a CAD program and build on it.
// Coordinates are the gear frame's (x from the cylinder towards the crank, y up from the line of
// stroke), in the design's lengths.
#pragma once

#include <string>

#include "engine/engine_file.h"
#include "report/engine_drawing.h"

// The layers, in the order the file lists them.
inline constexpr const char* dxf_layers[] = {
    "LINKS",  // the links' centre lines at the drawn crank and slide angle
    "PINS",  // the pin centres as circles
    "SLIDE",  // the slide arc or line through j at that slide angle
    "PATHS",  // the paths traced by the die block, the lever's ends and the valve spindle joint
    "WHEELS",  // wheel treads and flanges
    "RAIL",  // the rail top and the loading gauge
    "FRAME",  // the frame plate's edges, the slide bars and the crosshead
    "ENVELOPE",  // every link's centre line at every pose of the sweep, as a band of the link width
};

// The envelope's layer holds the links at every 5th crank degree of every 5th slide angle of the
// sweep and of its last (full forward gear), each a polyline of the link width.
inline constexpr int dxf_envelope_crank_step = 5, dxf_envelope_angle_step = 5;

// The DXF text of `scene` in `unit` (which must be in or mm). Throws ReportError where it cannot
// be written.
std::string engine_dxf(const EngineScene& scene, LengthUnit unit);
