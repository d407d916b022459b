// The ideal indicator diagram of one cylinder end from its valve events: admission at the steam
// pressure to cut-off, expansion with pV constant to release, exhaust at the back pressure to the
// end of the stroke and back through the return stroke to compression, compression with pV
// constant to the clearance volume. Its net work per unit of swept volume is the mean effective
// pressure; with the bore and the stroke it gives the work per stroke, and with the wheel the
// tractive effort of a two-cylinder engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"

// The steam and the cylinder. Pressures are absolute, in one unit of the user's choice; lengths in
// the design's unit.
struct SteamConditions {
    double bore = 0;            // cylinder diameter
    double pressure = 0;        // P1, steam pressure in the steam chest
    double back_pressure = 0;   // P0, exhaust pressure
    double clearance = 0.08;    // e, clearance volume as a share of the swept volume, above 0
};

// The diagram per unit of swept volume for cut-off c, release r and compression k, each a share
// of the stroke (k of the return stroke), clearance e > 0, pressures p1 and p0:
//   W = p1 c + p1 (e + c) ln((e + r)/(e + c)) + p0 (1 - r) - p0 k - p0 (e + 1 - k) ln((e + 1 - k)/e).
struct IdealDiagram {
    double mep = 0;                    // W, the mean effective pressure
    double expansion_ratio = 0;        // (e + r)/(e + c)
    double release_pressure = 0;       // p1 (e + c)/(e + r)
    double compression_pressure = 0;   // p0 (e + 1 - k)/e, at the end of compression
};
IdealDiagram ideal_diagram(double c, double r, double k, double e, double p1, double p0);

// A point of the diagram's outline: the piston's share of the stroke from the end's own dead
// centre (0 to 1) and the pressure.
struct PvPoint {
    double stroke = 0, pressure = 0;
};
// The closed outline from the start of admission round the diagram, `steps` points on each of the
// expansion and the compression curves.
std::vector<PvPoint> diagram_outline(double c, double r, double k, double e, double p1, double p0, int steps = 40);
// The diagram's pressure at share s of the stroke from the end's own dead centre (0 to 1): on the
// working stroke p1 to cut-off, then p1 (e + c)/(e + s) to release, then p0; on the return stroke
// p0 until compression begins at s = 1 - k, then p0 (e + 1 - k)/(e + s). The outline's own curves,
// so that the torque round the turn is drawn from the same card.
double diagram_pressure(double c, double r, double k, double e, double p1, double p0, double s, bool working);

// One end's diagram at one slide angle: the events it is drawn from and its
// figures, or, when the port never opens, an event is missing or one comes only past a dead centre
// (the port admitting through it, the exhaust opening after it or staying open through the next),
// no figures and the note why (and no events at all for a port that never opens).
struct IndicatorEnd {
    // Per cent, as the events give them: cut-off and release of the working stroke, compression of
    // the return stroke.
    std::optional<double> cutoff, release, compression;
    std::optional<IdealDiagram> diagram;
    std::optional<double> work;   // mep x piston area x stroke: pressure unit x design unit^3
    std::string note;             // why there is no diagram; with one, a compression that ends
                                  // above the steam pressure; else empty
};

// Both ends at one slide angle, from the revolution of `result` (the events' own figures).
struct IndicatorRow {
    double slide_angle = 0;
    bool forwards = true;
    IndicatorEnd front, back;
    std::optional<double> mean_mep;          // the mean of the two ends' mean effective pressures
    std::optional<double> tractive_effort;   // with a wheel diameter: mean_mep x bore^2 x stroke / wheel
    std::string note;                        // why an end has no diagram, or the gear's failure
    bool failed = false;                     // the gear fails at this slide angle
};
// stroke: twice the crank radius; wheel: the driving wheel's diameter, none for no tractive effort.
IndicatorRow indicator_row(const SlideAngleResult& result, const SteamConditions& steam, double stroke,
                           std::optional<double> wheel);

// One notch of the indicator table: a slide angle given, or the mean-cut-off slide angle of a
// target in one gear as the cut-off solve finds it within 30 degrees of mid gear.
struct IndicatorNotch {
    std::optional<double> target;      // per cent of the stroke, for a notch by cut-off
    Gear gear = Gear::forward;         // the gear, or for a slide angle the way the crank runs
    std::optional<IndicatorRow> row;   // none when the solve found no angle for the target
    std::string note;                  // the solve's note then
    bool gear_failed = false;          // the gear fails at the notch or on the way to it
};
inline constexpr double indicator_search_limit = 30;   // degrees either side of mid gear

// Of `design`, with the exhaust lap for release and compression.
std::vector<IndicatorNotch> indicator_at_cutoffs(const Design& design, const std::vector<double>& targets,
                                                 const std::vector<Gear>& gears, const SteamConditions& steam,
                                                 std::optional<double> wheel, double exhaust_lap);
std::vector<IndicatorNotch> indicator_at_angles(const Design& design, const std::vector<double>& angles,
                                                const SteamConditions& steam, std::optional<double> wheel,
                                                double exhaust_lap);
