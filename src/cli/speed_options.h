// The options of the card at speed that `zovkcal indicator` and `zovkcal torque` share: --rpm (a
// speed or a range of them) or --speed with a wheel, --pressure-unit, --discharge, --exponent and
// --superheat, with the engine file's unit and port_length; checked in one place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/card_at_speed.h"
#include "cli/analysis_tables.h"
#include "engine/engine_file.h"

struct SpeedOptions {
    std::string rpm, speed;  // N or FROM:TO:STEP; empty: not given
    std::string pressure_unit;  // psi, bar or kPa
    double discharge = default_discharge;
    double exponent = 1;
    double superheat = 0;  // kelvins above saturation
};

// `one_speed`: the subcommand takes a single speed (torque), not a range.
void add_speed_options(CLI::App& command, SpeedOptions& options, bool one_speed);

// The speeds asked for and the conditions of the card at each: none without --rpm or --speed.
// `wheel` is the driving wheel (--wheel, or the engine file's) that --speed needs. Throws
// CommandError for a speed that is not finite or not above 0, --rpm with --speed, --speed without a
// wheel, a discharge coefficient outside 0 to 1, an exponent outside 1 to 1.4, a superheat below 0
// or past the steam tables, no or another --pressure-unit, a chest pressure outside the tables,
// and a card at speed without the engine file's unit or port_length; and for speed options given
// without a speed.
struct SpeedPlan {
    std::vector<double> rpms;  // crank revolutions per minute
    SpeedConditions conditions;  // rpm left 0: each card takes its own
    std::string unit;  // "in" or "mm"
    const char* pressure_unit = "";
};
std::optional<SpeedPlan> speed_plan(const SpeedOptions& options, const std::optional<EngineData>& engine,
                                    std::optional<double> wheel, double pressure, bool one_speed);

// Throws CommandError when `notches` notches at the plan's speeds would be more cards at speed than
// one command makes (each is a few thousand steps of the flow round the turn, repeated).
void check_card_count(std::size_t notches, const SpeedPlan& plan);
