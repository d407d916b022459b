// The valve-setting sheet: what an erector measures on the engine, from marks made on the engine.
// The valve spindle is marked at the valve's mid position (covering both ports equally); the
// valve's positions at the two dead centres and at every event of full forward gear, mid gear and
// full backward gear are distances from that mark, + towards the crank. The crosshead is marked on
// the slide bars at its front dead centre (nearest the cylinder); its positions at each event of
// each notch are distances from that mark, towards the crank, a trammel table. With the crank on a
// dead centre the valve should not move when the reverser is moved from full forward to full
// backward: the sheet gives the movement this design has, its lead difference between the gears.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"

enum class SettingGear { full_forward, mid, full_backward };
const char* setting_gear_name(SettingGear gear);  // "full forward", "mid gear", "full backward"

// The events of one cylinder end in the order the sheet gives them.
enum class SettingEvent { admission, cutoff, release, compression };
inline constexpr int setting_event_count = 4;
const char* setting_event_name(SettingEvent event);  // "admission", "cut-off", "release", "compression"
using EventPositions = std::array<std::optional<double>, setting_event_count>;  // by SettingEvent

struct SettingRow {
    SettingGear gear = SettingGear::mid;
    std::optional<double> slide_angle;  // none when full gear was not found
    bool forwards = true;
    // From one revolution at the slide angle; none after a failure or without an angle.
    std::optional<double> valve_front, valve_back;  // valve from the mark at the front (crank 0) and
        // back (crank 180) dead centres
    std::optional<double> front_lead, back_lead, front_port, back_port, travel;
    // The valve from the mark at each event of each end (by SettingEvent): at admission and cut-off
    // the lap towards the side that opens that port, at release and compression the exhaust lap
    // (0) towards the other side.
    EventPositions front_valve, back_valve;
    // The crosshead from its front dead-centre mark at each event of each end.
    EventPositions front_crosshead, back_crosshead;
    std::string note;  // why the figures are missing
    bool gear_failed = false;
};

// One line of the trammel table: a target cut-off in one gear, at the cut-off solve's mean angle.
struct TrammelRow {
    double target = 0;  // per cent
    Gear gear = Gear::forward;
    std::optional<double> slide_angle;
    EventPositions front, back;  // crosshead from its front dead-centre mark, by SettingEvent
    std::string note;
    bool gear_failed = false;
};

// The gear's own check at one dead centre: the valve from the mark in full forward and in full
// backward gear, and how far it moves between them (forward less backward).
struct DeadCentreCheck {
    std::optional<double> forward, backward, movement;
};

struct SettingSheet {
    std::optional<double> mid_position;  // x of the valve spindle joint at the mark
    double valve_offset = 0;  // the as-built offset analysed, + towards the crank
    double lap = 0;
    double crosshead_front = 0, crosshead_back = 0;  // crosshead x at the dead centres (-ab, +ab)
    double stroke = 0;  // 2 ab: the back dead-centre mark from the front one
    std::vector<SettingRow> rows;  // full forward, mid gear, full backward
    std::vector<TrammelRow> trammel;  // each target, forward then backward gear
    DeadCentreCheck front_check, back_check;
    // Full forward less full backward, each end; none unless both full gears were analysed.
    std::optional<double> front_lead_difference, back_lead_difference;
};

inline constexpr double full_gear_cutoff = 75;  // per cent: full gear is where the mean cuts off at 75

// Of `design` (with its valve offset). `full_gear`: the slide angles of full forward and full
// backward gear; none: the mean-cut-off angles of 75 % as the cut-off solve finds them within 30
// degrees. Mid gear is the design's w_mid. The trammel table has a row for each of `targets` in
// each gear.
SettingSheet valve_setting(const Design& design, std::optional<std::pair<double, double>> full_gear,
                           const std::vector<double>& targets = default_cutoff_targets);

// The crosshead from its front dead-centre mark at each event of each end of one analysed slide
// angle; none for an event not found. Cut-off, release and compression are the percentages of
// `events` turned into lengths of the stroke; admission is where the valve's displacement, on the
// side that opens the port, passes the lap: before the dead centre where the lead is positive.
std::pair<EventPositions, EventPositions> crosshead_at_events(const SlideAngleResult& result, double ab, double lap);
