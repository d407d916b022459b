// Designs of absurd dimensions (1e308 and 1e-308, alone and in pairs), as a data file can carry
// them, through every drawing: the live view, the report, the page of a comparison and the
// indicator diagram. Each must end in bounded time (cairo once took for ever over an arc of radius
// 9e200 pixels), with a status of its own, no text placed at a coordinate that is no number, and
// no "nan" or "inf" on a page.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cctype>
#include <cmath>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "report/canvas.h"
#include "support/figure_words.h"
#include "support/program.h"

namespace {

// The texts of an SVG page: what stands between an element's '>' and the next '<', a line each.
std::string texts_of_svg(const std::string& svg)
{
    std::string texts;
    for (std::size_t open = svg.find('>'); open != std::string::npos; open = svg.find('>', open + 1)) {
        const std::size_t close = svg.find('<', open);
        if (close == std::string::npos)
            break;
        texts += svg.substr(open + 1, close - open - 1) + "\n";
    }
    return texts;
}

TEST(AbsurdDesigns, EveryDrawingEndsInBoundedTime)
{
    std::vector<std::vector<std::string>> sets;
    for (const char* name : {"ab", "cb", "fg", "af", "lap", "pw", "aq", "pn", "at", "dg", "gh", "mh", "mn", "rs", "cd"})
        for (const char* value : {"1e308", "1e-308"})
            sets.push_back({"--set", std::string(name) + "=" + value});
    for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
             {"fg=1e308", "rs=1e200"}, {"ab=1e308", "cb=1e308"}, {"cb=1e308", "ab=1e-308"}, {"pn=1e-308", "aq=1e308"},
             {"at=1e308", "cd=1e-308"}, {"gh=1e-308", "mh=1e308"}, {"dg=1e308", "af=1e308"}, {"lap=1e308", "pw=1e308"},
             {"rs=1e-308", "cd=1e308"}})
        sets.push_back({"--set", a, "--set", b});
    const std::vector<std::vector<std::string>> commands = {
        {"view", "--headless", "--size", "800x600", "--screenshot", "v.png", "--transcript", "t.txt"},
        {"report", "-o", "r.png"},
        {"report", "-o", "r.pdf", "--angles", "-20,0,20"},
        {"compare", "--with", "default", "-o", "c.png"},
        {"indicator", "--bore", "10", "--pressure", "170", "--back-pressure", "17", "-o", "i.png"},
        // The pages as SVG, whose texts can be read back.
        {"report", "-o", "page.svg"},
        {"compare", "--with", "default", "-o", "page.svg"},
        {"indicator", "--bore", "10", "--pressure", "170", "--back-pressure", "17", "-o", "page.svg"},
    };

    std::vector<std::vector<std::string>> runs;
    for (const auto& command : commands)
        for (const auto& set : sets) {
            std::vector<std::string> args = command;
            args.insert(args.end(), set.begin(), set.end());
            runs.push_back(args);
        }
    const std::string script = "key Right\nkey Space\nframes 3\nkey Up\nkey PageUp\nscreenshot w.png\n";
    const std::string base = fresh_workdir("absurd");
    std::mutex failures;
    in_parallel(static_cast<int>(runs.size()), [&](int i) {
        const std::string dir = base + "/" + std::to_string(i);
        RunningProgram program(runs[i], runs[i][0] == "view" ? script : "", dir + "/out", dir);
        const int status = program.wait(60);
        const std::string transcript = read_text_file(dir + "/out/t.txt");
        const std::string page = read_text_file(dir + "/out/page.svg");
        std::string found;
        const bool shows = shows_not_a_figure(texts_of_svg(page), found);
        const std::lock_guard<std::mutex> lock(failures);
        EXPECT_NE(status, -1) << joined(runs[i]) << ": still drawing after 60 s";
        EXPECT_TRUE(status >= 0 && status <= 2) << joined(runs[i]) << ": status " << status << "\n" << program.err();
        for (const char* word : {"nan", "inf"})
            EXPECT_EQ(transcript.find(word), std::string::npos) << joined(runs[i]);
        EXPECT_FALSE(shows) << joined(runs[i]) << ": " << found;
    });
}

// The canvas itself, on a small picture: geometry that is no number or lies far outside is left out
// or clipped before cairo sees it, so each call ends at once and the surface stays usable; a line
// from far outside that crosses the picture is still drawn where it crosses.
TEST(AbsurdGeometry, TheCanvasClipsOrLeavesOutWhatCairoCouldNotDrawInTime)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const ReportFonts fonts;
    Canvas canvas(cr, fonts);
    const double huge = 1e300, far = 1e12;
    canvas.width(2);
    canvas.line(-far, 50, far, 50);                 // across the middle
    canvas.line(NAN, 10, 20, 10);
    canvas.polyline({-far, 30, far}, {-far, 30, far}, true);
    canvas.polyline({10, NAN, 30}, {10, 20, 30}, false);
    canvas.circle(50, 50, huge);
    canvas.circle(huge, huge, 5);
    canvas.dot(50, 50, huge);
    canvas.arc(50, 50, 9e200, 0, 90);
    canvas.arc(50, 50, 20, 0, 1e300);
    canvas.arc(50, 50, 20, NAN, 90);
    canvas.rectangle(-far, -far, 2 * far, 2 * far);
    canvas.fill_rectangle(-far, 90, 2 * far, far);  // the bottom band and beyond
    canvas.text("far", huge, 50, 8);
    canvas.text("none", NAN, 50, 8);
    canvas.text("here", 10, 20, 8);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto pixel = [&](int x, int y) { return *reinterpret_cast<const std::uint32_t*>(pixels + y * stride + 4 * x) & 0xFFFFFF; };
    EXPECT_EQ(pixel(5, 50), 0u);    // the long line, where it crosses
    EXPECT_EQ(pixel(50, 95), 0u);   // the band filled
    EXPECT_EQ(pixel(80, 20), 0xFFFFFFu);
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_EQ(canvas.texts()[0].text, "here");
    cairo_surface_destroy(surface);
}

}  // namespace
