// A design as one line of text: what the line holds, that every example design comes back from it
// as the data file holds it, and that a line from anywhere that is not exactly such is refused with
// its reason, nothing of it used. Lengths typed as fractions of an inch.
#include <gtest/gtest.h>

#include <string>

#include "locodata/design_text.h"
#include "locodata/records.h"
#include "support/program.h"

namespace {

TEST(DesignText, TheBuiltInDesignIsOneLineOfTheDataFilesFieldsAndTheSlideAngle)
{
    // The title's blanks are written as underscores, so a blank can only part two fields.
    // Dimensions carry six decimals and the closing slide angle three.
    EXPECT_EQ(design_text(default_design(), 25),
              "zovk1 Lynton_&_Barnstaple -1 8.000000 43.000000 21.937500 5.500000 0.500000 0.875000 12.000000 "
              "40.000000 12.687500 3.750000 16.437500 1.812500 0.000000 40.000000 21.250000 25.000");
    // An angle that rounds to zero must lose its minus sign. The offset comes from the line
    // written for 0, so a "-0.000" would make the tail one character longer and fail the
    // comparison.
    EXPECT_EQ(design_text(default_design(), -0.0001).substr(design_text(default_design(), 0).size() - 6), " 0.000");
}

// Every example design, at a slide angle with three decimals, reads back as the data file's record
// of it: the same text when written again.
TEST(DesignText, EveryExampleDesignReadsBackAsTheDataFileHoldsIt)
{
    const std::string text = read_text_file(ZOVK_EXAMPLE_DESIGNS);
    const RecordScan scan = scan_records(text, 99);
    // Without this stop, a scan that found no records would let the loop below pass with nothing
    // checked.
    ASSERT_EQ(scan.records.size(), 4u);
    for (const locodata& record : scan.records) {
        // -12.375 has just three decimals and is exact in binary, so the angle read back can be
        // compared for equality.
        const std::string line = design_text(record, -12.375);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // Blanks in front and a line ending of "\r\n" are taken, although a control character
        // inside the line is refused further down.
        const DesignTextRead read = read_design_text("  " + line + "\r\n");
        ASSERT_TRUE(read.ok) << read.refusal;
        EXPECT_EQ(format_record(read.record), format_record(record)) << line;
        EXPECT_EQ(read.slide_angle, -12.375);
    }
}

TEST(DesignText, ALineThatIsNotExactlyADesignTextIsRefusedWithItsReason)
{
    const std::string good = design_text(default_design(), 25);
    // Rebuilds the good line with one field replaced, counting from 0: 0 is the leading zovk1, 1
    // the title, 2 the slide kind, 3 to 17 the dimensions and 18 the slide angle.
    const auto with = [&good](std::size_t field, const std::string& value) {
        std::string line;
        std::size_t at = 0, k = 0;
        while (at <= good.size()) {
            // After the last field find gives npos, which min cuts to the line's size; the next
            // start is then size + 1 and the loop ends. For "a b" the starts are 0, 2 and 4.
            const std::size_t end = std::min(good.find(' ', at), good.size());
            line += (k ? " " : "") + (k == field ? value : good.substr(at, end - at));
            at = end + 1;
            ++k;
        }
        return line;
    };
    // Several lines break more than one rule, and the reason expected shows which check wins: two
    // designs joined by a line feed are refused for the control character and not for their field
    // count, and the line padded with 1000 blanks for its length although it has 20 fields.
    const struct {
        std::string line, refusal;
    } cases[] = {
        {with(3, "NaN"), "has ab not a decimal number"},
        {with(3, "nan"), "has ab not a decimal number"},
        {with(4, "inf"), "has cb not a decimal number"},
        {with(17, "1e308"), "has cd not a decimal number"},
        {with(17, "0x10"), "has cd not a decimal number"},
        {with(17, std::string(20, '9')), "has cd beyond 1000000 in size"},
        {with(16, "-1000000.5"), "has rs beyond 1000000 in size"},
        {with(1, std::string(500, 'T')), "has a title of 500 characters, at most 19"},
        {with(1, std::string(20, 'T')), "has a title of 20 characters, at most 19"},
        {with(1, "Evil\033]0;owned\007"), "holds a control character: it is one line of printable characters"},
        {good + "\n" + good, "holds a control character: it is one line of printable characters"},
        {with(5, "21.9375\t"), "holds a control character: it is one line of printable characters"},
        {with(0, "zovk2"), "begins with zovk1"},
        {"", "begins with zovk1"},
        {good + " 4", "has 19 fields (zovk1, the title, the slide kind, the 15 dimensions and the slide angle), not 20"},
        {good.substr(0, good.rfind(' ')), "has 19 fields (zovk1, the title, the slide kind, the 15 dimensions and the "
                                          "slide angle), not 18"},
        {with(2, "2"), "has a slide kind of 1 (straight) or -1 (curved) after the title"},
        {with(2, "-1.0"), "has a slide kind of 1 (straight) or -1 (curved) after the title"},
        {with(18, "90"), "ends with a slide angle in degrees between -90 and 90"},
        {with(18, "1e1"), "ends with a slide angle in degrees between -90 and 90"},
        {good + std::string(1000, ' ') + "x", "is " + std::to_string(good.size() + 1001) + " characters long, at most 1000"},
    };
    for (const auto& c : cases) {
        const DesignTextRead read = read_design_text(c.line);
        EXPECT_FALSE(read.ok) << c.line;
        // The table leaves out the opening words common to the refusals. Only 80 characters of the
        // line go into a failure message, as one case is over 1000 long.
        EXPECT_EQ(read.refusal, "the design text " + c.refusal) << c.line.substr(0, 80);
    }
    // Plain decimals of any length, and blanks between fields, are taken.
    const DesignTextRead loose = read_design_text(with(3, "8") + "   ");
    ASSERT_TRUE(loose.ok) << loose.refusal;
    // Field 3 is 8.000000 in the default design, so a plain "8" must give the same record.
    EXPECT_EQ(format_record(loose.record), format_record(default_design()));
    // A decimal may lack the digits on one side of its point.
    EXPECT_TRUE(read_design_text(with(17, ".5")).ok);
    EXPECT_TRUE(read_design_text(with(17, "-21.")).ok);
}

TEST(DesignText, LengthsAreDecimalsOrFractionsOfAnInch)
{
    // The sign covers the whole mixed number: "-1 1/2" is -(1 + 1/2) = -1.5, not -0.5. The values
    // are exact in binary, so they are compared for equality.
    const struct {
        const char* text;
        double value;
    } taken[] = {{"0.125", 0.125}, {".125", 0.125}, {"-2", -2},        {"3/16", 0.1875}, {"1 1/2", 1.5},
                 {" 1  1/2 ", 1.5}, {"-1 1/2", -1.5}, {"+5/8", 0.625}, {"12/4", 3},      {"40 1/2", 40.5}};
    for (const auto& c : taken) {
        double value = 0;
        EXPECT_TRUE(parse_length(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Refused are a zero or absent part of a fraction, a second whole number, a sign or decimal
    // point within a mixed number's parts, a blank before the slash, and exponent, hexadecimal or
    // nan forms.
    for (const char* text : {"", "1/0", "1 1", "1/2/3", "1 -1/2", "1/2.5", "1.5 1/2", "nan", "1e3", "3/", "/4", "1 /2",
                             "0x10"}) {
        // The 7 is a marker: a refused text must leave the caller's value as it was.
        double value = 7;
        EXPECT_FALSE(parse_length(text, value)) << text;
        EXPECT_EQ(value, 7) << text;
    }
}

}  // namespace
