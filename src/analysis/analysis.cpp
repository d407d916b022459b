// One slide angle's figures from one revolution: the dead-centre pair and the sweep, then the
// screen row's event searches and the exhaust events, each end from its own dead centre.
#include "analysis/analysis.h"

#include "analysis/partial_sweep.h"
#include "kinematics/failure.h"
#include "platform/formatted.h"

std::string AnalysisFailure::text() const
{
    if (!crank)
        return reason;
    // A joint named in brackets at the end of the reason stays after the crank angle: "the gear
    // changes its assembly at crank 40 (joint g)".
    std::string said = reason, joint;
    const std::size_t bracket = reason.rfind(" (");
    if (!reason.empty() && reason.back() == ')' && bracket != std::string::npos) {
        said = reason.substr(0, bracket);
        joint = reason.substr(bracket);
    }
    if (at_dead_centres)
        return formatted("%s at crank %g of the dead-centre pair%s", said.c_str(), *crank, joint.c_str());
    return formatted("%s at crank %g%s", said.c_str(), *crank, joint.c_str());
}

std::optional<double> SlideAngleResult::mean_cutoff() const
{
    // A failed result holds only default figures, and an end whose cut-off was not found has
    // nothing to average, so one end alone never stands for the mean.
    if (!ok() || !front.steam.cut_found || !back.steam.cut_found)
        return std::nullopt;
    return (front.steam.cut + back.steam.cut) / 2;
}

SlideAngleResult analyse_slide_angle(const Design& design, double w, double exhaust_lap)
{
    SlideAngleResult result;
    result.slide_angle = w;
    result.forwards = design.runs_forwards(w);
    FailuresAsValues values;
    const MeanValve mean_valve = mean_valve_of(design);
    if (mean_valve.failure) {
        result.failure = mean_valve.failure;
        return result;
    }
    try {
        result.revolution = revolve_about(design, w, mean_valve.mean);
    } catch (const GearFailure& failure) {
        result.failure = AnalysisFailure{plain_reason(failure.reason()), failure.crank(), false};
        return result;
    }

    const Revolution& revolution = result.revolution;
    const double os = design.record().ab, lap = design.record().lap;
    const ValveEvents events = valve_events(revolution.pistrav.data(), revolution.valtrav.data(), os, lap);
    result.front = {events.front, exhaust_events(revolution.pistrav.data(), revolution.valtrav.data(), os,
                                                 events.front, CylinderEnd::front, exhaust_lap),
                    overtravel(events.front, design.record().pw)};
    result.back = {events.back, exhaust_events(revolution.pistrav.data(), revolution.valtrav.data(), os,
                                               events.back, CylinderEnd::back, exhaust_lap),
                   overtravel(events.back, design.record().pw)};
    result.maxdie = revolution.maxdie;
    result.die = revolution.die;
    result.travel = valve_travel(revolution.valtrav);
    return result;
}
