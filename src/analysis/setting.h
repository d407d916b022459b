// The valve-setting sheet: what an erector checks on the engine at full forward gear, mid gear and
// full backward gear. For each, the valve's position from its mid position at the two dead centres
// (lap plus lead), both leads and port openings and the valve's full travel, beside the crosshead's
// dead-centre positions, the marks to set by. The lead that differs between the gears cannot be
// set away: the valve's mid position is fixed by the dead centres at slide angle 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"

enum class SettingGear { full_forward, mid, full_backward };
const char* setting_gear_name(SettingGear gear);   // "full forward", "mid gear", "full backward"

struct SettingRow {
    SettingGear gear = SettingGear::mid;
    std::optional<double> slide_angle;   // none when full gear was not found
    bool forwards = true;
    // From one revolution at the slide angle; none after a failure or without an angle.
    std::optional<double> valve_front, valve_back;   // valve displacement from its mid position at the
                                                     // front (crank 0) and back (crank 180) dead centres
    std::optional<double> front_lead, back_lead, front_port, back_port, travel;
    std::string note;        // why the figures are missing
    bool gear_failed = false;
};

struct SettingSheet {
    std::optional<double> mid_position;          // x of the valve spindle joint at its mid position
    double crosshead_front = 0, crosshead_back = 0;   // crosshead x at the dead centres (-ab, +ab)
    std::vector<SettingRow> rows;                // full forward, mid gear, full backward
    // Full forward less full backward, each end; none unless both full gears were analysed.
    std::optional<double> front_lead_difference, back_lead_difference;
};

inline constexpr double full_gear_cutoff = 75;   // per cent: full gear is where the mean cuts off at 75

// Of `design`. `full_gear`: the slide angles of full forward and full backward gear; none: the
// mean-cut-off angles of 75 % as the cut-off solve finds them within 30 degrees. Mid gear is the
// design's w_mid.
SettingSheet valve_setting(const Design& design, std::optional<std::pair<double, double>> full_gear);
