// The valve-setting sheet from three revolutions (full forward, mid gear and full backward) and
// the trammel table from the revolutions at the cut-off solve's angles.
#include "analysis/setting.h"

#include <cmath>

#include "kinematics/failure.h"

const char* setting_gear_name(SettingGear gear)
{
    switch (gear) {
    case SettingGear::full_forward: return "full forward";
    case SettingGear::mid: return "mid gear";
    case SettingGear::full_backward: return "full backward";
    }
    return "";
}

const char* setting_event_name(SettingEvent event)
{
    switch (event) {
    case SettingEvent::admission: return "admission";
    case SettingEvent::cutoff: return "cut-off";
    case SettingEvent::release: return "release";
    case SettingEvent::compression: return "compression";
    }
    return "";
}

namespace {

constexpr std::size_t at(SettingEvent event) { return static_cast<std::size_t>(event); }

// The side of the mark (+1 towards the crank, -1 away) to which the valve moves to open the port of
// the end starting at index d: the side of its largest opening, or of the dead centre without one.
double opening_side(const RevolutionTable& valtrav, const EndEvents& steam, int d)
{
    const double v = steam.port_found ? valtrav[steam.peak_index] : valtrav[d];
    return v < 0 ? -1 : 1;
}

// Where the port of the end starting at index d first opens to steam around its dead centre: the
// crosshead x at which side * valtrav passes the lap, interpolated on the crosshead position
// between two samples. With the port open at dead centre the walk goes back from it (the same
// crank position as index 360 for the front end), else forward; at most half a revolution.
std::optional<double> admission_x(const Revolution& r, double side, double lap, int d)
{
    const auto opening = [&](int k) { return side * r.valtrav[static_cast<std::size_t>((k % 360 + 360) % 360)] - lap; };
    const auto piston = [&](int k) { return r.pistrav[static_cast<std::size_t>((k % 360 + 360) % 360)]; };
    const int step = opening(d) > 0 ? -1 : 1;
    for (int n = 1; n <= 180; ++n) {
        const int k = d + step * n, previous = k - step;
        if ((opening(k) > 0) == (opening(previous) > 0)) continue;
        // The crossing lies between `previous` and `k`.
        const double fk = opening(k), fp = opening(previous);
        const double share = fp / (fp - fk);
        return piston(previous) + (piston(k) - piston(previous)) * share;
    }
    return std::nullopt;
}

void fill_positions(SettingRow& row, const SlideAngleResult& r, double ab, double lap)
{
    const double front_side = opening_side(r.revolution.valtrav, r.front.steam, 0);
    const double back_side = opening_side(r.revolution.valtrav, r.back.steam, 180);
    for (const auto& [valve, side] : {std::pair{&row.front_valve, front_side}, std::pair{&row.back_valve, back_side}}) {
        (*valve)[at(SettingEvent::admission)] = side * lap;
        (*valve)[at(SettingEvent::cutoff)] = side * lap;
        // Exhaust lap 0: the exhaust edge is at the mark.
        (*valve)[at(SettingEvent::release)] = 0.0;
        (*valve)[at(SettingEvent::compression)] = 0.0;
    }
    const auto [front, back] = crosshead_at_events(r, ab, lap);
    row.front_crosshead = front;
    row.back_crosshead = back;
}

SettingRow setting_row(const Design& design, SettingGear gear, double w)
{
    SettingRow row;
    row.gear = gear;
    row.slide_angle = w;
    const SlideAngleResult r = analyse_slide_angle(design, w);
    row.forwards = r.forwards;
    if (r.failure) {
        row.note = r.failure->text();
        row.gear_failed = true;
        return row;
    }
    row.valve_front = r.revolution.valtrav[0];
    row.valve_back = r.revolution.valtrav[180];
    row.front_lead = r.front.steam.lead;
    row.back_lead = r.back.steam.lead;
    if (r.front.steam.port_found) row.front_port = r.front.steam.port;
    if (r.back.steam.port_found) row.back_port = r.back.steam.port;
    row.travel = r.travel;
    fill_positions(row, r, design.record().ab, design.record().lap);
    return row;
}

}  // namespace

std::pair<EventPositions, EventPositions> crosshead_at_events(const SlideAngleResult& r, double ab, double lap)
{
    EventPositions front, back;
    if (!r.ok()) return {front, back};
    const double stroke = 2 * ab;
    // Front end: its working stroke runs from the front mark (0) to the back (stroke); its return
    // stroke back again. Back end: the other way about.
    const double front_side = opening_side(r.revolution.valtrav, r.front.steam, 0);
    const double back_side = opening_side(r.revolution.valtrav, r.back.steam, 180);
    if (const auto x = admission_x(r.revolution, front_side, lap, 0)) front[at(SettingEvent::admission)] = *x + ab;
    if (const auto x = admission_x(r.revolution, back_side, lap, 180)) back[at(SettingEvent::admission)] = *x + ab;
    if (r.front.steam.cut_found) front[at(SettingEvent::cutoff)] = stroke * r.front.steam.cut / 100;
    if (r.back.steam.cut_found) back[at(SettingEvent::cutoff)] = stroke * (100 - r.back.steam.cut) / 100;
    if (r.front.exhaust.release) front[at(SettingEvent::release)] = stroke * *r.front.exhaust.release / 100;
    if (r.back.exhaust.release) back[at(SettingEvent::release)] = stroke * (100 - *r.back.exhaust.release) / 100;
    if (r.front.exhaust.compression)
        front[at(SettingEvent::compression)] = stroke * (100 - *r.front.exhaust.compression) / 100;
    if (r.back.exhaust.compression) back[at(SettingEvent::compression)] = stroke * *r.back.exhaust.compression / 100;
    return {front, back};
}

SettingSheet valve_setting(const Design& design, std::optional<std::pair<double, double>> full_gear,
                           const std::vector<double>& targets)
{
    SettingSheet sheet;
    const double ab = design.record().ab;
    sheet.crosshead_front = -ab;
    sheet.crosshead_back = ab;
    sheet.stroke = 2 * ab;
    sheet.lap = design.record().lap;
    sheet.valve_offset = design.valve_offset();
    std::optional<double> forward, backward;
    std::string forward_note, backward_note;
    bool forward_failed = false, backward_failed = false;
    if (full_gear) {
        forward = full_gear->first;
        backward = full_gear->second;
    } else {
        for (const CutoffRow& row :
             solve_cutoffs(design, {full_gear_cutoff}, 30, {Gear::forward, Gear::backward}, CutoffSearch::mean_only)) {
            (row.gear == Gear::forward ? forward : backward) = row.mean_angle;
            (row.gear == Gear::forward ? forward_note : backward_note) = row.note;
            (row.gear == Gear::forward ? forward_failed : backward_failed) = row.gear_failed;
        }
    }
    const auto row_at = [&design](SettingGear gear, std::optional<double> w, const std::string& note, bool failed) {
        if (w) return setting_row(design, gear, *w);
        SettingRow row;
        row.gear = gear;
        row.note = "no full gear: " + note;
        row.gear_failed = failed;
        return row;
    };
    sheet.rows.push_back(row_at(SettingGear::full_forward, forward, forward_note, forward_failed));
    sheet.rows.push_back(setting_row(design, SettingGear::mid, design.w_mid()));
    sheet.rows.push_back(row_at(SettingGear::full_backward, backward, backward_note, backward_failed));
    try {
        FailuresAsValues values;
        sheet.mid_position = solve_dead_centres(design).mean();
    } catch (const GearFailure&) {
        // Every row then says the gear fails at the dead centres.
    }
    const SettingRow& f = sheet.rows.front();
    const SettingRow& b = sheet.rows.back();
    sheet.front_check = {f.valve_front, b.valve_front, std::nullopt};
    sheet.back_check = {f.valve_back, b.valve_back, std::nullopt};
    if (f.front_lead && b.front_lead) {
        sheet.front_lead_difference = *f.front_lead - *b.front_lead;
        sheet.back_lead_difference = *f.back_lead - *b.back_lead;
        sheet.front_check.movement = *f.valve_front - *b.valve_front;
        sheet.back_check.movement = *f.valve_back - *b.valve_back;
    }

    for (const CutoffRow& cut :
         solve_cutoffs(design, targets, 30, {Gear::forward, Gear::backward}, CutoffSearch::mean_only)) {
        TrammelRow row;
        row.target = cut.target;
        row.gear = cut.gear;
        row.slide_angle = cut.mean_angle;
        row.note = cut.note;
        row.gear_failed = cut.gear_failed;
        if (cut.mean_angle) {
            const SlideAngleResult r = analyse_slide_angle(design, *cut.mean_angle);
            if (r.failure) {
                row.note = r.failure->text();
                row.gear_failed = true;
            } else {
                const auto [front, back] = crosshead_at_events(r, ab, sheet.lap);
                row.front = front;
                row.back = back;
            }
        }
        sheet.trammel.push_back(row);
    }
    return sheet;
}
