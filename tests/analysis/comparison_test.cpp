// The comparison of two designs: the dimensions that differ, and the summary's words and figures
// following from the cut-off rows, the leads and the checks it is built from. That each side's
// figures are its design's own is shown through the subcommands (tests/cli/compare_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/imbalance.h"

namespace {

const std::vector<double> angles = {-25, -10, 0, 5, 10, 25};

locodata changed(std::initializer_list<std::pair<double locodata::*, double>> changes)
{
    locodata d = default_design();
    for (const auto& [member, value] : changes)
        d.*member = value;
    return d;
}

double printed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return std::strtod(text, nullptr);
}

// Every "... the cut-off imbalance at T1[-T2] % GEAR (X -> Y %)" clause: X and Y are the largest
// printed imbalances of A and B over those targets, every target of the run is one the report marks
// in A or B, and the verb says which way it went.
void expect_clauses_follow_the_rows(const Comparison& c)
{
    const std::string sentence = c.summary.substr(0, c.summary.size() - 1);  // without the full stop
    const std::string marker = " the cut-off imbalance at ";
    for (std::size_t at = sentence.find(marker); at != std::string::npos; at = sentence.find(marker, at + 1)) {
        const std::size_t verb_start = sentence.rfind(' ', at - 1) + 1;
        const std::string verb = sentence.substr(verb_start, at - verb_start);
        const std::string rest = sentence.substr(at + marker.size());
        SCOPED_TRACE(verb + marker + rest.substr(0, rest.find(')') + 1));
        double first = 0, last = 0, shown_a = 0, shown_b = 0;
        char gear[16] = {};
        if (std::sscanf(rest.c_str(), "%lf-%lf %% %15s (%lf -> %lf %%)", &first, &last, gear, &shown_a, &shown_b) !=
            5) {
            ASSERT_EQ(std::sscanf(rest.c_str(), "%lf %% %15s (%lf -> %lf %%)", &first, gear, &shown_a, &shown_b), 4);
            last = first;
        }
        double worst_a = 0, worst_b = 0;
        int rows = 0;
        for (std::size_t k = 0; k < c.a.cutoffs.size(); ++k) {
            const CutoffRow &a = c.a.cutoffs[k], &b = c.b.cutoffs[k];
            if (std::string(gear_name(a.gear)) != gear || a.target < first || a.target > last) continue;
            ++rows;
            ASSERT_TRUE(a.imbalance && b.imbalance);
            const double size_a = printed(std::fabs(*a.imbalance)), size_b = printed(std::fabs(*b.imbalance));
            EXPECT_GT(std::max(size_a, size_b), cutoff_imbalance_limit);
            EXPECT_EQ(verb == "raises", size_b > size_a);
            worst_a = std::max(worst_a, size_a);
            worst_b = std::max(worst_b, size_b);
        }
        EXPECT_GT(rows, 0);
        EXPECT_DOUBLE_EQ(shown_a, worst_a);
        EXPECT_DOUBLE_EQ(shown_b, worst_b);
        EXPECT_EQ(verb == "halves", worst_b <= worst_a / 2);
    }
}

struct Case {
    const char* name;
    locodata a, b;
    std::vector<std::string> says;  // parts of the summary
};

TEST(Comparison, TheSummarySaysWhatTheFiguresShow)
{
    const Case cases[] = {
        {"the same design",
         default_design(),
         default_design(),
         {"No differences: A and B have the same dimensions and the same figures."}},
        // (A crosshead arm of 40 would put d so near f that the anchor link reaches past dg's
        // circle all round: that design cannot be assembled.)
        {"a higher slide centre",
         default_design(),
         changed({{&locodata::at, 14}}),
         {"B finds no slide angle for a mean cut-off of 10-40 % forward and changes the leads by up to ",
          "B halves the cut-off imbalance at 40 % backward (3.4 -> 1.7 %)"}},
        {"a shorter lever",
         default_design(),
         changed({{&locodata::gh, 12}}),
         {"; B fails at slide angle -25.000 (", "; B fails the lever swing check;"}},
        {"back to a lever that passes",
         changed({{&locodata::gh, 12}}),
         default_design(),
         {"; B passes the lever swing check;"}},
        {"a slightly longer crosshead arm",
         default_design(),
         changed({{&locodata::cd, 21.26}}),
         {"B lowers the cut-off imbalance at 25-30 % backward (3.3 -> 3.2 %) and changes the leads by up to 11 %"}},
        {"an anchor link too short to close",
         default_design(),
         changed({{&locodata::fg, 18}}),
         {"B cannot be swept at any slide angle: link fg too short at crank 0 of the dead-centre pair;"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Comparison c = compare_designs(Design(test.a), Design(test.b), angles, default_cutoff_targets, 30);
        for (const std::string& part : test.says)
            EXPECT_NE(c.summary.find(part), std::string::npos) << c.summary;
        expect_clauses_follow_the_rows(c);
    }
}

TEST(Comparison, OnlyTheDimensionsThatDifferAreListedWithTheSlideKind)
{
    locodata b = changed({{&locodata::cd, 40}, {&locodata::lap, 0.55}});
    b.slide = 1;
    const Comparison c = compare_designs(Design(default_design()), Design(b), {10}, {50}, 30);
    ASSERT_EQ(c.dimensions.size(), 3u);
    EXPECT_EQ(c.dimensions[0].name, "slide");
    EXPECT_EQ(c.dimensions[0].a, -1);
    EXPECT_EQ(c.dimensions[0].b, 1);
    EXPECT_EQ(c.dimensions[1].name, "lap");
    EXPECT_EQ(c.dimensions[2].name, "cd");
    EXPECT_EQ(c.dimensions[2].b, 40);
}

}  // namespace
