// The page of two designs compared: both designs' curves in the SVG, A's solid and B's dashed, with
// a slide angle at which B fails left out of B's alone; the page pixel for pixel against its golden
// PNG; and the report's own refusals of a file it cannot write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

const std::string fixture = std::string(ZOVK_TEST_DATA) + "/analysis_designs";

// Design 1 against FailsPast25, whose gear fails at -28 degrees, from a copy of the fixture in the
// work directory: the page names the file as given, so it shows no path of the machine it ran on.
const std::vector<std::string> failing_b = {"compare",   "--file", "designs",     "--design",
                                            "1",         "--with", "FailsPast25", "--angles=-28,-20,0,3.1,20",
                                            "--cutoffs", "25,75"};

std::string work_with_designs(const std::string& name)
{
    const std::string work = fresh_workdir(name);
    std::filesystem::copy_file(fixture, work + "/designs");
    return work;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The curves' strokes (0.7 points wide) by colour: how many solid and how many dashed.
struct Strokes {
    int solid = 0, dashed = 0;
};
std::map<std::string, Strokes> curve_strokes(const std::string& svg)
{
    std::map<std::string, Strokes> found;
    const std::string width = "stroke-width:0.7;", colour = ";stroke:";
    for (std::size_t at = svg.find(width); at != std::string::npos; at = svg.find(width, at + 1)) {
        const std::string style = svg.substr(at, svg.find('"', at) - at);
        const std::size_t c = style.find(colour);
        if (c == std::string::npos) continue;
        const std::size_t start = c + colour.size();
        Strokes& s = found[style.substr(start, style.find(')', start) + 1 - start)];
        (style.find("stroke-dasharray") != std::string::npos ? s.dashed : s.solid)++;
    }
    return found;
}

TEST(ComparePage, BothDesignsCurvesAreDrawnASolidAndBDashed)
{
    const std::string work = work_with_designs("compare-svg");
    const ProgramRun run = run_command(with(failing_b, {"-o", "page.svg"}), "", work);
    EXPECT_EQ(run.status, 1) << "B's gear fails at -28 degrees";
    EXPECT_TRUE(run.out.empty());
    const std::string svg = read_text_file(work + "/page.svg");
    const std::map<std::string, Strokes> strokes = curve_strokes(svg);
    // Ovals and valve travel: two strokes a curve; black also draws the legend's two lines.
    const std::map<std::string, Strokes> expected = {
        {"rgb(0%,0%,0%)", {2 + 1, 0 + 1}},  // -28: A only
        {"rgb(12%,47%,71%)", {2, 2}},  // -20
        {"rgb(100%,50%,5%)", {2, 2}},  // 0
        {"rgb(17%,63%,17%)", {2, 2}},  // 3.1
        {"rgb(84%,15%,16%)", {2, 2}},  // 20
    };
    ASSERT_EQ(strokes.size(), expected.size());
    for (const auto& [colour, count] : expected) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(strokes.at(colour).solid, count.solid);
        EXPECT_EQ(strokes.at(colour).dashed, count.dashed);
    }
    for (const char* text :
         {"A solid", "B dashed", "What B changes", "B, slide angle -28.000: lever gh cannot reach the slide arc",
          "A at dead centre, to scale", "B at dead centre, the same scale"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;

    const ProgramRun pdf = run_command(with(failing_b, {"-o", "page.pdf"}), "", work);
    EXPECT_EQ(pdf.status, 1);
    EXPECT_EQ(read_text_file(work + "/page.pdf").rfind("%PDF-", 0), 0u);
}

// The page at 100 dpi, byte for byte: the PNG writer is deterministic (cairo 1.16 as Debian 12
// ships it). ZOVK_UPDATE_GOLDEN=1 writes the golden instead.
TEST(ComparePage, GoldenPage)
{
    const std::string work = work_with_designs("compare-golden");
    const ProgramRun run = run_command(with(failing_b, {"-o", "page.png", "--png-dpi", "100"}), "", work);
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string golden_path = std::string(ZOVK_GOLDEN_DIR) + "/compare_fails_past_25.png";
    const char* update = std::getenv("ZOVK_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::copy_file(work + "/page.png", golden_path, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden compare_fails_past_25 written";
    }
    const bool same = read_text_file(work + "/page.png") == read_text_file(golden_path);
    if (!same) std::filesystem::copy_file(work + "/page.png", work + "/compare_fails_past_25.out.png");
    EXPECT_TRUE(same) << "see " << work << "/compare_fails_past_25.out.png";
}

TEST(ComparePage, AFileThatCannotBeWrittenIsRefusedAndNothingIsLeft)
{
    const std::string work = fresh_workdir("compare-targets");
    const std::vector<std::string> base = {"compare", "--design", "default", "--with", "default"};
    const ProgramRun missing = run_command(with(base, {"-o", "missing/page.pdf"}), "", work);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "zovkcal: cannot write missing/page.pdf: No such file or directory\n");
    expect_refused_in_one_line(with(base, {"-o", "page.txt"}));
    // Neither design's data file is written over, B's named by --with-file included.
    const std::string designs = work + "/designs.svg";
    std::filesystem::copy_file(fixture, designs);
    const ProgramRun over_b = run_command(
        {"compare", "--design", "default", "--with-file", "designs.svg", "--with", "1", "-o", "designs.svg"}, "", work);
    EXPECT_EQ(over_b.status, 2);
    EXPECT_EQ(over_b.err, "zovkcal: -o designs.svg is the designs file designs.svg; name another file\n");
    EXPECT_EQ(read_text_file(designs), read_text_file(fixture));
    std::filesystem::remove(designs);
    expect_refused_in_one_line(with(base, {"-o", "page.png", "--png-dpi", "5"}));
    for (const auto& entry : std::filesystem::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "stdout.txt" || name == "stderr.txt") << name;
    }
}

}  // namespace
