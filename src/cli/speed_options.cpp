// Parsing and checking the options of the card at speed.
#include "cli/speed_options.h"

#include <cmath>
#include <cstdlib>

#include "analysis/steam_properties.h"
#include "cli/angle_lists.h"
#include "cli/command_error.h"
#include "platform/formatted.h"

namespace {

// The most speeds a range may give, and cards in all: each costs some 10 ms.
constexpr std::size_t most_speeds = 100;
// This bounds the product, apart from the bound on speeds: 20 notches at 100 speeds are 2000 cards
// and pass, 21 at 100 are 2100 and check_card_count throws.
constexpr std::size_t most_cards = 2000;

// One accepted --pressure-unit with its size in pascals. The name is matched exactly, case
// included, and speed_plan hands the pointer itself on in SpeedPlan, so the text must outlive the
// plan, as a string literal does.
struct PressureUnit {
    const char* name;
    double pascals;
};
// The international inch and pound-force: 1 psi = 4.4482216152605 N / 0.00064516 m^2.
constexpr PressureUnit pressure_units[] = {{"psi", 6894.757293168361}, {"bar", 1e5}, {"kPa", 1e3}};

// Reads the text of --rpm or --speed: a colon makes it a range for range_figures, anything else is
// one number and gives a list of one. Both ways end in the same check of each figure, so a range
// is held to the same rule as a single speed.
std::vector<double> speeds_of(const std::string& option, const std::string& text, bool one_speed)
{
    std::vector<double> figures;
    if (text.find(':') != std::string::npos) {
        if (one_speed) throw CommandError(option + " takes one speed here, not a range");
        figures = range_figures(option, text);
        if (figures.size() > most_speeds)
            throw CommandError(formatted("%s %s gives %zu speeds; at most %zu", option.c_str(), text.c_str(),
                                         figures.size(), most_speeds));
    } else {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // end must have reached the terminating zero, so 120x is refused. Empty text needs its own
        // test: strtod converts nothing there and leaves end on the terminator, which would pass
        // for a speed of 0.
        if (text.empty() || *end != '\0') throw CommandError(option + " must be a number or FROM:TO:STEP, not " + text);
        figures.push_back(value);
    }
    // strtod also accepts inf and nan, and nan is not <= 0, so isfinite is what stops both.
    for (double v : figures)
        if (!std::isfinite(v) || v <= 0)
            throw CommandError(formatted("%s must be a speed above 0, not %g", option.c_str(), v));
    return figures;
}

}  // namespace

void add_speed_options(CLI::App& command, SpeedOptions& options, bool one_speed)
{
    command
        .add_option("--rpm", options.rpm,
                    one_speed ? "the card at speed: crank revolutions per minute (with --pressure-unit and --engine)"
                              : "the card at speed: crank revolutions per minute, or FROM:TO:STEP for the mean "
                                "effective pressure and power against speed (with --pressure-unit and --engine)")
        ->type_name(one_speed ? "N" : "N|FROM:TO:STEP");
    command
        .add_option("--speed", options.speed,
                    "the card at speed: road speed in mph for a design in inches, km/h in millimetres (with "
                    "--wheel or the engine file's driving_wheel)")
        ->type_name(one_speed ? "V" : "V|FROM:TO:STEP");
    command.add_option("--pressure-unit", options.pressure_unit, "the unit of the absolute pressures: psi, bar or kPa")
        ->type_name("psi|bar|kPa");
    command
        .add_option("--discharge", options.discharge,
                    "discharge coefficient of the ports, above 0 and at most 1 (default 0.61, a sharp-edged "
                    "orifice's, as ISO 5167-2 has its orifice plates)")
        ->type_name("C");
    command
        .add_option("--exponent", options.exponent,
                    "n of p v^n constant for the steam in the cylinder, 1 to 1.4 (default 1, the ideal card's "
                    "hyperbola)")
        ->type_name("n");
    command
        .add_option("--superheat", options.superheat,
                    "the steam's superheat in the chest, kelvins above saturation (default 0, dry saturated)")
        ->type_name("K");
}

// Checks the options alone first, then those that need the engine file, then converts. The order
// matters: the unit must be found before the chest pressure is worked out, the pressure checked
// before its saturation temperature is asked for, and plan.unit set before rpm_at uses it.
std::optional<SpeedPlan> speed_plan(const SpeedOptions& options, const std::optional<EngineData>& engine,
                                    std::optional<double> wheel, double pressure, bool one_speed)
{
    const SpeedOptions defaults;
    if (options.rpm.empty() && options.speed.empty()) {
        // An option counts as given when its value differs from that of a fresh SpeedOptions, so
        // the default values are kept in the struct alone.
        if (!options.pressure_unit.empty() || options.discharge != defaults.discharge ||
            options.exponent != defaults.exponent || options.superheat != defaults.superheat)
            throw CommandError("--pressure-unit, --discharge, --exponent and --superheat go with --rpm or --speed");
        return std::nullopt;
    }
    if (!options.rpm.empty() && !options.speed.empty())
        throw CommandError("--rpm and --speed do not go together: give the crank's speed or the road's");
    SpeedPlan plan;
    // isfinite is needed because nan fails both comparisons and would slip between the bounds; the
    // next two checks do the same.
    if (!std::isfinite(options.discharge) || options.discharge <= 0 || options.discharge > 1)
        throw CommandError(formatted("--discharge must be above 0 and at most 1, not %g", options.discharge));
    if (!std::isfinite(options.exponent) || options.exponent < 1 || options.exponent > 1.4)
        throw CommandError(formatted("--exponent must be from 1 to 1.4, not %g", options.exponent));
    if (!std::isfinite(options.superheat) || options.superheat < 0)
        throw CommandError(formatted("--superheat must be a number of at least 0 kelvins, not %g", options.superheat));
    if (options.pressure_unit.empty())
        throw CommandError(
            "the card at speed needs --pressure-unit psi, bar or kPa: the unit of the absolute pressures");
    const PressureUnit* unit = nullptr;
    for (const PressureUnit& u : pressure_units)
        if (options.pressure_unit == u.name) unit = &u;
    if (!unit) throw CommandError("--pressure-unit must be psi, bar or kPa, not " + options.pressure_unit);
    // Past this point the engine can be dereferenced and its unit is known, on which the two-way
    // choice of metres_per_unit below relies.
    if (!engine || length_unit(*engine) == LengthUnit::none)
        throw CommandError("the card at speed needs the design's unit: --engine FILE with unit = in or mm");
    if (!engine->port_length)
        throw CommandError("the card at speed needs the port's length: port_length in the engine file");
    plan.unit = unit_word(length_unit(*engine));
    plan.pressure_unit = unit->name;

    // The vapour region's equation holds from 611 Pa; a locomotive's chest stays well below 10 MPa.
    const double chest = pressure * unit->pascals;
    // Written as a negated range so that a nan pressure fails too. The limits are in pascals:
    // 174.7 psi is about 1.2045e6 and passes, while 174.7 bar is 1.747e7 and is refused.
    if (!(chest >= 1e3 && chest <= 1e7))
        throw CommandError(formatted("--pressure %g %s is outside the steam tables used here (0.01 to 100 bar)",
                                     pressure, unit->name));
    // The limit, 1073.15 K, is on the steam's own temperature, saturation plus superheat, so a
    // higher chest pressure leaves less room for superheat.
    if (saturation_temperature(chest) + options.superheat > 1073.15)
        throw CommandError(formatted("--superheat %g takes the steam past 800 C, beyond the steam tables used here",
                                     options.superheat));

    if (!options.rpm.empty()) {
        plan.rpms = speeds_of("--rpm", options.rpm, one_speed);
    } else {
        if (!wheel) throw CommandError("--speed needs --wheel or the engine file's driving_wheel");
        // Road speeds are checked as typed, then turned one by one into crank speeds, so the plan
        // holds rpm whichever option was given.
        for (double v : speeds_of("--speed", options.speed, one_speed))
            plan.rpms.push_back(rpm_at(v, *wheel, plan.unit));
    }
    SpeedConditions& c = plan.conditions;
    c.metres_per_unit = plan.unit == "in" ? 0.0254 : 0.001;
    c.pascals_per_unit = unit->pascals;
    c.port_length = *engine->port_length;
    c.discharge = options.discharge;
    c.exponent = options.exponent;
    c.superheat = options.superheat;
    return plan;
}

void check_card_count(std::size_t notches, const SpeedPlan& plan)
{
    const std::size_t cards = notches * plan.rpms.size();
    if (cards > most_cards)
        throw CommandError(formatted("%zu notches at %zu speeds are %zu cards at speed; at most %zu", notches,
                                     plan.rpms.size(), cards, most_cards));
}
