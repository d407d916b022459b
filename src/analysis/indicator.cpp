// Ideal indicator diagrams from the valve events of one revolution.
#include "analysis/indicator.h"

#include <cmath>

#include "kinematics/angles.h"

IdealDiagram ideal_diagram(double c, double r, double k, double e, double p1, double p0)
{
    IdealDiagram d;
    // Admission, expansion, exhaust on the working stroke; exhaust and compression on the return
    // stroke, where the compression term vanishes with k = 1 (no compression).
    d.mep = p1 * c + p1 * (e + c) * std::log((e + r) / (e + c)) + p0 * (1 - r) - p0 * k -
            p0 * (e + 1 - k) * std::log((e + 1 - k) / e);
    d.expansion_ratio = (e + r) / (e + c);
    d.release_pressure = p1 * (e + c) / (e + r);
    d.compression_pressure = p0 * (e + 1 - k) / e;
    return d;
}

std::vector<PvPoint> diagram_outline(double c, double r, double k, double e, double p1, double p0, int steps)
{
    std::vector<PvPoint> points;
    points.push_back({0, p1});
    points.push_back({c, p1});
    // Expansion: p (e + s) = p1 (e + c).
    for (int i = 1; i <= steps; ++i) {
        const double s = c + (r - c) * i / steps;
        points.push_back({s, p1 * (e + c) / (e + s)});
    }
    points.push_back({r, p0});
    points.push_back({1, p0});
    points.push_back({1 - k, p0});
    // Compression: p (e + s) = p0 (e + 1 - k), from s = 1 - k back to the dead centre.
    for (int i = 1; i <= steps; ++i) {
        const double s = (1 - k) * (1 - static_cast<double>(i) / steps);
        points.push_back({s, p0 * (e + 1 - k) / (e + s)});
    }
    return points;
}

double diagram_pressure(double c, double r, double k, double e, double p1, double p0, double s, bool working)
{
    if (working) {
        if (s <= c) return p1;
        if (s <= r) return p1 * (e + c) / (e + s);
        return p0;
    }
    if (s >= 1 - k) return p0;
    return p0 * (e + 1 - k) / (e + s);
}

namespace {

IndicatorEnd indicator_end(const EndFigures& end, const char* name, const SteamConditions& steam, double stroke)
{
    IndicatorEnd out;
    const EndEvents& events = end.steam;
    // A port that never opens admits no steam: its cut-off would only be extrapolated from the
    // valve's travel inside the lap, so the end has no events to draw from.
    if (events.port_found && !(events.port > 0)) {
        out.note = std::string(name) + " port never opens";
        return out;
    }
    // An event past a dead centre is no share of its stroke: nothing to draw the diagram from.
    const char* past_dead_centre = events.admits_through          ? " admits through the dead centre"
                                   : end.exhaust.releases_after   ? " releases after the dead centre"
                                   : end.exhaust.exhausts_through ? " exhausts through the dead centre"
                                                                  : nullptr;
    if (past_dead_centre) {
        if (events.cut_found) out.cutoff = events.cut;
        out.release = end.exhaust.release;
        out.note = std::string(name) + past_dead_centre;
        return out;
    }
    if (events.cut_found) out.cutoff = events.cut;
    out.release = end.exhaust.release;
    out.compression = end.exhaust.compression;
    std::string missing;
    if (!out.cutoff) missing = "cut-off";
    if (!out.release) missing += missing.empty() ? "release" : ", release";
    if (!out.compression) missing += missing.empty() ? "compression" : ", compression";
    if (!missing.empty()) {
        out.note = std::string(name) + ": no " + missing + " found";
        return out;
    }
    const IdealDiagram d = ideal_diagram(*out.cutoff / 100, *out.release / 100, *out.compression / 100,
                                         steam.clearance, steam.pressure, steam.back_pressure);
    if (!std::isfinite(d.mep)) {
        out.note = std::string(name) + ": the events give no diagram";
        return out;
    }
    out.diagram = d;
    out.work = d.mep * (pi * steam.bore * steam.bore / 4) * stroke;
    // Steam compressed above the chest's pressure would lift a slide valve off its face: said, and
    // the diagram still drawn as the events give it.
    if (d.compression_pressure > steam.pressure)
        out.note = std::string(name) + ": compression ends above the steam pressure";
    return out;
}

}  // namespace

IndicatorRow indicator_row(const SlideAngleResult& result, const SteamConditions& steam, double stroke,
                           std::optional<double> wheel)
{
    IndicatorRow row;
    row.slide_angle = result.slide_angle;
    row.forwards = result.forwards;
    if (result.failure) {
        row.failed = true;
        row.note = result.failure->text();
        return row;
    }
    row.front = indicator_end(result.front, "front", steam, stroke);
    row.back = indicator_end(result.back, "back", steam, stroke);
    for (const IndicatorEnd* end : {&row.front, &row.back})
        if (!end->note.empty()) row.note += (row.note.empty() ? "" : "; ") + end->note;
    if (row.front.diagram && row.back.diagram) {
        row.mean_mep = (row.front.diagram->mep + row.back.diagram->mep) / 2;
        // Two double-acting cylinders: 4 strokes of mean_mep x area x stroke per turn of a wheel
        // of circumference pi x wheel.
        if (wheel) row.tractive_effort = *row.mean_mep * steam.bore * steam.bore * stroke / *wheel;
    }
    return row;
}

namespace {

IndicatorNotch notch_at(const Design& design, double w, const SteamConditions& steam, std::optional<double> wheel,
                        double exhaust_lap)
{
    IndicatorNotch notch;
    const SlideAngleResult result = analyse_slide_angle(design, w, exhaust_lap);
    notch.gear = result.forwards ? Gear::forward : Gear::backward;
    notch.row = indicator_row(result, steam, 2 * design.record().ab, wheel);
    notch.gear_failed = notch.row->failed;
    return notch;
}

}  // namespace

std::vector<IndicatorNotch> indicator_at_cutoffs(const Design& design, const std::vector<double>& targets,
                                                 const std::vector<Gear>& gears, const SteamConditions& steam,
                                                 std::optional<double> wheel, double exhaust_lap)
{
    std::vector<IndicatorNotch> notches;
    for (const CutoffRow& cut :
         solve_cutoffs(design, targets, indicator_search_limit, gears, CutoffSearch::mean_only)) {
        IndicatorNotch notch;
        if (cut.mean_angle) {
            notch = notch_at(design, *cut.mean_angle, steam, wheel, exhaust_lap);
        } else {
            notch.note = cut.note;
            notch.gear_failed = cut.gear_failed;
        }
        notch.target = cut.target;
        notch.gear = cut.gear;
        notches.push_back(notch);
    }
    return notches;
}

std::vector<IndicatorNotch> indicator_at_angles(const Design& design, const std::vector<double>& angles,
                                                const SteamConditions& steam, std::optional<double> wheel,
                                                double exhaust_lap)
{
    std::vector<IndicatorNotch> notches;
    for (double w : angles)
        notches.push_back(notch_at(design, w, steam, wheel, exhaust_lap));
    return notches;
}
