// The tolerance options read: each band checked, each name looked up among the design's made
// dimensions and pinned links.
#include "cli/tolerance_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli/command_error.h"
#include "cli/design_source.h"
#include "platform/formatted.h"

namespace {

// A band: a finite number of design units, at least 0.
double band_value(const std::string& option, const std::string& text)
{
    // A band of 0 is allowed and leaves that dimension or link without spread.
    double value = 0;
    if (!parse_number(text, value) || value < 0)
        throw CommandError(option + ": '" + text + "' is not a finite number of design units at least 0");
    return value;
}

// NAME=VALUE split, the value a band.
std::pair<std::string, double> named_band(const std::string& option, const std::string& text)
{
    // The split is at the first equals sign: ab=0.01 gives ab and 0.01. An empty name gets through
    // here and is left to the lookup in sources_of.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) throw CommandError(option + " needs NAME=VALUE, not '" + text + "'");
    // The name joins the option in the message, so a bad value is reported under --tolerance-of ab
    // and not just --tolerance-of.
    return {text.substr(0, equals), band_value(option + " " + text.substr(0, equals), text.substr(equals + 1))};
}

// Joins the names with spaces, for the messages that tell the user which ones this design accepts.
std::string names_of(const std::vector<DimensionField>& fields)
{
    std::string names;
    for (const DimensionField& field : fields)
        names += (names.empty() ? "" : " ") + std::string(field.name);
    return names;
}

// The sources of spread the options give: every made dimension's tolerance, then every pinned
// link's play.
std::vector<Toleranced> sources_of(const ToleranceChoices& options, const locodata& record)
{
    // fabs keeps the default band from going negative whatever the sign of ab. With the 1/1000 of
    // the help text, an ab of 12 gives a band of 0.012.
    const double common = options.tolerance.empty() ? default_tolerance_share * std::fabs(record.ab)
                                                    : band_value("--tolerance", options.tolerance);
    const std::vector<DimensionField> dimensions = toleranced_dimensions(record), links = pinned_links(record);
    std::vector<Toleranced> sources;
    for (const DimensionField& field : dimensions)
        sources.push_back({field.name, false, field.member, common});
    // The name alone would not do, since a link may share it with a made dimension; play tells
    // them apart. The pointer leads into the vector and holds only until the next push_back, so
    // each loop uses it at once.
    const auto find = [](std::vector<Toleranced>& list, const std::string& name, bool play) -> Toleranced* {
        for (Toleranced& source : list)
            if (source.name == name && source.play == play) return &source;
        return nullptr;
    };
    // The common band is already on every dimension, so these replace it wherever --tolerance
    // stood on the command line. For a name given twice the last band stands.
    for (const std::string& text : options.tolerance_of) {
        const auto [name, band] = named_band("--tolerance-of", text);
        Toleranced* source = find(sources, name, false);
        if (!source)
            throw CommandError("--tolerance-of: '" + name + "' is not a made dimension of this design (one of " +
                               names_of(dimensions) + ")");
        source->band = band;
    }
    const double play = band_value("--pin-play", options.pin_play);
    for (const DimensionField& field : links)
        sources.push_back({field.name, true, field.member, play});
    for (const std::string& text : options.play_of) {
        const auto [name, band] = named_band("--play-of", text);
        Toleranced* source = find(sources, name, true);
        if (!source)
            throw CommandError("--play-of: '" + name + "' is not a pinned link of this design (one of " +
                               names_of(links) + ")");
        source->band = band;
    }
    return sources;
}

// The seed: decimal digits only, at most 2^64 - 1.
std::uint64_t seed_value(const std::string& text)
{
    // Digits only keeps out a sign, which strtoull would accept, turning -1 into
    // 18446744073709551615. That largest seed has 20 digits, hence the length limit, towards which
    // leading zeros count.
    const bool digits = !text.empty() && text.size() <= 20 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // strtoull sets errno on overflow but does not clear it on success, so an earlier error must
    // be wiped first. Twenty digits can still overflow, as 99999999999999999999 does.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = digits ? std::strtoull(text.c_str(), &end, 10) : 0;
    // digits is tested first because end is still null when strtoull was not called.
    if (!digits || errno != 0 || end != text.c_str() + text.size())
        throw CommandError("--seed: '" + text + "' is not a whole number from 0 to 18446744073709551615");
    return value;
}

}  // namespace

// Binds the options to choices, which must outlive the parsing, and leaves the ranges to the
// checks below. It returns the --tolerance option, which asks for the extra page when
// optional_value is set, so that the caller can refer to it.
CLI::Option* add_tolerance_options(CLI::App& command, ToleranceChoices& choices, bool optional_value)
{
    CLI::Option* tolerance =
        command.add_option("--tolerance", choices.tolerance,
                           optional_value ? "adds a page of the tolerance bands at the --cutoffs, each made dimension "
                                            "within +-T design units (default 1/1000 of the crank radius)"
                                          : "+- band of every made dimension, lap and pw included, in design units "
                                            "(default 1/1000 of the crank radius)");
    tolerance->type_name("T");
    // This lets --tolerance stand without a value; sources_of takes empty text as the default
    // band.
    if (optional_value) tolerance->expected(0, 1);
    command.add_option("--tolerance-of", choices.tolerance_of, "NAME=T: the band of one dimension (repeatable)")
        ->type_name("NAME=T");
    command.add_flag("--normal", choices.normal,
                     "a normal spread with the band as 3 sigma (default: evenly within the band)");
    command.add_option("--pin-play", choices.pin_play,
                       "diametral clearance of every pin, design units: each pinned link (cb af fg dg gh mh pn) "
                       "longer or shorter by up to it (default 0)")
        ->type_name("P");
    command.add_option("--play-of", choices.play_of, "LINK=P: the play of one pinned link (repeatable)")
        ->type_name("LINK=P");
    command.add_option("--samples", choices.samples,
                       formatted("Monte Carlo samples, each a whole solve (default %d, at most %d)",
                                 default_tolerance_samples, tolerance_samples_cap))
        ->type_name("N");
    command.add_option("--seed", choices.seed,
                       "seed of the samples; the same seed gives the same bands on any number of threads (default 1)")
        ->type_name("S");
    command.add_option("--threads", choices.threads, "threads for the samples (default 0: every core)")
        ->type_name("N");
    return tolerance;
}

// Covers only the two counts. Bands and names are checked in sources_of and the seed in
// seed_value, both when tolerance_request runs.
void check_tolerance_choices(const ToleranceChoices& choices)
{
    if (choices.samples < 1 || choices.samples > tolerance_samples_cap)
        throw CommandError(formatted("--samples: from 1 to %d, not %d", tolerance_samples_cap, choices.samples));
    if (choices.threads > 1024) throw CommandError("--threads: at most 1024 (0 for every core)");
}

// Turns the options as typed into a request for this design's record, throwing CommandError at the
// first bad one. The angles and targets are left for the caller to set, as run_tolerance does.
ToleranceRequest tolerance_request(const ToleranceChoices& choices, const locodata& record)
{
    // Repeating the check here covers a caller that did not make it beforehand.
    check_tolerance_choices(choices);
    ToleranceRequest request;
    request.sources = sources_of(choices, record);
    request.spread = choices.normal ? Spread::normal : Spread::uniform;
    request.samples = choices.samples;
    request.seed = seed_value(choices.seed);
    request.threads = choices.threads;
    return request;
}
