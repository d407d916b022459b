// The valve-setting sheet from three revolutions: full forward, mid gear and full backward.
#include "analysis/setting.h"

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

namespace {

// A failure comes back inside the result, so a gear that cannot close yields a row with a note and
// the other rows are still made.
SettingRow setting_row(const Design& design, SettingGear gear, double w)
{
    SettingRow row;
    row.gear = gear;
    row.slide_angle = w;
    const SlideAngleResult r = analyse_slide_angle(design, w);
    row.forwards = r.forwards;
    // Returning here leaves every figure empty, which valve_setting relies on when it decides
    // whether the leads can be compared.
    if (r.failure) {
        row.note = r.failure->text();
        row.gear_failed = true;
        return row;
    }
    // The table is indexed by degrees turned, so 0 and 180 are the two dead centres in either
    // running direction.
    row.valve_front = r.revolution.valtrav[0];
    row.valve_back = r.revolution.valtrav[180];
    row.front_lead = r.front.steam.lead;
    row.back_lead = r.back.steam.lead;
    // A row can carry leads and travel yet lack a port opening, since each end's port is copied
    // only when found.
    if (r.front.steam.port_found) row.front_port = r.front.steam.port;
    if (r.back.steam.port_found) row.back_port = r.back.steam.port;
    row.travel = r.travel;
    return row;
}

}  // namespace

SettingSheet valve_setting(const Design& design, std::optional<std::pair<double, double>> full_gear)
{
    SettingSheet sheet;
    sheet.crosshead_front = -design.record().ab;
    sheet.crosshead_back = design.record().ab;
    std::optional<double> forward, backward;
    std::string forward_note, backward_note;
    bool forward_failed = false, backward_failed = false;
    if (full_gear) {
        forward = full_gear->first;
        backward = full_gear->second;
    } else {
        // One cut-off is asked for in both gears, and each row is routed by its own gear, so the
        // order of the rows does not matter.
        for (const CutoffRow& row : solve_cutoffs(design, {full_gear_cutoff}, 30, {Gear::forward, Gear::backward},
                                                  CutoffSearch::mean_only)) {
            (row.gear == Gear::forward ? forward : backward) = row.mean_angle;
            (row.gear == Gear::forward ? forward_note : backward_note) = row.note;
            (row.gear == Gear::forward ? forward_failed : backward_failed) = row.gear_failed;
        }
    }
    const auto row_at = [&design](SettingGear gear, std::optional<double> w, const std::string& note, bool failed) {
        // An angle takes precedence; the note and the failed flag are used only when the search
        // gave none.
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
    // A failure here leaves mid_position empty and the rest of the sheet intact.
    try {
        FailuresAsValues values;
        sheet.mid_position = solve_dead_centres(design).mean();
    } catch (const GearFailure&) {
        // Every row then says the gear fails at the dead centres.
    }
    // Full forward must be pushed first and full backward last, and no row may be added while
    // these references are in use.
    const SettingRow& f = sheet.rows.front();
    const SettingRow& b = sheet.rows.back();
    // Testing the front lead covers the back one too, as setting_row fills both or neither. Leads
    // of 0.25 forward and 0.20 backward give a difference of 0.05.
    if (f.front_lead && b.front_lead) {
        sheet.front_lead_difference = *f.front_lead - *b.front_lead;
        sheet.back_lead_difference = *f.back_lead - *b.back_lead;
    }
    return sheet;
}
