// The ideal indicator diagram: the net work against cases worked by hand, its limits, the outline
// the drawing is made from against the figures, and the diagrams of the built-in design drawn from
// the very events the analysis gives.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/indicator.h"
#include "locodata/locodata.h"

namespace {

TEST(IdealDiagram, NetWorkAndPressuresWorkedByHand)
{
    struct Case {
        double c, r, k, e, p1, p0;
        double mep;   // worked to 40 digits from W = p1 c + p1 (e + c) ln((e + r)/(e + c)) + ...
    } cases[] = {
        // 174.7 x 0.25 = 43.675; 174.7 x 0.33 x ln(0.78/0.33) = 49.5919; 17.7 x 0.3 = 5.31;
        // -17.7 x 0.68 = -12.036; -17.7 x 0.40 x ln(0.40/0.08) = -11.3948: 75.1456.
        {0.25, 0.7, 0.68, 0.08, 174.7, 17.7, 75.14564272134416},
        {0.75, 0.92, 0.9, 0.08, 12.0, 1.2, 9.696681672084548},
        {0.1, 0.5, 0.45, 0.1, 1, 0.1, 0.2030553162350185},
        // No compression (k = 1): its term vanishes, and release at the end of the stroke.
        {0.5, 1, 1, 0.08, 100, 15, 71.05791656151242},
    };
    for (const Case& c : cases) {
        const IdealDiagram d = ideal_diagram(c.c, c.r, c.k, c.e, c.p1, c.p0);
        EXPECT_NEAR(d.mep, c.mep, 1e-12 * c.mep) << c.c;
        EXPECT_DOUBLE_EQ(d.expansion_ratio, (c.e + c.r) / (c.e + c.c));
        EXPECT_DOUBLE_EQ(d.release_pressure, c.p1 * (c.e + c.c) / (c.e + c.r));
        EXPECT_DOUBLE_EQ(d.compression_pressure, c.p0 * (c.e + 1 - c.k) / c.e);
    }
}

TEST(IdealDiagram, WithoutClearanceReleaseOrCompressionItIsTheTextbookFigure)
{
    // e -> 0, r = 1, k = 1: P1 c (1 + ln(1/c)) - P0.
    for (double c : {0.15, 0.25, 0.5, 0.75, 1.0}) {
        const double expected = 174.7 * c * (1 + std::log(1 / c)) - 17.7;
        EXPECT_NEAR(ideal_diagram(c, 1, 1, 1e-10, 174.7, 17.7).mep, expected, 1e-7 * expected) << c;
    }
}

TEST(IdealDiagram, TheOutlineEnclosesTheNetWork)
{
    // The area of the outline (shoelace, in pressure x share of the stroke) is the mean effective
    // pressure; the corners are the events.
    const double c = 0.3, r = 0.8, k = 0.75, e = 0.08, p1 = 174.7, p0 = 17.7;
    const std::vector<PvPoint> outline = diagram_outline(c, r, k, e, p1, p0, 4000);
    double area = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const PvPoint& a = outline[i];
        const PvPoint& b = outline[(i + 1) % outline.size()];
        area += a.stroke * b.pressure - b.stroke * a.pressure;
    }
    EXPECT_NEAR(-area / 2, ideal_diagram(c, r, k, e, p1, p0).mep, 1e-4);
    EXPECT_DOUBLE_EQ(outline.front().pressure, p1);
    EXPECT_DOUBLE_EQ(outline.back().stroke, 0);
    EXPECT_NEAR(outline.back().pressure, p0 * (e + 1 - k) / e, 1e-9);
}

SlideAngleResult analysed(const locodata& design, double w)
{
    return analyse_slide_angle(Design(design), w);
}

TEST(IndicatorRow, EachEndFromItsOwnEventsAndNoneForAPortThatNeverOpens)
{
    const SteamConditions steam{11.5, 174.7, 17.7, 0.08};
    const SlideAngleResult result = analysed(default_design(), 25);
    const IndicatorRow row = indicator_row(result, steam, 16, 33.5);
    double meps[2];
    int k = 0;
    for (const auto& [end, figures] : {std::pair{&row.front, &result.front}, std::pair{&row.back, &result.back}}) {
        ASSERT_TRUE(end->diagram.has_value()) << end->note;
        const double c = figures->steam.cut / 100, r = *figures->exhaust.release / 100,
                     comp = *figures->exhaust.compression / 100;
        EXPECT_EQ(end->diagram->mep, ideal_diagram(c, r, comp, 0.08, 174.7, 17.7).mep);
        EXPECT_NEAR(*end->work, end->diagram->mep * 3.141592653589793 * 11.5 * 11.5 / 4 * 16, 1e-9 * *end->work);
        meps[k++] = end->diagram->mep;
    }
    EXPECT_EQ(row.note, "");
    EXPECT_DOUBLE_EQ(*row.mean_mep, (meps[0] + meps[1]) / 2);
    EXPECT_NEAR(*row.tractive_effort, (meps[0] + meps[1]) / 2 * 11.5 * 11.5 * 16 / 33.5, 1e-9);
    EXPECT_FALSE(indicator_row(result, steam, 16, std::nullopt).tractive_effort.has_value());

    // A lap of 1 near mid gear: the valve never leaves the lap, neither port opens.
    locodata lapped = default_design();
    lapped.lap = 1;
    const IndicatorRow shut = indicator_row(analysed(lapped, 3.1), steam, 16, 33.5);
    EXPECT_FALSE(shut.front.diagram || shut.back.diagram || shut.mean_mep || shut.tractive_effort);
    EXPECT_FALSE(shut.front.cutoff.has_value());
    EXPECT_EQ(shut.note, "front port never opens; back port never opens");
}

}  // namespace
