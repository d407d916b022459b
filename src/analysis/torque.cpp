// The torque round the turn from the cylinder ends' pressures and the crank and rod.
#include "analysis/torque.h"

#include <cmath>

#include "kinematics/angles.h"
#include "platform/check.h"

CrankPosition crank_position(double ab, double cb, double k)
{
    const double theta = k * pi / 180;
    const double sin_theta = std::sin(theta), cos_theta = std::cos(theta);
    // As the solver places them: b = a + ab (-cos, -sin) with a at x = cb, the crosshead cb from b.
    const double yb = -ab * sin_theta;
    const double root = std::sqrt(cb * cb - yb * yb);  // cb cos phi
    CrankPosition at;
    at.piston = cb - ab * cos_theta - root;
    at.rod_angle = std::asin(ab * sin_theta / cb) * 180 / pi;
    const double phi = at.rod_angle * pi / 180;
    at.arm = ab * std::sin(theta + phi) / std::cos(phi);
    return at;
}

EndPressures ideal_end_pressures(const IndicatorRow& row, const SteamConditions& steam, double ab, double cb,
                                 int per_degree)
{
    check(row.front.diagram && row.back.diagram, "ideal_end_pressures without both cards");
    check(per_degree >= 1, "ideal_end_pressures without a sample a degree");
    const auto card = [&](const IndicatorEnd& end, double s, bool working) {
        return diagram_pressure(*end.cutoff / 100, *end.release / 100, *end.compression / 100, steam.clearance,
                                steam.pressure, steam.back_pressure, s, working);
    };
    EndPressures p;
    p.per_degree = per_degree;
    const int samples = 360 * per_degree;
    p.front.resize(samples);
    p.back.resize(samples);
    for (int i = 0; i < samples; ++i) {
        const double k = static_cast<double>(i) / per_degree;
        const double x = crank_position(ab, cb, k).piston;
        // Each end's share of the stroke from its own dead centre: the front's from x = -ab, the
        // back's from x = +ab.
        const double s_front = (x + ab) / (2 * ab), s_back = (ab - x) / (2 * ab);
        p.front[i] = card(row.front, s_front, k <= 180);
        p.back[i] = card(row.back, s_back, k >= 180);
    }
    return p;
}

TorqueTurn torque_turn(const EndPressures& pressures, double bore, double ab, double cb, const CylinderLayout& layout,
                       double work_per_cylinder, std::optional<double> wheel)
{
    check(layout.count >= 1, "torque_turn without a cylinder");
    TorqueTurn turn;
    turn.layout = layout;
    const double area = pi * bore * bore / 4;
    const int per_degree = pressures.per_degree;
    const int samples = 360 * per_degree;
    check(per_degree >= 1 && static_cast<int>(pressures.front.size()) == samples &&
              static_cast<int>(pressures.back.size()) == samples,
          "torque_turn with pressures not round the turn");
    // One cylinder's torque at every sample: the front end's steam pushes the piston towards the
    // crank, the back end's away from it.
    std::vector<double> single(samples);
    double sum = 0;
    for (int i = 0; i < samples; ++i) {
        const CrankPosition at = crank_position(ab, cb, static_cast<double>(i) / per_degree);
        single[i] = area * (pressures.front[i] - pressures.back[i]) * at.arm;
        sum += single[i];
    }
    for (int k = 0; k < 360; ++k) {
        turn.rod_angle[k] = crank_position(ab, cb, k).rod_angle;
        turn.single[k] = single[k * per_degree];
    }
    // Cylinder i's crank stands i x phase behind the first's: at the first's angle k it is at
    // k - i x phase, between two samples of its own turn for a phase off the samples.
    turn.cylinder.resize(layout.count);
    for (int i = 0; i < layout.count; ++i) {
        const double lag = std::fmod(i * layout.phase, 360.0);
        for (int k = 0; k < 360; ++k) {
            const double own = std::fmod(k - lag + 720.0, 360.0) * per_degree;
            const int below = static_cast<int>(std::floor(own)) % samples;
            const double share = own - std::floor(own);
            const double t0 = single[below], t1 = single[(below + 1) % samples];
            turn.cylinder[i][k] = share == 0 ? t0 : t0 + (t1 - t0) * share;
        }
    }
    for (int k = 0; k < 360; ++k) {
        double t = 0;
        for (int i = 0; i < layout.count; ++i)
            t += turn.cylinder[i][k];
        turn.engine[k] = t;
        if (k == 0 || t < turn.min) turn.min = t, turn.min_crank = k;
        if (k == 0 || t > turn.max) turn.max = t, turn.max_crank = k;
    }
    // Every cylinder goes through the same turn: the engine's mean is the count times one's.
    turn.mean = layout.count * sum / samples;
    turn.work = work_per_cylinder * layout.count;
    if (wheel) {
        const double radius = *wheel / 2;
        turn.mean_tractive_effort = turn.mean / radius;
        turn.min_tractive_effort = turn.min / radius;
        turn.max_tractive_effort = turn.max / radius;
    }
    if (turn.mean != 0) turn.ratio = turn.min / turn.mean;
    return turn;
}

bool finite_turn(const TorqueTurn& turn)
{
    if (!std::isfinite(turn.mean) || !std::isfinite(turn.min) || !std::isfinite(turn.max)) return false;
    for (const auto& cylinder : turn.cylinder)
        for (double t : cylinder)
            if (!std::isfinite(t)) return false;
    return true;
}

std::vector<TorqueNotch> torque_of_notches(const std::vector<IndicatorNotch>& notches, const SteamConditions& steam,
                                           double ab, double cb, const CylinderLayout& layout,
                                           std::optional<double> wheel)
{
    std::vector<TorqueNotch> out;
    for (const IndicatorNotch& notch : notches) {
        TorqueNotch t;
        t.notch = notch;
        if (notch.row && notch.row->front.work && notch.row->back.work) {
            t.turn = torque_turn(ideal_end_pressures(*notch.row, steam, ab, cb), steam.bore, ab, cb, layout,
                                 *notch.row->front.work + *notch.row->back.work, wheel);
            t.mean_mep = notch.row->mean_mep;
            if (!finite_turn(*t.turn)) t.turn.reset(), t.note = overflow_note;
        } else if (notch.row && notch.row->note.empty()) {
            t.note = "no card for both ends";
        }
        out.push_back(t);
    }
    return out;
}
