// The gear on its engine: the wheels, rail, frame and crosshead the engine file gives, placed in the
// gear frame (x along the line of stroke from the cylinder towards the crank, y up, the driving
// axle at a = (cb, 0)); the gear's links swept over a whole revolution at every slide angle from full
// backward to full forward gear, each link a band of the link width; and the smallest clearance of
// every pair that can meet, with where it occurs. Lengths are the design's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/design_value.h"
#include "analysis/gear_pose.h"
#include "engine/engine_file.h"

// The gear's moving links as parts that can meet something: each a list of straight pieces between
// joints, in one plane across the engine.
enum class GearPart { cb, dg, fg, lever, pn };
struct GearPartRow {
    GearPart part;
    const char* name;  // "lever": as the answers name it
    const char* words;  // "vibrating lever g, h, m (and n)"
    std::optional<LateralRange> EngineData::*plane;
};
inline const GearPartRow gear_parts[] = {
    {GearPart::cb, "cb", "connecting rod c to b", &EngineData::plane_cb},
    {GearPart::dg, "dg", "link d to g", &EngineData::plane_dg},
    {GearPart::fg, "fg", "anchor link f to g", &EngineData::plane_fg},
    {GearPart::lever, "lever", "vibrating lever g, h, m and n", &EngineData::plane_lever},
    {GearPart::pn, "pn", "valve rod n to p", &EngineData::plane_pn},
};

struct Piece {
    Point from, to;
};
// The straight pieces of `part` at `pose`: one for each link; the lever is g to m through h, and
// m to n where n is offset from m.
std::vector<Piece> part_pieces(GearPart part, const GearPose& pose);

// The engine in the gear frame.
struct EngineWheel {
    std::string name;  // "driving wheel", "coupled wheel 1"
    Point centre;
    double radius = 0;  // of the tread
    double flange = 0;  // of the flange's edge: radius + flange depth
};
struct EngineLayout {
    std::vector<EngineWheel> wheels;  // the driving wheel first (where its diameter is given)
    std::optional<double> rail;  // y of the rail top
    std::optional<double> gauge;  // y of the loading gauge's top
    std::optional<double> frame_top, frame_bottom;
    // The slide bars: from the cylinder's side to `bars_end` (x), between `bars_bottom` and `bars_top`.
    bool bars = false;
    double bars_start = 0, bars_end = 0, bars_top = 0, bars_bottom = 0;
    // The crosshead about c: from c - back to c + front, between bottom and top.
    bool crosshead = false;
    double crosshead_front = 0, crosshead_back = 0, crosshead_top = 0, crosshead_bottom = 0;
    double width = 0;  // of a link's band
    EngineData engine;  // the file it came from, for the parts' planes
};

// What in the engine file cannot be laid out ("crosshead_top needs crosshead_bottom"); empty when
// nothing. A partial outline of the crosshead or the slide bars is such a thing.
std::string engine_layout_fault(const EngineData& engine);
// The engine of `engine` beside `design` (whose fault must be empty). The link width is the file's,
// or `width` when given, or ab / 16.
EngineLayout engine_layout(const EngineData& engine, const locodata& design,
                           std::optional<double> width = std::nullopt);

// The slide angles of a clearance sweep: from full backward gear up to full forward gear by `step`
// degrees, the last one full forward gear itself.
std::vector<double> sweep_slide_angles(double backward, double forward, double step);

// Every pose of the sweep: a whole revolution (crank 0 to 360, or 0 to -360 below mid gear, every
// degree) at each slide angle, in order, handed to `each`; a slide angle where the gear cannot be
// placed stops at the failure, which is handed back with its slide angle.
struct SweepFailure {
    double slide_angle = 0;
    AnalysisFailure failure;
};
template <class Each>
std::vector<SweepFailure> for_each_pose(const Design& design, const std::vector<double>& slide_angles, Each&& each);

// One pair that can meet: the smallest clearance over the sweep, negative where they overlap
// (a clash), and where it occurs.
struct ClearanceRow {
    std::string part;  // "lever"
    std::string against;  // "coupled wheel 1", "rail", "loading gauge", "frame", "slide bars", "crosshead", "pn"
    double clearance = 0;
    double slide_angle = 0;
    double crank = 0;  // 0 to 360 degrees, 0 the dead centre nearest the cylinder
    Point point;  // the nearest point of the part
    Point other;  // the nearest point of what it meets
    bool clash() const { return clearance < 0; }
};
struct Clearances {
    std::vector<double> slide_angles;
    double width = 0;
    std::vector<ClearanceRow> rows;  // by part in gear_parts' order, then by what it meets
    std::vector<SweepFailure> failures;  // slide angles where the gear fails
    bool any_clash() const;
    // The row of the nearest approach over all pairs; none without rows.
    std::optional<ClearanceRow> nearest() const;
};
Clearances clearances(const Design& design, const EngineLayout& layout, const std::vector<double>& slide_angles);

// The geometry the clearances are made of, for a test or a drawing to use the same definitions.
// Nearest point of a piece to p.
Point nearest_on(const Piece& piece, Point p);
// The smallest distance between two pieces, and the nearest points (0 where they cross).
double piece_distance(const Piece& a, const Piece& b, Point& on_a, Point& on_b);
// The signed distance of a piece from the box [x0, x1] x [y0, y1]: the gap where they are apart,
// minus the depth of the overlap (the least shift that parts them) where they overlap.
double box_distance(const Piece& piece, double x0, double x1, double y0, double y1, Point& on_piece, Point& on_box);

// for_each_pose, a template, is defined there.
#include "analysis/clearance_sweep.h"
