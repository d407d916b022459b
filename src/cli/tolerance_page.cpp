// The tolerance page's contents from the bands: the ovals of up to four notches spread over the
// list, with the nominal revolution of each; the notching curve of each end in each gear; the
// shares of the imbalance's spread averaged over the notches; the lines in words and the table.
#include "cli/tolerance_page.h"

#include <algorithm>
#include <map>

#include "analysis/analysis.h"
#include "cli/analysis_tables.h"
#include "cli/report_sections.h"
#include "platform/formatted.h"

namespace {

ToleranceMark mark_of(const ToleranceBand& band)
{
    return {band.nominal, band.p2_5, band.p97_5, band.worst_low, band.worst_high};
}

const ToleranceBand* band_at(const ToleranceResult& result, std::size_t notch, std::size_t figure)
{
    for (const ToleranceBand& band : result.bands)
        if (band.notch == notch && band.figure == figure) return &band;
    return nullptr;
}

// A cut-off in per cent of the stroke as the piston's position from mid-stroke (front end from
// -ab, back end from +ab), the inverse of the events search's share.
double piston_at(double cut, bool back, double ab)
{
    const double share = back ? 100 - cut : cut;
    return ab * (2 * share / 100 - 1);
}

std::optional<double> piston_at(const std::optional<double>& cut, bool back, double ab)
{
    if (!cut) return std::nullopt;
    return piston_at(*cut, back, ab);
}

ToleranceMark piston_mark(const ToleranceBand& band, bool back, double ab)
{
    // The back end's share runs the other way along the stroke: its low cut-off is the larger x.
    ToleranceMark m{piston_at(band.nominal, back, ab), piston_at(band.p2_5, back, ab), piston_at(band.p97_5, back, ab),
                    piston_at(band.worst_low, back, ab), piston_at(band.worst_high, back, ab)};
    if (m.low && m.high && *m.low > *m.high) std::swap(m.low, m.high);
    return m;
}

}  // namespace

void check_tolerance_page(const std::string& path, double png_dpi, const LoadedDesign& loaded)
{
    check_page_target(path, png_dpi);
    check_not_designs_file(path, loaded);
}

ToleranceSection tolerance_section(const ToleranceResult& result, const Design& design)
{
    ToleranceSection section;
    const double ab = design.record().ab;
    const std::size_t count = result.notches.size();
    std::vector<std::size_t> drawn;
    for (std::size_t k = 0; k < std::min<std::size_t>(4, count); ++k) {
        const std::size_t n = count <= 4 ? k : (k * (count - 1) + 1) / 3;
        if (std::find(drawn.begin(), drawn.end(), n) == drawn.end()) drawn.push_back(n);
    }
    for (std::size_t n : drawn) {
        const SlideAngleResult r = analyse_slide_angle(design, result.notches[n].slide_angle);
        if (!r.ok()) continue;
        ToleranceOval oval;
        oval.curve.slide_angle = r.slide_angle;
        oval.curve.forwards = r.forwards;
        oval.curve.pistrav = r.revolution.pistrav;
        oval.curve.valtrav = r.revolution.valtrav;
        oval.curve.label = result.notches[n].words() + formatted(" (slide angle %.3f)", r.slide_angle);
        const EndFigures* ends[2] = {&r.front, &r.back};
        for (int end = 0; end < 2; ++end) {
            const int cut_index = ends[end]->steam.cut_index;
            if (cut_index >= 0) oval.cut_side[end] = r.revolution.valtrav[static_cast<std::size_t>(cut_index)] < 0 ? -1 : 1;
            const std::size_t dead = end == 0 ? 0 : 180;
            oval.lead_side[end] = r.revolution.valtrav[dead] < 0 ? -1 : 1;
            if (const ToleranceBand* cut = band_at(result, n, end == 0 ? 2 : 7)) oval.cut[end] = piston_mark(*cut, end == 1, ab);
            if (const ToleranceBand* lead = band_at(result, n, end == 0 ? 0 : 5)) oval.lead[end] = mark_of(*lead);
        }
        section.ovals.push_back(oval);
    }

    for (Gear gear : {Gear::forward, Gear::backward})
        for (int end = 0; end < 2; ++end) {
            ToleranceNotching line;
            line.label = formatted("%s, %s", end == 0 ? "front" : "back", gear_name(gear));
            line.colour = gear == Gear::forward ? 1 : 4;
            line.dashed = end == 1;
            for (std::size_t n = 0; n < count; ++n)
                if (result.notches[n].gear == gear)
                    if (const ToleranceBand* cut = band_at(result, n, end == 0 ? 2 : 7)) {
                        line.slide_angles.push_back(result.notches[n].slide_angle);
                        line.cutoffs.push_back(mark_of(*cut));
                    }
            if (!line.slide_angles.empty()) section.notching.push_back(line);
        }

    // Each source's share of the imbalance's spread, the mean over the notches that have one.
    std::map<std::size_t, double> sums;
    int spreading = 0;
    for (const ToleranceBand& band : result.bands) {
        if (band.figure != imbalance_figure || band.contributions.empty()) continue;
        ++spreading;
        for (const Contribution& c : band.contributions)
            sums[c.source] += c.share;
    }
    for (const auto& [source, sum] : sums)
        section.shares.push_back({result.sources[source].words(), sum / spreading});
    std::stable_sort(section.shares.begin(), section.shares.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    section.shares_caption =
        formatted("Shares of the spread of the cut-off imbalance, the mean over %d notch%s", spreading,
                  spreading == 1 ? "" : "es");

    section.lines.push_back(samples_line(result));
    for (const std::string& missing : result.missing_notches)
        section.lines.push_back(missing);
    for (const ToleranceBand& band : result.bands)
        if (band.figure == imbalance_figure)
            if (const std::string words = largest_contributions(result, band); !words.empty())
                section.lines.push_back(words);

    // The table of the cut-offs, the imbalance and the slide angles; `zovkcal tolerance` gives all.
    ToleranceResult cutoffs = result;
    cutoffs.bands.clear();
    for (const ToleranceBand& band : result.bands)
        if (band.figure == 2 || band.figure == 7 || band.figure >= imbalance_figure) cutoffs.bands.push_back(band);
    section.table = report_table("Tolerance bands of the cut-offs, the imbalance and the cut-offs' slide angles",
                                 tolerance_table(cutoffs));
    return section;
}

void write_tolerance_page(const ToleranceResult& result, const LoadedDesign& loaded, const std::string& path,
                          double png_dpi)
{
    ReportContent content = report_head(loaded);
    content.design_pages = false;
    content.kind = "Outside Joy valve gear: tolerance bands";
    content.tolerance = tolerance_section(result, Design(loaded.record));
    write_pages(content, path, png_dpi);
}
