// A straight slide is the limit of a curved one as its radius grows: every figure of a slide angle
// on a design made straight equals that of the same design curved to a radius of 1e7 design units,
// to 1e-4 of the figure (1e-6 design units where a figure is near zero). The example designs and
// the test fixtures' designs, each made straight, from -25 to 25 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "locodata/records.h"
#include "support/program.h"

namespace {

std::vector<locodata> designs_of(const std::string& path)
{
    return scan_records(read_text_file(path), static_cast<std::size_t>(-1)).records;
}

// The figures of one slide angle, in a fixed order; none where the analysis found none.
std::vector<std::optional<double>> figures_of(const SlideAngleResult& result)
{
    std::vector<std::optional<double>> figures;
    for (const EndFigures* end : {&result.front, &result.back}) {
        figures.push_back(end->steam.lead);
        figures.push_back(end->steam.port_found ? std::optional(end->steam.port) : std::nullopt);
        figures.push_back(end->steam.cut_found ? std::optional(end->steam.cut) : std::nullopt);
        figures.push_back(end->exhaust.release);
        figures.push_back(end->exhaust.compression);
    }
    figures.push_back(result.maxdie);
    return figures;
}

const char* const figure_names[] = {"front lead",    "front port", "front cut-off", "front release",
                                    "front compression", "back lead", "back port", "back cut-off",
                                    "back release", "back compression", "max die"};

SlideAngleResult analysed(const locodata& record, double w) { return analyse_slide_angle(Design(record), w); }

TEST(StraightSlide, EqualsTheCurvedSlideOfAVeryLargeRadius)
{
    std::vector<locodata> designs = designs_of(std::string(ZOVK_TEST_DATA) + "/../../examples/zovkdat");
    ASSERT_EQ(designs.size(), 4u);
    for (const locodata& fixture : designs_of(std::string(ZOVK_TEST_DATA) + "/analysis_designs")) {
        const std::string title = fixture.name;
        if (title == "Quarter_scale" || title == "FailsPast25" || title == "Straight_slide")
            designs.push_back(fixture);
    }
    ASSERT_EQ(designs.size(), 7u);

    int rows_compared = 0;
    for (const locodata& design : designs) {
        locodata straight = design, curved = design;
        straight.slide = 1;
        curved.slide = -1;
        curved.rs = 1e7;
        for (int w = -25; w <= 25; w += 5) {
            SCOPED_TRACE(testing::Message() << design.name << " at slide angle " << w);
            const SlideAngleResult line = analysed(straight, w), arc = analysed(curved, w);
            ASSERT_EQ(line.ok(), arc.ok()) << (line.ok() ? arc.failure->text() : line.failure->text());
            if (!line.ok()) {
                EXPECT_EQ(line.failure->crank, arc.failure->crank);
                continue;
            }
            ++rows_compared;
            const auto on_line = figures_of(line), on_arc = figures_of(arc);
            for (std::size_t i = 0; i < on_line.size(); ++i) {
                ASSERT_EQ(on_line[i].has_value(), on_arc[i].has_value()) << figure_names[i];
                if (!on_line[i]) continue;
                EXPECT_NEAR(*on_line[i], *on_arc[i], std::fmax(1e-4 * std::fabs(*on_arc[i]), 1e-6))
                    << figure_names[i];
            }
        }
    }
    // Most rows are whole gears, not failures that compare trivially.
    EXPECT_GT(rows_compared, 60);
}

// The slide radius does not enter a straight slide's figures, not even a radius of 0, on which a
// curved slide cannot be solved.
TEST(StraightSlide, ItsRadiusIsNotRead)
{
    locodata design = default_design();
    design.slide = 1;
    const auto figures = figures_of(analysed(design, 15));
    for (double rs : {40.0, 10.0, 0.0, -40.0}) {
        design.rs = rs;
        const SlideAngleResult result = analysed(design, 15);
        ASSERT_TRUE(result.ok()) << rs;
        EXPECT_EQ(figures_of(result), figures) << rs;
    }
    design.slide = -1;
    design.rs = 0;
    EXPECT_FALSE(analysed(design, 15).ok());
}

}  // namespace
