// The tuner's dimensions and bounds from a user's names, its title check and its answer in text,
// shared by `zovkcal tune` and the browser page's module.
#include "cli/tune_text.h"

#include <cmath>
#include <utility>

#include "assistant/dimensions.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/figures_text.h"
#include "cli/option_checks.h"
#include "cli/save_title.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

// A starting value or bound beyond this many times the largest dimension held is refused: the
// optimiser cannot take steps on such a scale.
constexpr double largest_value_share = 1e6;

// The field a --vary name stands for, or why the tuner does not move it on this design.
const DimensionField& varied_field(const locodata& design, const std::string& name)
{
    // Both slide tests run before the lookup, so a name that this design's slide rules out gets
    // its own reason instead of the general list of names.
    if (name == "mn" && design.slide == -1)
        throw CommandError("--vary mn: on a curved slide mn is 0, as the design dialogue sets it, so it is not varied");
    if (name == "rs" && design.slide != -1)
        throw CommandError("--vary rs: the slide radius is used only on a curved slide, and this design's slide is "
                           "straight");
    // The reference handed back is to the field the lookup found, not to a local; tune_variables
    // copies it into its own list.
    const DimensionField* field = solver_dimension(design, name);
    if (!field)
        throw CommandError("--vary: '" + name + "' is not a dimension the tuner can move (one of " +
                           solver_dimension_names(design) + ")");
    return *field;
}

// The largest dimension of the design that the tuner holds, with its name: the scale against which
// a starting value or a bound too large to mean anything is refused.
std::pair<double, const char*> largest_held(const locodata& design, const std::vector<TuneVariable>& vary)
{
    // The start value of 0 also serves as the answer for "no scale": the strict comparison below
    // lets no dimension of 0 replace it, and check_scale_held tests for exactly that.
    std::pair<double, const char*> largest{0, ""};
    for (const DimensionField& field : solver_dimensions(design)) {
        bool varied = false;
        // Fields are matched by member pointer, so what counts is the dimension itself and not how
        // its name is spelt.
        for (const TuneVariable& v : vary)
            varied = varied || v.field.member == field.member;
        if (!varied && std::fabs(design.*field.member) > largest.first)
            largest = {std::fabs(design.*field.member), field.name};
    }
    return largest;
}

// The tuner measures the sizes it may reach against a dimension it holds; with none held, or only
// ones of 0, there is no such scale, and the whole gear could grow or shrink without a cut-off
// changing, so the request is refused in words.
void check_scale_held(const locodata& design, const std::vector<TuneVariable>& vary,
                      const std::pair<double, const char*>& largest)
{
    // A largest value of 0 has two causes with different remedies, told apart by counting: if as
    // many dimensions are varied as the tuner can move, none is held; otherwise the ones held are
    // all 0.
    if (largest.first > 0) return;
    if (vary.size() >= solver_dimensions(design).size())
        throw CommandError("--vary names every dimension the tuner can move (" + solver_dimension_names(design) +
                           "): the whole gear could then grow or shrink with no cut-off changing, and nothing is "
                           "left to size it by; leave at least one out");
    throw CommandError("--vary: every dimension left out of it is 0, so nothing is left to size the gear by; leave "
                       "out one that is not 0");
}

// A value the tuner can work with: finite and at most a million times the largest dimension held.
void check_magnitude(double value, const std::string& what, const std::pair<double, const char*>& largest)
{
    // With a largest held dimension of 30 the limit is 3e7 either way, and a value exactly on it
    // passes. The finite test is needed on its own because NaN compares false with everything and
    // would slip past the size test. check_scale_held must have run first: against a scale of 0
    // every value but 0 would be refused, with no dimension to name.
    if (!std::isfinite(value) || std::fabs(value) > largest_value_share * largest.first)
        throw CommandError(formatted("%s: %g is beyond %g times the largest dimension the tuner holds (%s=%g)",
                                     what.c_str(), value, largest_value_share, largest.second, largest.first));
}

// "at its lower bound" or "at its upper bound" for a tuned value on a bound, else empty.
std::string bound_reached(double value, const TuneVariable& v)
{
    if (at_limit(value, v.low)) return "at its lower bound";
    if (at_limit(value, v.high)) return "at its upper bound";
    return "";
}

// One row for each varied dimension, in the order of `vary`; held dimensions do not appear. The
// member pointer in each variable reads the same dimension from the starting and the tuned design,
// and the change carries its sign: 10 before and 9.5 after prints -0.500000.
std::string dimension_table(const TuneResult& result, const std::vector<TuneVariable>& vary)
{
    TextTable table(
        {{"", "dimension"}, {"", "before"}, {"", "after"}, {"", "change"}, {"", "low"}, {"", "high"}, {"", "note"}});
    for (const TuneVariable& v : vary) {
        const double before = result.start.design.*v.field.member, after = result.tuned.design.*v.field.member;
        table.add_row({v.field.name, formatted("%.6f", before), formatted("%.6f", after),
                       formatted("%+.6f", after - before), formatted("%.6f", v.low), formatted("%.6f", v.high),
                       bound_reached(after, v)});
    }
    return table.render();
}

// Mid gear by its formula, degrees, or that the formula has none.
std::string mid_gear_text(const TuneFigures& f)
{
    return f.mid_gear ? formatted("%.3f degrees", shown_rounded(*f.mid_gear, 3)) : std::string("none");
}

// The imbalance summed over the rows that have one, and how many rows have none.
std::string imbalance_text(const TuneFigures& f)
{
    std::string text = formatted("%.3f %%", f.imbalance_sum);
    // A sum over fewer rows can look smaller without the gear being better, so the count of rows
    // left out stands beside it.
    if (f.rows_missing > 0) text += formatted(" (%d of %zu rows without figures)", f.rows_missing, f.rows.size());
    return text;
}

}  // namespace

// The steps depend on each other: the names settle which dimensions vary, the rest give the scale,
// and only then can starting values and bounds be measured against it. Default bounds are set
// first and replaced by those given.
std::vector<TuneVariable> tune_variables(const locodata& design, const std::vector<std::string>& vary_names,
                                         const std::vector<std::string>& bounds)
{
    // Tested whether or not mn is named, because the refusal in varied_field tells the user that
    // mn is 0 on a curved slide.
    if (design.slide == -1 && design.mn != 0)
        throw CommandError(formatted("the design has a curved slide with mn=%g, which the design dialogue sets to 0: "
                                     "tune it with --set mn=0",
                                     design.mn));
    std::vector<DimensionField> fields;
    // The default set applies only when no name is given; the loop below then has nothing to do.
    if (vary_names.empty()) fields = default_tune_dimensions(design);
    for (const std::string& name : vary_names) {
        const DimensionField& field = varied_field(design, name);
        // A dimension listed twice would give two variables writing one member, and would upset
        // the count that check_scale_held compares.
        for (const DimensionField& f : fields)
            if (f.member == field.member) throw CommandError("--vary: " + name + " is named twice");
        fields.push_back(field);
    }
    std::vector<TuneVariable> vary;
    for (const DimensionField& field : fields) {
        // The absolute value keeps the lower bound below the upper for a negative start: at 20 per
        // cent, -5 gives -6 to -4, where a plain product would give them reversed. A start of 0
        // gives 0 to 0, which is left for the last loop, since a bound from the user may still
        // open it.
        const double value = design.*field.member;
        vary.push_back(
            {field, value - default_bound_share * std::fabs(value), value + default_bound_share * std::fabs(value)});
    }
    const std::pair<double, const char*> largest = largest_held(design, vary);
    check_scale_held(design, vary, largest);
    for (const TuneVariable& v : vary)
        check_magnitude(design.*v.field.member, formatted("--vary %s", v.field.name), largest);
    for (const std::string& bound : bounds) {
        // For "ab=9:12" the equals sign is at 2 and the colon at 4, so the lower bound is the one
        // character from 3 and the upper is the text from 5. The colon is sought from the equals
        // sign onward, so one inside the name is not taken for the separator.
        const std::size_t equals = bound.find('='), colon = bound.find(':', equals == std::string::npos ? 0 : equals);
        double low = 0, high = 0;
        // The position tests must come first: they stop the evaluation before substr is given
        // offsets worked out from a failed search.
        if (equals == std::string::npos || colon == std::string::npos ||
            !parse_number(bound.substr(equals + 1, colon - equals - 1), low) ||
            !parse_number(bound.substr(colon + 1), high))
            throw CommandError("--bounds needs NAME=LO:HI with finite numbers, not '" + bound + "'");
        const std::string name = bound.substr(0, equals);
        // The pointer stays valid because `vary` no longer grows from here on; the bounds are
        // written through it.
        TuneVariable* variable = nullptr;
        for (TuneVariable& v : vary)
            if (name == v.field.name) variable = &v;
        if (!variable) throw CommandError("--bounds " + bound + ": " + name + " is not among the dimensions varied");
        check_magnitude(low, "--bounds " + bound, largest);
        check_magnitude(high, "--bounds " + bound, largest);
        const double value = design.*variable->field.member;
        if (!(low < high)) throw CommandError("--bounds " + bound + ": the lower bound must be below the upper");
        // A start lying on a bound is accepted: 10 fits 10:12 but not 11:12. When a dimension is
        // given bounds twice, each pair must pass and the later one stands.
        if (value < low || value > high)
            throw CommandError(
                formatted("--bounds %s does not hold the starting value %s=%g", bound.c_str(), name.c_str(), value));
        variable->low = low;
        variable->high = high;
    }
    // This waits until the user's bounds are in, so a dimension starting at 0 is refused only if
    // no --bounds gave it room.
    for (const TuneVariable& v : vary)
        if (!(v.low < v.high))
            throw CommandError(formatted("--vary %s: the starting value is %g, so 20 %% either side leaves no room; "
                                         "give --bounds %s=LO:HI",
                                         v.field.name, design.*v.field.member, v.field.name));
    return vary;
}

// Choices left out keep the values TuneSettings starts with, and the first refusal met ends the
// work, with those about dimensions and bounds coming before the others.
TuneSettings tune_settings(const locodata& design, const TuneChoices& choices)
{
    TuneSettings settings;
    settings.vary = tune_variables(design, choices.vary, choices.bounds);
    if (!choices.cutoffs.empty()) settings.cutoffs = choices.cutoffs;
    check_cutoff_targets(settings.cutoffs);
    settings.gears = gears_named(choices.gears);
    // Leads are kept unless --no-keep-lead is given, so --keep-lead changes no setting and is
    // looked at only for this conflict.
    if (choices.no_keep_lead && (choices.keep_lead || choices.lead_tolerance))
        throw CommandError(std::string("--no-keep-lead lets the leads go, so it does not go with ") +
                           (choices.keep_lead ? "--keep-lead" : "--lead-tolerance"));
    settings.keep_lead = !choices.no_keep_lead;
    if (choices.lead_tolerance &&
        !(std::isfinite(*choices.lead_tolerance) && *choices.lead_tolerance > 0 && *choices.lead_tolerance <= 100))
        throw CommandError(formatted("--lead-tolerance is a per cent of the starting lead above 0 and at most 100, not "
                                     "%g (a lead cannot be held exactly; --no-keep-lead lets the leads go)",
                                     *choices.lead_tolerance));
    // The user gives per cent and the tuner takes a share, so 2 becomes 0.02. The default is a
    // share already and is multiplied by 100 first, so that one division serves both.
    settings.lead_tolerance_share = choices.lead_tolerance.value_or(100 * default_lead_tolerance_share) / 100;
    settings.free_mid_gear = choices.free_mid_gear;
    if (choices.mid_gear) {
        if (choices.free_mid_gear)
            throw CommandError("--mid-gear holds mid gear, so it does not go with --free-mid-gear");
        // Written as a negated "below 90" so that exactly 90 is refused; 89.9 and -89.9 pass.
        if (!std::isfinite(*choices.mid_gear) || !(std::fabs(*choices.mid_gear) < 90))
            throw CommandError(
                formatted("--mid-gear is a slide angle in degrees below 90 either way, not %g", *choices.mid_gear));
        settings.mid_gear_held = *choices.mid_gear;
    }
    if (choices.max_evals < 1 || choices.max_evals > most_tune_evaluations)
        throw CommandError(
            formatted("--max-evals must be from 1 to %d, not %d", most_tune_evaluations, choices.max_evals));
    settings.max_evals = choices.max_evals;
    return settings;
}

void check_tune_title(const std::string& title)
{
    if (title.empty()) throw CommandError("--save needs a title");
    // title_refusal answers with the reason, and an empty reason means the title can be used.
    if (const std::string refusal = title_refusal(title); !refusal.empty()) throw CommandError("--save: " + refusal);
}

// `settings` must be those the run was made with: the table's rows and bounds and the wording on
// leads and mid gear come from them, while the figures come from `result`.
std::string tune_text(const TuneResult& result, const TuneSettings& settings, const std::string& design_line,
                      const std::optional<TuneSaved>& saved)
{
    const bool keep_lead = settings.keep_lead;
    std::string out = design_line;
    out += dimension_table(result, settings.vary);
    // The explanation is passed as an argument and not as a format, which is why the second text
    // has a single per cent sign while the first, itself formatted, doubles it. The temporary
    // string behind c_str() lives until the whole statement ends, so the pointer is good for the
    // outer call.
    out += formatted("objective: before %.6f, after %.6f (%s)\n", result.start.objective, result.tuned.objective,
                     keep_lead ? formatted("squared cut-off imbalances in %%, plus the squared lead changes, a change "
                                           "of 1 %% of the lead weighing as %g %% of cut-off",
                                           lead_weight_per_percent)
                                     .c_str()
                               : "squared cut-off imbalances in %; leads not kept");
    out +=
        "imbalance summed: before " + imbalance_text(result.start) + ", after " + imbalance_text(result.tuned) + "\n";
    // The angle held is read from the tuned figures and not from the settings, where it is set
    // only if the user gave --mid-gear.
    out += "mid gear: before " + mid_gear_text(result.start) + ", after " + mid_gear_text(result.tuned) +
        (settings.free_mid_gear ? " (free)"
                                : formatted(" (held within %g degrees of %.3f)", mid_gear_tolerance,
                                            shown_rounded(result.tuned.mid_gear_held.value_or(0), 3))) +
        "\n";
    out += formatted("largest lead change: %.6f", result.tuned.largest_lead_change);
    // Shares are printed as per cent: 0.5 of the tolerance shows as 50 %. Without a named place
    // for the largest change the bracket is left out.
    if (keep_lead && !result.tuned.largest_lead_where.empty())
        out += formatted(" (%s: %.0f %% of its tolerance %.6g, %g %% of the starting lead or 1e-4 of the stroke)",
                         result.tuned.largest_lead_where.c_str(), 100 * result.tuned.largest_lead_share,
                         result.tuned.largest_lead_tolerance, 100 * settings.lead_tolerance_share);
    out += "\n";
    out += formatted("evaluations: %d (%s)\n", result.evaluations, result.stopped.c_str());
    out += "note: " + result.note + "\n";
    out += "cut-off before:\n" + cutoff_table(result.start.rows).render();
    out += "cut-off after:\n" + cutoff_table(result.tuned.rows).render();
    // A number of 0 means the list does not offer the design, so no number is printed.
    if (saved)
        out += "saved as " + shown_text(saved->title) + " in " + shown_text(saved->file) +
            (saved->number ? formatted(", design %zu", saved->number) : std::string()) + "\n";
    if (saved && !saved->compare.empty()) out += "compare with: " + shown_text(saved->compare) + "\n";
    return out;
}
