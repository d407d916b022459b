// The tolerance bands: the nominal design's figures at each notch, their derivatives by the
// sensitivity's differences, the linear worst case and the gear solved at its corners, the Monte
// Carlo samples (each a whole solve of a design drawn within the bands) and the shares of the
// variance; and the search for the tolerance that keeps the cut-off imbalance within a limit.
#include "assistant/tolerance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "analysis/analysis.h"
#include "assistant/dimensions.h"
#include "assistant/sensitivity.h"
#include "kinematics/failure.h"
#include "kinematics/angles.h"
#include "platform/formatted.h"

const char* const tolerance_figure_names[tolerance_figure_count] = {
    "front_lead",   "front_port",   "front_cutoff", "front_release", "front_compression",
    "back_lead",    "back_port",    "back_cutoff",  "back_release",  "back_compression",
    "imbalance",    "front_angle",  "back_angle",   "mean_angle"};

std::string figure_words(std::size_t figure)
{
    static const char* const words[tolerance_figure_count] = {
        "the front lead",    "the front port opening",   "the front cut-off",
        "the front release", "the front compression",    "the back lead",
        "the back port opening", "the back cut-off",     "the back release",
        "the back compression",  "the cut-off imbalance", "the slide angle of the front cut-off",
        "the slide angle of the back cut-off", "the slide angle of the mean cut-off"};
    return figure < tolerance_figure_count ? words[figure] : "";
}

std::string Toleranced::words() const { return play ? "the play at " + name : name; }

std::string Notch::words() const
{
    if (target) return formatted("%g %% %s", *target, gear_name(gear));
    return formatted("slide angle %.3f", slide_angle);
}

std::vector<DimensionField> toleranced_dimensions(const locodata& design)
{
    std::vector<DimensionField> fields;
    for (const DimensionField& field : dimension_fields) {
        if (field.member == &locodata::pw || solver_dimension(design, field.name)) fields.push_back(field);
    }
    return fields;
}

std::vector<DimensionField> pinned_links(const locodata& design)
{
    std::vector<DimensionField> links;
    for (const char* name : {"cb", "af", "fg", "dg", "gh", "mh", "pn"})
        if (const DimensionField* field = solver_dimension(design, name)) links.push_back(*field);
    return links;
}

// ---- Random numbers -------------------------------------------------------------------------

namespace {

std::uint64_t mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

SampleStream::SampleStream(std::uint64_t seed, std::uint64_t index) : state_(mix(mix(seed) ^ index)) {}

std::uint64_t SampleStream::next()
{
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SampleStream::uniform() { return static_cast<double>(next() >> 11) * 0x1p-52 - 1; }

double SampleStream::normal()
{
    // Box and Muller: u in (0, 1], v in [0, 1).
    const double u = static_cast<double>((next() >> 11) + 1) * 0x1p-53;
    const double v = static_cast<double>(next() >> 11) * 0x1p-53;
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * pi * v);
}

// ---- Threads --------------------------------------------------------------------------------

void on_threads(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work)
{
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr first_error;
    std::mutex error_lock;
    const auto worker = [&] {
        // The failure switch is per thread: each worker turns its own solves' failures into values.
        const FailuresAsValues values;
        try {
            for (std::size_t i = next++; i < count && !stop; i = next++)
                work(i);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(error_lock);
            if (!first_error) first_error = std::current_exception();
            stop = true;
        }
    };
    if (threads == 1) {
        worker();
    } else {
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(worker);
        for (std::thread& thread : pool)
            thread.join();
    }
    if (first_error) std::rethrow_exception(first_error);
}

// ---- Figures of one design ------------------------------------------------------------------

namespace {

using Values = std::vector<std::optional<double>>;   // by notch, then figure

struct Evaluation {
    bool assembled = true;
    std::string failure;   // why not, with the notch
    Values values;
};

// A figure that is not a finite number (a design far outside any working range can give one) is
// taken as not found, so that it never enters a band or a sort.
std::optional<double> finite(std::optional<double> value)
{
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

void put_events(const SlideAngleResult& r, std::optional<double>* figure)
{
    const auto end = [](const EndFigures& e, std::optional<double>* f) {
        f[0] = finite(e.steam.lead);
        if (e.steam.port_found) f[1] = finite(e.steam.port);
        if (e.steam.cut_found) f[2] = finite(e.steam.cut);
        f[3] = finite(e.exhaust.release);
        f[4] = finite(e.exhaust.compression);
    };
    end(r.front, figure);
    end(r.back, figure + 5);
    if (figure[2] && figure[7]) figure[imbalance_figure] = finite(*figure[2] - *figure[7]);
}

void put_angles(const CutoffRow& row, std::optional<double>* figure)
{
    figure[first_angle_figure] = finite(row.front_angle);
    figure[first_angle_figure + 1] = finite(row.back_angle);
    figure[first_angle_figure + 2] = finite(row.mean_angle);
}

// The cut-off searches of the notches' targets and gears.
struct Searches {
    std::vector<double> targets;
    std::vector<Gear> gears;
};

Searches searches_of(const std::vector<Notch>& notches)
{
    Searches s;
    for (const Notch& notch : notches) {
        if (!notch.target) continue;
        if (std::find(s.targets.begin(), s.targets.end(), *notch.target) == s.targets.end())
            s.targets.push_back(*notch.target);
        if (std::find(s.gears.begin(), s.gears.end(), notch.gear) == s.gears.end()) s.gears.push_back(notch.gear);
    }
    // Forward first, as the cut-off solve orders its rows.
    std::sort(s.gears.begin(), s.gears.end(), [](Gear a, Gear b) { return a == Gear::forward && b != Gear::forward; });
    return s;
}

const CutoffRow* row_for(const std::vector<CutoffRow>& rows, const Notch& notch)
{
    for (const CutoffRow& row : rows)
        if (row.target == *notch.target && row.gear == notch.gear) return &row;
    return nullptr;
}

// Every figure of every notch of `record`; the cut-off searches only with `angles`. The searches
// may start from `brackets` (a copy of the nominal design's, so that no sample depends on another).
Evaluation evaluate(const locodata& record, const std::vector<Notch>& notches, bool angles,
                    const CutoffBrackets* brackets)
{
    Evaluation e;
    e.values.assign(notches.size() * tolerance_figure_count, std::nullopt);
    const Design design(record);
    for (std::size_t n = 0; n < notches.size(); ++n) {
        const SlideAngleResult r = analyse_slide_angle(design, notches[n].slide_angle);
        if (r.failure) {
            if (e.assembled) e.failure = r.failure->text() + " at " + notches[n].words();
            e.assembled = false;
            continue;
        }
        put_events(r, &e.values[n * tolerance_figure_count]);
    }
    if (!angles || !e.assembled) return e;
    const Searches s = searches_of(notches);
    if (s.targets.empty()) return e;
    CutoffBrackets start;
    if (brackets) start = *brackets;
    const std::vector<CutoffRow> rows = solve_cutoffs(design, s.targets, assistant_search_limit, s.gears,
                                                      CutoffSearch::all, brackets ? &start : nullptr);
    for (std::size_t n = 0; n < notches.size(); ++n)
        if (notches[n].target)
            if (const CutoffRow* row = row_for(rows, notches[n])) put_angles(*row, &e.values[n * tolerance_figure_count]);
    return e;
}

// One figure of one notch alone: the events of that notch, or the one cut-off search.
struct OneFigure {
    bool assembled = true;
    std::string failure;
    std::optional<double> value;
};

OneFigure evaluate_one(const locodata& record, const Notch& notch, std::size_t figure)
{
    OneFigure one;
    const Design design(record);
    std::optional<double> figures[tolerance_figure_count];
    const SlideAngleResult r = analyse_slide_angle(design, notch.slide_angle);
    if (r.failure) {
        one.assembled = false;
        one.failure = r.failure->text();
        return one;
    }
    if (figure < first_angle_figure) {
        put_events(r, figures);
    } else {
        const std::vector<CutoffRow> rows =
            solve_cutoffs(design, {*notch.target}, assistant_search_limit, {notch.gear}, CutoffSearch::all);
        if (!rows.empty()) put_angles(rows.front(), figures);
    }
    one.value = figures[figure];
    return one;
}

// The record with each source moved by its share of `moves` (one per source, design units).
locodata moved(const locodata& nominal, const std::vector<Toleranced>& sources, const std::vector<double>& moves)
{
    locodata record = nominal;
    for (std::size_t s = 0; s < sources.size(); ++s)
        if (moves[s] != 0) record.*sources[s].member += moves[s];
    return record;
}

double percentile(const std::vector<double>& sorted, double p)
{
    const double h = (static_cast<double>(sorted.size()) - 1) * p;
    const auto low = static_cast<std::size_t>(std::floor(h));
    if (low + 1 >= sorted.size()) return sorted.back();
    return sorted[low] + (h - static_cast<double>(low)) * (sorted[low + 1] - sorted[low]);
}

// The variance of a source per unit derivative squared: band^2 / 3 for an even spread, (band / 3)^2
// for a normal one with the band as 3 sigma.
double unit_variance(const Toleranced& source, Spread spread)
{
    if (source.play || spread == Spread::uniform) return source.band * source.band / 3;
    return (source.band / 3) * (source.band / 3);
}

// The draw of every source for sample `index`: each source's unit number times its band.
std::vector<double> draw(const std::vector<Toleranced>& sources, Spread spread, std::uint64_t seed, std::size_t index)
{
    SampleStream stream(seed, index);
    std::vector<double> moves(sources.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const double unit = (sources[s].play || spread == Spread::uniform) ? stream.uniform() : stream.normal() / 3;
        moves[s] = unit * sources[s].band;
    }
    return moves;
}

// The derivatives of every figure by one dimension, as sensitivity takes them: central differences
// with its step, one-sided where a step fails or misses the figure, none where both do.
Values derivatives_by(const locodata& nominal, double locodata::*member, const Values& centre,
                      const std::function<Values(const locodata&)>& figures_of)
{
    const double value = nominal.*member, step = sensitivity_step(value);
    locodata up = nominal, down = nominal;
    up.*member = value + step;
    down.*member = value - step;
    const Values plus = figures_of(up), minus = figures_of(down);
    Values change(centre.size());
    for (std::size_t i = 0; i < centre.size(); ++i) {
        const std::optional<double> p = plus[i], m = minus[i], c = centre[i];
        if (p && m)
            change[i] = (*p - *m) / (2 * step);
        else if (p && c)
            change[i] = (*p - *c) / step;
        else if (m && c)
            change[i] = (*c - *m) / step;
        change[i] = finite(change[i]);
    }
    return change;
}

}  // namespace

// ---- The bands ------------------------------------------------------------------------------

ToleranceResult tolerance_bands(const Design& design, const ToleranceRequest& request)
{
    const FailuresAsValues values;
    const locodata& nominal = design.record();
    ToleranceResult result;
    result.sources = request.sources;
    result.samples = request.samples;

    // The notches: the given slide angles, or the targets' mean-cut-off angles as cutoff finds them.
    CutoffBrackets brackets;
    if (!request.angles.empty()) {
        for (double w : request.angles)
            result.notches.push_back({std::nullopt, design.runs_forwards(w) ? Gear::forward : Gear::backward, w});
    } else if (!request.targets.empty()) {
        for (const CutoffRow& row : solve_cutoffs(design, request.targets, assistant_search_limit,
                                                  {Gear::forward, Gear::backward}, CutoffSearch::all, &brackets)) {
            if (row.mean_angle)
                result.notches.push_back({row.target, row.gear, *row.mean_angle});
            else
                result.missing_notches.push_back(formatted("%g %% %s: no slide angle (%s)", row.target,
                                                           gear_name(row.gear), row.note.c_str()));
        }
    }
    const bool angles = request.angles.empty();
    Evaluation centre = evaluate(nominal, result.notches, angles, nullptr);
    if (!centre.assembled) {
        // A notch at which the nominal design itself fails has no figures: it is left out.
        std::vector<Notch> kept;
        for (std::size_t n = 0; n < result.notches.size(); ++n) {
            if (centre.values[n * tolerance_figure_count + 0])
                kept.push_back(result.notches[n]);
            else
                result.missing_notches.push_back(result.notches[n].words() + ": the gear cannot be assembled");
        }
        result.notches = kept;
        centre = evaluate(nominal, result.notches, angles, nullptr);
    }
    const std::vector<Notch>& notches = result.notches;
    const std::vector<Toleranced>& sources = request.sources;
    const std::size_t slots = notches.size() * tolerance_figure_count;

    // The derivatives of every figure by each dimension a source with a band moves.
    const auto figures_of = [&](const locodata& record) { return evaluate(record, notches, angles, nullptr).values; };
    std::vector<double locodata::*> members;
    for (const Toleranced& source : sources)
        if (source.band > 0 && std::find(members.begin(), members.end(), source.member) == members.end())
            members.push_back(source.member);
    std::vector<Values> by_member(members.size());
    on_threads(members.size(), request.threads,
               [&](std::size_t m) { by_member[m] = derivatives_by(nominal, members[m], centre.values, figures_of); });
    const auto change_of = [&](std::size_t source, std::size_t slot) -> std::optional<double> {
        if (!(sources[source].band > 0)) return std::nullopt;
        const std::size_t m =
            static_cast<std::size_t>(std::find(members.begin(), members.end(), sources[source].member) - members.begin());
        return by_member[m][slot];
    };

    // The bands of the figures found nominally, with the linear estimate and its corners.
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (!centre.values[slot]) continue;
        ToleranceBand band;
        band.notch = slot / tolerance_figure_count;
        band.figure = slot % tolerance_figure_count;
        band.nominal = *centre.values[slot];
        band.change.resize(sources.size());
        double half = 0, variance = 0;
        bool linear = true;
        std::vector<double> variances(sources.size(), 0);
        for (std::size_t s = 0; s < sources.size(); ++s) {
            band.change[s] = change_of(s, slot);
            if (!(sources[s].band > 0)) continue;
            if (!band.change[s]) {
                linear = false;
                continue;
            }
            half += std::fabs(*band.change[s]) * sources[s].band;
            variances[s] = *band.change[s] * *band.change[s] * unit_variance(sources[s], request.spread);
            variance += variances[s];
        }
        if (linear && !(std::isfinite(half) && std::isfinite(variance))) {
            linear = false;
            band.note = "the linear estimate overflows: the bands are beyond any working range";
        }
        if (linear) {
            band.linear_low = band.nominal - half;
            band.linear_high = band.nominal + half;
            if (variance > 0) {
                for (std::size_t s = 0; s < sources.size(); ++s)
                    if (variances[s] > 0) band.contributions.push_back({s, 100 * variances[s] / variance});
                std::stable_sort(band.contributions.begin(), band.contributions.end(),
                                 [](const Contribution& a, const Contribution& b) { return a.share > b.share; });
            }
        } else if (band.note.empty()) {
            band.note = "no derivative for a dimension: the gear fails or the figure is not found at both of its steps";
        }
        result.bands.push_back(band);
    }

    // The corners each linear estimate names, solved: every source at the end of its band that
    // lowers (raises) the figure.
    std::vector<OneFigure> low_solved(result.bands.size()), high_solved(result.bands.size());
    const auto corner_moves = [&](const ToleranceBand& band, double sense) {
        std::vector<double> moves(sources.size(), 0);
        for (std::size_t s = 0; s < sources.size(); ++s)
            if (band.change[s] && *band.change[s] != 0)
                moves[s] = sense * (*band.change[s] > 0 ? 1 : -1) * sources[s].band;
        return moves;
    };
    on_threads(2 * result.bands.size(), request.threads, [&](std::size_t i) {
        const ToleranceBand& band = result.bands[i / 2];
        if (!band.linear_low) return;
        const locodata corner = moved(nominal, sources, corner_moves(band, i % 2 ? 1 : -1));
        (i % 2 ? high_solved : low_solved)[i / 2] = evaluate_one(corner, notches[band.notch], band.figure);
    });

    // The samples, each a whole solve, drawn from (seed, index) so that any thread gives the same.
    // Their cut-off searches start from the nominal design's brackets where they search the same
    // targets in the same gears as the nominal solve did.
    const Searches searched = searches_of(notches);
    const bool same_searches = searched.targets == request.targets &&
        searched.gears == std::vector<Gear>{Gear::forward, Gear::backward};
    const auto samples = static_cast<std::size_t>(std::max(request.samples, 0));
    std::vector<Evaluation> drawn(samples);
    on_threads(samples, request.threads, [&](std::size_t i) {
        drawn[i] = evaluate(moved(nominal, sources, draw(sources, request.spread, request.seed, i)), notches, angles,
                            same_searches ? &brackets : nullptr);
        if (!drawn[i].assembled) drawn[i].values.clear();
    });
    for (const Evaluation& e : drawn)
        if (!e.assembled) {
            if (result.samples_failed == 0) result.first_failure = e.failure;
            ++result.samples_failed;
        }

    for (std::size_t b = 0; b < result.bands.size(); ++b) {
        ToleranceBand& band = result.bands[b];
        const std::size_t slot = band.notch * tolerance_figure_count + band.figure;
        // The corners as the records' values of the dimensions they move.
        for (const auto& [corner, sense] : {std::pair{&band.corner_low, -1.0}, std::pair{&band.corner_high, 1.0}}) {
            if (!band.linear_low) break;
            const locodata record = moved(nominal, sources, corner_moves(band, sense));
            for (const DimensionField& field : dimension_fields)
                if (record.*field.member != nominal.*field.member) corner->push_back({field.name, record.*field.member});
        }
        const auto choose = [&](const OneFigure& solved, const std::optional<double>& linear,
                                std::optional<double>& kept, std::optional<double>& worst, const char* which) {
            if (!linear) return;
            worst = linear;
            if (!solved.assembled || !solved.value) {
                band.note += (band.note.empty() ? "" : "; ") +
                             formatted("at the %s corner %s", which,
                                       solved.assembled ? "the figure is not found"
                                                        : ("the gear cannot be assembled (" + solved.failure + ")").c_str());
                return;
            }
            kept = solved.value;
            const double linear_move = *linear - band.nominal, solved_move = *solved.value - band.nominal;
            if (std::fabs(solved_move - linear_move) > 0.1 * std::fabs(linear_move)) {
                worst = solved.value;
                band.note += (band.note.empty() ? "" : "; ") +
                             formatted("the %s corner solved moves it %.6g against the linear %.6g, more than 10 %% "
                                       "apart (not linear over the band): the solved figure is given",
                                       which, solved_move, linear_move);
            }
        };
        choose(low_solved[b], band.linear_low, band.solved_low, band.worst_low, "low");
        choose(high_solved[b], band.linear_high, band.solved_high, band.worst_high, "high");

        std::vector<double> found;
        found.reserve(samples);
        for (const Evaluation& e : drawn)
            if (e.assembled && e.values[slot]) found.push_back(*e.values[slot]);
        band.samples_found = static_cast<int>(found.size());
        if (!found.empty()) {
            std::sort(found.begin(), found.end());
            band.p2_5 = percentile(found, 0.025);
            band.p97_5 = percentile(found, 0.975);
        }
        const int assembled = request.samples - result.samples_failed;
        if (band.samples_found < assembled)
            band.note += std::string(band.note.empty() ? "" : "; ") +
                         "found in " + grouped(band.samples_found) + " of the " + grouped(assembled) + " samples assembled";
    }
    return result;
}

std::string largest_contributions(const ToleranceResult& result, const ToleranceBand& band)
{
    if (band.contributions.empty()) return "";
    const std::size_t named = std::min<std::size_t>(3, band.contributions.size());
    std::string names;
    double share = 0;
    for (std::size_t i = 0; i < named; ++i) {
        const char* joint = i == 0 ? "" : (i + 1 == named ? " and " : ", ");
        names += joint + result.sources[band.contributions[i].source].words();
        share += band.contributions[i].share;
    }
    return formatted("%s %s %.0f %% of the spread of %s at %s", names.c_str(), named == 1 ? "takes" : "take", share,
                     figure_words(band.figure).c_str(), result.notches[band.notch].words().c_str());
}

// ---- The tolerance for an imbalance ---------------------------------------------------------

namespace {

// The share of `samples` samples (per cent) whose cut-off imbalance at every target's notch is
// within `limit`, the dimensions' bands as `bands` (one per source; plays as given).
double share_within(const locodata& nominal, const std::vector<Notch>& notches, const std::vector<Toleranced>& sources,
                    Spread spread, const ToleranceRequest& request, double limit)
{
    const auto samples = static_cast<std::size_t>(std::max(request.samples, 0));
    std::vector<char> within(samples, 0);
    on_threads(samples, request.threads, [&](std::size_t i) {
        const Evaluation e = evaluate(moved(nominal, sources, draw(sources, spread, request.seed, i)), notches, false,
                                      nullptr);
        if (!e.assembled) return;
        for (std::size_t n = 0; n < notches.size(); ++n) {
            const std::optional<double>& imbalance = e.values[n * tolerance_figure_count + imbalance_figure];
            if (!imbalance || !(std::fabs(*imbalance) <= limit)) return;
        }
        within[i] = 1;
    });
    if (samples == 0) return 0;
    return 100.0 * static_cast<double>(std::count(within.begin(), within.end(), 1)) / static_cast<double>(samples);
}

inline constexpr double pass_mark = 95;   // per cent of the samples

// The largest factor k (within a relative 1e-3) at which the sources with `base` bands scaled by k
// keep the share within the mark, searched from `guess`; none when even k = 0 does not. Gives the
// share at the factor found in `pass`.
std::optional<double> largest_factor(const std::function<double(double)>& share_at, double guess, double most,
                                     double& pass)
{
    pass = share_at(0);
    if (pass < pass_mark) return std::nullopt;
    double low = 0, high = std::min(std::max(guess, most * 1e-6), most);
    double at_high = share_at(high);
    while (at_high >= pass_mark && high < most) {
        low = high;
        pass = at_high;
        high = std::min(2 * high, most);
        at_high = share_at(high);
    }
    if (at_high >= pass_mark) {
        pass = at_high;
        return high;
    }
    while (high - low > 1e-3 * high) {
        const double middle = (low + high) / 2;
        const double at_middle = share_at(middle);
        if (at_middle >= pass_mark) {
            low = middle;
            pass = at_middle;
        } else {
            high = middle;
        }
    }
    if (low == 0) pass = share_at(0);
    return low;
}

}  // namespace

ImbalanceAllocation allocate_for_imbalance(const Design& design, const ToleranceRequest& request,
                                           const ToleranceResult& bands, double limit)
{
    const FailuresAsValues values;
    const locodata& nominal = design.record();
    ImbalanceAllocation answer;
    answer.limit = limit;
    std::vector<Notch> notches;
    for (const Notch& notch : bands.notches)
        if (notch.target) notches.push_back(notch);
    if (notches.empty()) {
        answer.note = "no target's notch to keep the imbalance at";
        return answer;
    }

    // The dimensions' sources at a unit band, the plays as given.
    std::vector<Toleranced> sources;
    std::vector<std::size_t> dimensions;
    for (const DimensionField& field : toleranced_dimensions(nominal)) {
        dimensions.push_back(sources.size());
        sources.push_back({field.name, false, field.member, 1});
    }
    for (const Toleranced& source : request.sources)
        if (source.play && source.band > 0) sources.push_back(source);

    // The derivatives of each notch's imbalance by each dimension, for the first guess and the shares.
    const auto imbalances_of = [&](const locodata& record) {
        const Evaluation e = evaluate(record, notches, false, nullptr);
        Values v;
        for (std::size_t n = 0; n < notches.size(); ++n) v.push_back(e.values[n * tolerance_figure_count + imbalance_figure]);
        return v;
    };
    const Values centre = imbalances_of(nominal);
    std::vector<Values> change(dimensions.size());
    on_threads(dimensions.size(), request.threads, [&](std::size_t d) {
        change[d] = derivatives_by(nominal, sources[dimensions[d]].member, centre, imbalances_of);
    });
    std::vector<double> squares(dimensions.size(), 0);   // by dimension, summed over the notches
    std::optional<double> guess;
    for (std::size_t n = 0; n < notches.size(); ++n) {
        double sum = 0;
        for (std::size_t d = 0; d < dimensions.size(); ++d)
            if (change[d][n]) {
                squares[d] += *change[d][n] * *change[d][n];
                sum += *change[d][n] * *change[d][n];
            }
        if (!centre[n] || sum == 0) continue;
        const double sigma_per_unit = std::sqrt(sum * (request.spread == Spread::uniform ? 1.0 / 3 : 1.0 / 9));
        const double room = limit - std::fabs(*centre[n]);
        if (room > 0) guess = std::min(guess.value_or(room), room / (1.96 * sigma_per_unit));
    }

    const double most = 0.1 * std::fabs(nominal.ab);   // a tenth of the crank radius: past any real fit
    const auto share_with = [&](const std::vector<double>& base) {
        return [&, base](double factor) {
            std::vector<Toleranced> scaled = sources;
            for (std::size_t d = 0; d < dimensions.size(); ++d)
                scaled[dimensions[d]].band = factor * base[d];
            return share_within(nominal, notches, scaled, request.spread, request, limit);
        };
    };
    answer.common = largest_factor(share_with(std::vector<double>(dimensions.size(), 1)), guess.value_or(most * 1e-3),
                                   most, answer.common_pass);
    if (!answer.common) {
        answer.note = formatted("even exact dimensions keep only %.1f %% of the samples within %g %%", answer.common_pass,
                                limit);
        return answer;
    }
    if (*answer.common >= most) answer.note = "the imbalance stays within the limit up to a tenth of the crank radius";

    // Each dimension a band that gives it an equal share of the variance: inversely as its
    // derivatives' root sum of squares, at most allocation_cap times that of a dimension of average
    // share, and scaled together to meet the mark.
    double mean_square = 0;
    int moving = 0;
    for (double s : squares)
        if (s > 0) {
            mean_square += s;
            ++moving;
        }
    if (moving == 0) return answer;
    mean_square /= moving;
    std::vector<double> base(dimensions.size());
    for (std::size_t d = 0; d < dimensions.size(); ++d)
        base[d] = squares[d] > 0 ? std::min(std::sqrt(mean_square / squares[d]), allocation_cap) : allocation_cap;
    double widest = 0;
    for (double b : base) widest = std::max(widest, b);
    const std::optional<double> factor =
        largest_factor(share_with(base), *answer.common, most / widest, answer.allocated_pass);
    if (!factor) return answer;
    for (std::size_t d = 0; d < dimensions.size(); ++d)
        answer.allocated.push_back({sources[dimensions[d]].name, *factor * base[d]});
    return answer;
}
