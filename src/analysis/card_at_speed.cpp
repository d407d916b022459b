// The card at speed: each cylinder end as a volume that the piston changes and the ports fill and
// empty, stepped through the turn until the card repeats.
#include "analysis/card_at_speed.h"

#include <algorithm>
#include <cmath>

#include "analysis/steam_properties.h"
#include "kinematics/angles.h"

double orifice_flow(double discharge, double area, double p_up, double rho_up, double p_down, double kappa)
{
    if (!(p_up > p_down) || area <= 0 || rho_up <= 0) return 0;
    const double critical = std::pow(2 / (kappa + 1), kappa / (kappa - 1));
    const double r = std::max(p_down / p_up, critical);
    const double bracket = std::pow(r, 2 / kappa) - std::pow(r, (kappa + 1) / kappa);
    return discharge * area * std::sqrt(2 * kappa / (kappa - 1) * p_up * rho_up * std::max(bracket, 0.0));
}

double FlowSides::density_at(double p) const { return chest_density * std::pow(p / chest_pressure, 1 / exponent); }

namespace {

// Kilograms a second into the end at its pressure p: from the chest through the steam port (back
// into it when p is above the chest's), and from the exhaust (out to it when p is above P0).
struct Inflow {
    double steam = 0, exhaust = 0;
};
Inflow inflow(const FlowSides& sides, double p, double steam_area, double exhaust_area)
{
    Inflow in;
    const double rho = sides.density_at(p);
    if (steam_area > 0) {
        in.steam = p < sides.chest_pressure
            ? orifice_flow(sides.discharge, steam_area, sides.chest_pressure, sides.chest_density, p, sides.kappa)
            : -orifice_flow(sides.discharge, steam_area, p, rho, sides.chest_pressure, sides.kappa);
    }
    if (exhaust_area > 0) {
        in.exhaust = p > sides.exhaust_pressure
            ? -orifice_flow(sides.discharge, exhaust_area, p, rho, sides.exhaust_pressure, sides.kappa)
            : orifice_flow(sides.discharge, exhaust_area, sides.exhaust_pressure, sides.exhaust_density, p,
                           sides.kappa);
    }
    return in;
}

}  // namespace

EndStep flow_step(const FlowSides& sides, double mass, double volume, double steam_area, double exhaust_area,
                  double seconds)
{
    // With both ports shut the mass stays: the pressure follows p v^n from it.
    const auto pressure_of = [&](double m) {
        return sides.chest_pressure * std::pow(m / volume / sides.chest_density, sides.exponent);
    };
    const double shut = pressure_of(mass);
    if (steam_area <= 0 && exhaust_area <= 0) return {shut, mass, 0};
    // g(p) = rho(p) V - m - dt (inflow at p) rises with p; it is at most 0 at the lowest of P0 and
    // the shut pressure, at least 0 at the highest of P1 and it. Regula falsi with the Illinois
    // halving keeps the root bracketed.
    const auto g = [&](double p) {
        const Inflow in = inflow(sides, p, steam_area, exhaust_area);
        return sides.density_at(p) * volume - mass - seconds * (in.steam + in.exhaust);
    };
    double lo = std::min(sides.exhaust_pressure, shut), hi = std::max(sides.chest_pressure, shut);
    double g_lo = g(lo), g_hi = g(hi);
    double p = lo;
    if (g_lo >= 0) {
        p = lo;
    } else if (g_hi <= 0) {
        p = hi;
    } else {
        int side = 0;
        for (int iteration = 0; iteration < 200; ++iteration) {
            p = (lo * g_hi - hi * g_lo) / (g_hi - g_lo);
            const double g_p = g(p);
            if (g_p == 0 || hi - lo <= 1e-12 * sides.chest_pressure) break;
            if (g_p < 0) {
                lo = p, g_lo = g_p;
                if (side == -1) g_hi /= 2;
                side = -1;
            } else {
                hi = p, g_hi = g_p;
                if (side == 1) g_lo /= 2;
                side = 1;
            }
            if (std::fabs(g_p) <= 1e-13 * (mass + sides.density_at(p) * volume)) break;
        }
    }
    const Inflow in = inflow(sides, p, steam_area, exhaust_area);
    return {p, sides.density_at(p) * volume, seconds * in.steam};
}

namespace {

// The valve's displacement from its mean at `turned` degrees, on the straight line between the
// revolution's whole degrees.
double valve_at(const RevolutionTable& valtrav, double turned)
{
    const int below = std::min(static_cast<int>(std::floor(turned)), 359);
    const double share = turned - below;
    return valtrav[below] + (valtrav[below + 1] - valtrav[below]) * share;
}

}  // namespace

std::optional<CardAtSpeed> card_at_speed(const Design& design, const SlideAngleResult& result,
                                         const SteamConditions& steam, const SpeedConditions& speed, double exhaust_lap,
                                         int cylinders, std::string& note)
{
    if (result.failure) {
        note = result.failure->text();
        return std::nullopt;
    }
    const locodata& record = design.record();
    const RevolutionTable& valtrav = result.revolution.valtrav;
    // Which way the valve opens each end to steam: the sign of its displacement at the end's peak
    // opening, as the exhaust events take it.
    double sign[2] = {0, 0};
    const EndEvents* events[2] = {&result.front.steam, &result.back.steam};
    for (int end = 0; end < 2; ++end) {
        if (!events[end]->port_found || events[end]->never_opens || valtrav[events[end]->peak_index] == 0) {
            note = std::string(end == 0 ? "front" : "back") + " port never opens";
            return std::nullopt;
        }
        sign[end] = valtrav[events[end]->peak_index] > 0 ? 1 : -1;
    }

    const double m = speed.metres_per_unit;
    const double ab = record.ab, cb = record.cb;
    const double area = pi * (steam.bore * m) * (steam.bore * m) / 4;  // m^2
    const double stroke = 2 * ab * m;  // m
    const double port_length = speed.port_length * m;
    FlowSides sides;
    sides.chest_pressure = steam.pressure * speed.pascals_per_unit;
    sides.chest_density = steam_density(sides.chest_pressure, speed.superheat);
    sides.exponent = speed.exponent;
    sides.kappa = nozzle_exponent(speed.superheat);
    sides.discharge = speed.discharge;
    sides.exhaust_pressure = steam.back_pressure * speed.pascals_per_unit;
    sides.exhaust_density = sides.density_at(sides.exhaust_pressure);

    const int steps = 360 * speed.steps_per_degree;
    const double degree_step = 1.0 / speed.steps_per_degree;
    const double seconds = degree_step / (360 * speed.rpm / 60);
    const auto volumes = [&](double turned, double out[2]) {
        const double x = crank_position(ab, cb, turned).piston;
        out[0] = area * stroke * (steam.clearance + (x + ab) / (2 * ab));
        out[1] = area * stroke * (steam.clearance + (ab - x) / (2 * ab));
    };
    // Port areas over a step, at its middle: the opening beyond the lap on the end's own side to
    // steam, beyond the exhaust lap on the other side to exhaust, each at most the port's width.
    const auto areas = [&](double turned, int end, double& to_steam, double& to_exhaust) {
        const double v = valve_at(valtrav, turned);
        to_steam = port_length * std::clamp(sign[end] * v - record.lap, 0.0, record.pw) * m;
        to_exhaust = port_length * std::clamp(-sign[end] * v - exhaust_lap, 0.0, record.pw) * m;
    };

    // Start at the front dead centre: the front end's clearance full of chest steam, the back end
    // at the end of its working stroke, open to exhaust.
    double v0[2];
    volumes(0, v0);
    double mass[2] = {sides.chest_density * v0[0], sides.exhaust_density * v0[1]};
    CardAtSpeed card;
    card.rpm = speed.rpm;
    card.chest_density = sides.chest_density;
    EndCardAtSpeed* ends[2] = {&card.front, &card.back};
    constexpr int most_turns = 40;
    for (int turn = 1; turn <= most_turns; ++turn) {
        const double start[2] = {mass[0], mass[1]};
        double work[2] = {0, 0}, admitted[2] = {0, 0};
        double volume[2];
        volumes(0, volume);
        double pressure[2];
        for (int end = 0; end < 2; ++end) {
            pressure[end] =
                sides.chest_pressure * std::pow(mass[end] / volume[end] / sides.chest_density, sides.exponent);
            ends[end]->outline.assign(361, {});
        }
        card.pressures.per_degree = speed.steps_per_degree;
        card.pressures.front.assign(steps, 0);
        card.pressures.back.assign(steps, 0);
        const auto keep = [&](int j, double turned) {
            if (j < steps) {
                card.pressures.front[j] = pressure[0] / speed.pascals_per_unit;
                card.pressures.back[j] = pressure[1] / speed.pascals_per_unit;
            }
            if (j % speed.steps_per_degree != 0) return;
            const double x = crank_position(ab, cb, turned).piston;
            for (int end = 0; end < 2; ++end) {
                const double s = end == 0 ? (x + ab) / (2 * ab) : (ab - x) / (2 * ab);
                ends[end]->outline[j / speed.steps_per_degree] = {s, pressure[end] / speed.pascals_per_unit};
            }
        };
        keep(0, 0);
        for (int j = 0; j < steps; ++j) {
            const double turned = (j + 1) * degree_step;
            double next[2];
            volumes(turned, next);
            for (int end = 0; end < 2; ++end) {
                double to_steam = 0, to_exhaust = 0;
                areas(turned - degree_step / 2, end, to_steam, to_exhaust);
                const EndStep step = flow_step(sides, mass[end], next[end], to_steam, to_exhaust, seconds);
                work[end] += (pressure[end] + step.pressure) / 2 * (next[end] - volume[end]);
                admitted[end] += step.admitted;
                mass[end] = step.mass;
                pressure[end] = step.pressure;
                volume[end] = next[end];
            }
            keep(j + 1, turned);
        }
        for (int end = 0; end < 2; ++end) {
            // J per revolution to the pressure unit times the design unit cubed.
            ends[end]->work = work[end] / speed.pascals_per_unit / (m * m * m);
            ends[end]->mep = work[end] / (area * stroke) / speed.pascals_per_unit;
            ends[end]->steam = admitted[end];
        }
        card.turns = turn;
        const bool steady = std::fabs(mass[0] - start[0]) <= 1e-9 * start[0] + 1e-300 &&
            std::fabs(mass[1] - start[1]) <= 1e-9 * std::max(start[1], start[0]) + 1e-300;
        if (steady && turn >= 2) break;
    }
    // Dimensions far outside any engine (a bore or port of 1e200) overflow the flow's sums: such a
    // design has no card at speed, never a card of infinities.
    bool finite = std::isfinite(card.front.mep) && std::isfinite(card.back.mep) && std::isfinite(card.front.steam) &&
        std::isfinite(card.back.steam);
    for (std::size_t i = 0; finite && i < card.pressures.front.size(); ++i)
        finite = std::isfinite(card.pressures.front[i]) && std::isfinite(card.pressures.back[i]);
    if (!finite) {
        note = "the flow through the ports gives no card for these dimensions";
        return std::nullopt;
    }
    card.mean_mep = (card.front.mep + card.back.mep) / 2;
    const double joules = (card.front.mep + card.back.mep) * speed.pascals_per_unit * area * stroke;
    card.power = cylinders * joules * speed.rpm / 60;
    card.steam_per_stroke = (card.front.steam + card.back.steam) / 2;
    card.steam_per_hour = cylinders * (card.front.steam + card.back.steam) * speed.rpm * 60;
    return card;
}

std::vector<NotchAtSpeeds> notches_at_speeds(const Design& design, const std::vector<IndicatorNotch>& notches,
                                             const SteamConditions& steam, const SpeedConditions& speed,
                                             const std::vector<double>& rpms, double exhaust_lap, int cylinders)
{
    std::vector<NotchAtSpeeds> out;
    for (const IndicatorNotch& notch : notches) {
        NotchAtSpeeds at;
        if (!notch.row) {
            at.note = notch.note;
        } else {
            const SlideAngleResult result = analyse_slide_angle(design, notch.row->slide_angle, exhaust_lap);
            for (double rpm : rpms) {
                SpeedConditions conditions = speed;
                conditions.rpm = rpm;
                const std::optional<CardAtSpeed> card =
                    card_at_speed(design, result, steam, conditions, exhaust_lap, cylinders, at.note);
                if (!card) {
                    at.cards.clear();
                    break;
                }
                at.cards.push_back(*card);
            }
        }
        out.push_back(at);
    }
    return out;
}

std::vector<TorqueNotch> torque_at_speed(const std::vector<IndicatorNotch>& notches,
                                         const std::vector<NotchAtSpeeds>& at_speeds, double bore, double ab, double cb,
                                         const CylinderLayout& layout, std::optional<double> wheel)
{
    std::vector<TorqueNotch> out;
    for (std::size_t k = 0; k < notches.size(); ++k) {
        TorqueNotch t;
        t.notch = notches[k];
        if (!at_speeds[k].cards.empty()) {
            const CardAtSpeed& card = at_speeds[k].cards.front();
            t.turn = torque_turn(card.pressures, bore, ab, cb, layout, card.front.work + card.back.work, wheel);
            t.mean_mep = card.mean_mep;
            t.rpm = card.rpm;
            if (!finite_turn(*t.turn)) t.turn.reset(), t.note = overflow_note;
        } else if (notches[k].row && notches[k].row->note.empty()) {
            t.note = at_speeds[k].note;
        }
        out.push_back(t);
    }
    return out;
}
