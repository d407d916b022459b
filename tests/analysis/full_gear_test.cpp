// Full gear: the solved 75 % mean cut-off angle of each gear, or where 75 % is not reached the
// largest angle within the search limit at which the gear works; and the default slide angles
// that run between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/full_gear.h"
#include "locodata/records.h"
#include "support/program.h"

namespace {

locodata fixture_design(const std::string& title)
{
    const auto records =
        scan_records(read_text_file(std::string(ZOVK_TEST_DATA) + "/analysis_designs"), static_cast<std::size_t>(-1))
            .records;
    for (const locodata& record : records)
        if (stored_title(record) == title) return record;
    ADD_FAILURE() << "no design " << title;
    return {};
}

}  // namespace

TEST(FullGear, IsTheSolvedSeventyFivePerCentAngleOfEachGear)
{
    const Design design(fixture_design("Lynton_&_Barnstaple"));
    const FullGear gear = full_gear(design);
    const std::vector<CutoffRow> rows = measured_cutoff_angles(design);
    EXPECT_TRUE(gear.forward_reached && gear.backward_reached);
    EXPECT_EQ(gear.forward, *rows[0].mean_angle);
    EXPECT_EQ(gear.backward, *rows[1].mean_angle);
    EXPECT_FALSE(gear.beyond(gear.forward));
    EXPECT_TRUE(gear.beyond(std::nextafter(gear.forward, 90.0)));
    EXPECT_TRUE(gear.beyond(std::nextafter(gear.backward, -90.0)));
    // Mid gear first, then rising: full backward, the multiples of 5 strictly between, full forward.
    const std::vector<double> angles = full_gear_angles(design, gear);
    const std::vector<double> expected = {*design.mid_gear(), gear.backward, -5, 0, 5, 10, gear.forward};
    EXPECT_EQ(angles, expected);
}

// Where 75 % is not reached: the last angle at which the gear works, found to 1e-6 degree where the
// gear fails within the limit, and the limit itself where it works all the way.
TEST(FullGear, WhereSeventyFivePerCentIsNotReachedIsTheLastAngleTheGearWorks)
{
    locodata wide = fixture_design("FailsPast25");
    wide.lap = 1.5;   // backward gear never reaches 75 % before the lever loses the slide arc
    const Design design(wide);
    const FullGear gear = full_gear(design);
    EXPECT_FALSE(gear.backward_reached);
    EXPECT_TRUE(analyse_slide_angle(design, gear.backward).ok());
    EXPECT_FALSE(analyse_slide_angle(design, gear.backward - 2 * cutoff_tolerance).ok());
    EXPECT_GT(gear.backward, design.w_mid() - measured_cutoff_limit);

    locodata short_crank = fixture_design("Lynton_&_Barnstaple");
    short_crank.ab = 2;   // the ports hardly open: no 75 % anywhere, and the gear works throughout
    const Design shut(short_crank);
    const FullGear limit = full_gear(shut);
    EXPECT_FALSE(limit.forward_reached || limit.backward_reached);
    EXPECT_EQ(limit.forward, shut.w_mid() + measured_cutoff_limit);
    EXPECT_EQ(limit.backward, shut.w_mid() - measured_cutoff_limit);

    // A gear that fails at mid gear itself has its full gear there: one default row.
    locodata closes = fixture_design("Closes_not");
    const Design none(closes);
    EXPECT_EQ(full_gear_angles(none).size(), 1u);
}
