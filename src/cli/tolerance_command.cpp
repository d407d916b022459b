// zovkcal tolerance: how accurately the gear must be made. Each made dimension within a +- band
// (by default 1/1000 of the crank radius) and each pinned link longer or shorter by its pin play;
// for every event at each notch and for each cut-off's slide angle the nominal figure, the worst
// case (linear, and solved at its corners), the 2.5 and 97.5 percentiles of Monte Carlo samples and
// the shares of the spread; with --target-imbalance, the tolerance that keeps the cut-offs balanced.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "assistant/tolerance.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "cli/tolerance_options.h"
#include "cli/tolerance_page.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"

namespace {

// What the command line gives, filled in by CLI11 and only read by run_tolerance. An empty list or
// string means not given: without angles or cutoffs the default targets are used, and
// target_imbalance stays text so that leaving it out differs from giving 0, which is refused.
struct ToleranceOptions {
    DesignOptions design;
    std::vector<double> angles, cutoffs;
    ToleranceChoices choices;
    std::string target_imbalance;
    Format format = Format::text;
    std::string output;
    double png_dpi = 150;
};

// Pin play is worded as even in both cases: the choice of spread changes the wording for the
// dimensions alone.
std::string spread_line(const ToleranceRequest& request)
{
    return request.spread == Spread::uniform
               ? "each dimension spread evenly within its band; each pin's play evenly within its band"
               : "each dimension spread normally with its band as 3 sigma; each pin's play evenly within its band";
}

// Lists the bands of one kind, tolerances or pin plays, in the order of the sources, in the form
// ab 0.014, pw 0.01. With no source of that kind the result is empty and print_text shows the bare
// label.
std::string bands_line(const std::vector<Toleranced>& sources, bool play)
{
    std::string out;
    for (const Toleranced& source : sources)
        if (source.play == play) out += formatted("%s%s %g", out.empty() ? "" : ", ", source.name.c_str(), source.band);
    return out;
}

std::string allocation_text(const ImbalanceAllocation& a)
{
    std::string out = formatted("cut-off imbalance within %g %% at every target in 95 %% of the samples:\n", a.limit);
    // Without a common tolerance the note alone gives the reason, and the figures below, which
    // depend on one, are skipped.
    if (!a.common) return out + "  no tolerance: " + a.note + "\n";
    out += formatted("  the largest common tolerance: +-%.6f (%.1f %% of the samples within)\n", *a.common,
                     a.common_pass);
    // The split by dimension may be empty although a common tolerance was found; its pass share is
    // then left out as well.
    if (!a.allocated.empty()) {
        out += formatted("  or by dimension, each an equal share of the spread (%.1f %% within):", a.allocated_pass);
        for (const auto& [name, band] : a.allocated)
            out += formatted(" %s +-%.6f", name.c_str(), band);
        out += "\n";
    }
    if (!a.note.empty()) out += "  " + a.note + "\n";
    return out;
}

// Gathers the whole answer in one string and prints it once at the end: what went in, the missing
// notches, the table, the main contributions to the imbalance and, if asked for, the allocation.
void print_text(const ToleranceResult& result, const ToleranceRequest& request,
                const std::optional<ImbalanceAllocation>& allocation)
{
    std::string out = "tolerances +-: " + bands_line(result.sources, false) + "\n";
    out += "pin play +-: " + bands_line(result.sources, true) + "\n";
    out += spread_line(request) + "\n";
    // The cast makes the argument match %llu where a 64-bit integer is a different type, such as
    // unsigned long.
    out += grouped(result.samples) + formatted(" samples, seed %llu: ", static_cast<unsigned long long>(request.seed)) +
           samples_line(result) + "\n";
    for (const std::string& missing : result.missing_notches)
        out += missing + "\n";
    out += tolerance_table(result).render();
    bool first = true;
    for (const ToleranceBand& band : result.bands) {
        // Only the imbalance bands get a sentence on their largest contributions here; the JSON
        // answer carries one for each row.
        if (band.figure != imbalance_figure) continue;
        const std::string words = largest_contributions(result, band);
        if (words.empty()) continue;
        // The first sentence brings the blank line that sets it off from the table, so no stray
        // blank line appears when there are no sentences.
        out += (first ? "\n" : "") + words + "\n";
        first = false;
    }
    if (allocation) out += "\n" + allocation_text(*allocation);
    print_answer(out);
}

// Turns pairs of name and value into one JSON object. Starting from object() makes an empty list
// come out as {} and not null; a name that came twice would keep its last value. It serves the
// corners of a band and the allocated tolerances alike.
nlohmann::json corner_json(const std::vector<std::pair<std::string, double>>& corner)
{
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, value] : corner)
        j[name] = value;
    return j;
}

// Adds the request, the sample counts and one row per band to what design_answer gives. Bands name
// their notch and sources by index, so they must be read against the vectors of the same result.
void print_json(const ToleranceResult& result, const ToleranceRequest& request, const LoadedDesign& loaded,
                const std::optional<ImbalanceAllocation>& allocation)
{
    nlohmann::json answer = design_answer(loaded);
    answer["spread"] = request.spread == Spread::uniform ? "uniform" : "normal";
    answer["tolerances"] = nlohmann::json::object();
    answer["pin_play"] = nlohmann::json::object();
    // Two objects keep the kinds apart, so a pinned link that shares its name with a made
    // dimension shows both bands.
    for (const Toleranced& source : result.sources)
        answer[source.play ? "pin_play" : "tolerances"][source.name] = source.band;
    answer["samples"] = result.samples;
    answer["seed"] = request.seed;
    answer["samples_failed"] = result.samples_failed;
    answer["first_failure"] = result.first_failure;
    answer["missing_notches"] = result.missing_notches;
    answer["rows"] = nlohmann::json::array();
    for (const ToleranceBand& band : result.bands) {
        const Notch& notch = result.notches[band.notch];
        nlohmann::json row{{"target", json_number(notch.target)},
                           {"gear", gear_name(notch.gear)},
                           {"slide_angle", notch.slide_angle},
                           {"event", tolerance_figure_names[band.figure]},
                           {"nominal", band.nominal},
                           {"linear_low", json_number(band.linear_low)},
                           {"linear_high", json_number(band.linear_high)},
                           {"solved_low", json_number(band.solved_low)},
                           {"solved_high", json_number(band.solved_high)},
                           {"corner_low", corner_json(band.corner_low)},
                           {"corner_high", corner_json(band.corner_high)},
                           {"worst_low", json_number(band.worst_low)},
                           {"worst_high", json_number(band.worst_high)},
                           {"p2_5", json_number(band.p2_5)},
                           {"p97_5", json_number(band.p97_5)},
                           {"samples_found", band.samples_found}};
        row["contributions"] = nlohmann::json::array();
        for (const Contribution& c : band.contributions)
            row["contributions"].push_back({{"name", result.sources[c.source].name},
                                            {"play", result.sources[c.source].play},
                                            {"share", c.share}});
        row["largest"] = largest_contributions(result, band);
        row["note"] = band.note;
        answer["rows"].push_back(row);
    }
    // The key is present only when --target-imbalance was given.
    if (allocation) {
        nlohmann::json a{{"limit", allocation->limit},
                         {"common", json_number(allocation->common)},
                         {"common_pass", allocation->common_pass},
                         {"allocated", corner_json(allocation->allocated)},
                         {"allocated_pass", allocation->allocated_pass},
                         {"note", allocation->note}};
        answer["target_imbalance"] = a;
    }
    print_answer(json_text(answer));
}

// Loads the design first, since the page check and the sources of spread need it, and goes through
// the options before any sample is solved. Then come the bands, the allocation if a limit was set,
// the answer in the chosen format, the drawing and the exit status.
int run_tolerance(const ToleranceOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    if (!options.angles.empty() && !options.cutoffs.empty())
        throw CommandError("--angles and --cutoffs do not go together: the notches are slide angles or cut-offs");
    check_slide_angles(options.angles);
    check_cutoff_targets(options.cutoffs);
    std::optional<double> limit;
    if (!options.target_imbalance.empty()) {
        double value = 0;
        if (!parse_number(options.target_imbalance, value) || value <= 0)
            throw CommandError("--target-imbalance: '" + options.target_imbalance +
                               "' is not a finite number of per cent above 0");
        // The limit applies at the cut-off targets, and --angles puts slide angles in their place.
        if (!options.angles.empty())
            throw CommandError("--target-imbalance goes with the cut-off targets, not with --angles");
        limit = value;
    }
    // Done now although the page is drawn last: whatever this check refuses would otherwise come
    // to light only after the samples, each a whole solve.
    if (!options.output.empty()) check_tolerance_page(options.output, options.png_dpi, loaded);
    check_tolerance_choices(options.choices);

    ToleranceRequest request = tolerance_request(options.choices, loaded.record);
    request.angles = options.angles;
    // The default targets are filled in whenever --cutoffs is absent, so also beside given angles.
    request.targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;

    const Design design(loaded.record);
    const ToleranceResult result = tolerance_bands(design, request);
    std::optional<ImbalanceAllocation> allocation;
    // This works from the finished bands and so has to follow tolerance_bands. Without a limit the
    // allocation stays empty, and the text and JSON answers leave its part out.
    if (limit) allocation = allocate_for_imbalance(design, request, result, *limit);
    switch (options.format) {
    case Format::text: print_text(result, request, allocation); break;
    case Format::csv: print_answer(tolerance_csv(result)); break;
    case Format::json: print_json(result, request, loaded, allocation); break;
    }
    if (!options.output.empty()) write_tolerance_page(result, loaded, options.output, options.png_dpi);
    // The answer has been printed by now; the failure status tells a calling script that it is
    // incomplete, through a missing notch or a limit that no common tolerance meets. Without
    // --target-imbalance only the notches count.
    const bool incomplete = !result.missing_notches.empty() || (allocation && !allocation->common);
    return exit_code(incomplete ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

Command add_tolerance_command(CLI::App& app)
{
    // CLI11 keeps references to these fields and writes them at parsing, after this function has
    // returned. The copy of the shared pointer in the callback keeps the struct alive until then;
    // a local struct would leave the references dangling.
    auto options = std::make_shared<ToleranceOptions>();
    CLI::App* command = app.add_subcommand(
        "tolerance", "How accurately to make it: every valve event at each notch and each cut-off's slide angle as "
                     "a band from the tolerance of each made dimension and the play in each pin: the worst case "
                     "(linear, and solved at its corners), the 2.5 and 97.5 percentiles of Monte Carlo samples and "
                     "the shares of the spread");
    add_design_options(*command, options->design);
    command->add_option("--angles", options->angles, "the notches as slide angles A,B,... in degrees")
        ->delimiter(',')
        ->type_name("A,B,...");
    command->add_option("--cutoffs", options->cutoffs,
                        "the notches as target cut-offs C,... in per cent, at the mean-cut-off slide angle of each "
                        "in both gears (default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',')
        ->type_name("C,...");
    // With false, --tolerance needs a value when it is given; the bands are worked out here with
    // or without it.
    add_tolerance_options(*command, options->choices, false);
    command->add_option("--target-imbalance", options->target_imbalance,
                        "also the largest tolerance that keeps the cut-off imbalance at every target within PCT "
                        "per cent in 95 % of the samples, common and by dimension")
        ->type_name("PCT");
    add_format_option(*command, options->format);
    command->add_option("-o,--output", options->output,
                        "also draws the bands on the oval diagram and the notching curve, with the shares as a bar "
                        "chart, into FILE.pdf, FILE.svg or FILE.png")
        ->type_name("FILE");
    command->add_option("--png-dpi", options->png_dpi, "resolution of a PNG drawing in dots per inch (default 150)");
    return {command, [options] { return run_tolerance(*options); }};
}
