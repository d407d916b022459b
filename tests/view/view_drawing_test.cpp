// The live view's frame drawn headless: the figures it shows are the events table's for the same
// design and slide angle, the layout's joints are where the gear is drawn, and fixed frames match
// their golden PNGs (ZOVK_UPDATE_GOLDEN=1 writes them instead).
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cli/analysis_tables.h"
#include "locodata/records.h"
#include "support/program.h"
#include "view/view_frame.h"

namespace {

// The built-in design at slide angle 25 and crank step 90, `cd` changed by +1 %, the starting
// design ghosted: the scripted session's frame.
struct Scene {
    Design start{default_design()};
    ViewFrame frame{start};
    ViewFigures figures, ghost;
};

std::unique_ptr<Scene> scene(double locodata::*changed_member = &locodata::cd, double factor = 1.01)
{
    auto s = std::make_unique<Scene>();
    locodata changed = s->start.record();
    changed.*changed_member *= factor;
    s->frame.design = Design(changed);
    s->frame.ghost = s->start;
    s->frame.slide_angle = 25;
    s->frame.crank_step = 90;
    s->frame.paused = true;
    s->frame.unsaved = true;
    for (const DimensionField& field : dimension_fields)
        s->frame.dimensions.push_back({field.name, changed.*field.member, std::string(field.name) == "lap"});
    s->frame.selected =
        static_cast<int>(std::find_if(std::begin(dimension_fields), std::end(dimension_fields),
                                      [](const DimensionField& f) { return std::string(f.name) == "cd"; }) -
                         std::begin(dimension_fields));
    s->frame.message = "cd 21.462500 (was 21.250000)";
    s->figures = view_figures(s->frame.design, 25);
    s->ghost = view_figures(s->start, 25);
    return s;
}

struct Drawn {
    explicit Drawn(cairo_surface_t* drawn_on) : surface(drawn_on) {}
    Drawn(const Drawn&) = delete;
    Drawn& operator=(const Drawn&) = delete;
    ~Drawn() { cairo_surface_destroy(surface); }
    cairo_surface_t* surface;
    std::vector<PlacedText> texts;
};

std::unique_ptr<Drawn> draw(const Scene& s, int w, int h, const std::optional<std::vector<std::string>>& balance,
                            const std::optional<ViewBand>& band = std::nullopt)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    auto drawn = std::make_unique<Drawn>(surface);
    drawn->texts =
        draw_view(cr, w, h, s.frame, s.figures, s.frame.ghost ? &s.ghost : nullptr, balance, band);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return drawn;
}

bool shown(const std::vector<PlacedText>& texts, const std::string& text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const PlacedText& t) { return t.text == text; });
}

// The pixels of a PNG as 0xRRGGBB, none when it cannot be read.
std::vector<std::uint32_t> pixels_of(cairo_surface_t* surface)
{
    std::vector<std::uint32_t> pixels;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return pixels;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + y * stride + 4 * x, 4);
            pixels.push_back(pixel & 0xffffff);
        }
    return pixels;
}

// The frame compared pixel for pixel with tests/golden/NAME.png (cairo 1.16 and DejaVu Sans as
// Debian 12 ships them); on a mismatch NAME.out.png goes into the work directory.
void expect_golden(cairo_surface_t* surface, const std::string& name)
{
    const std::string golden = std::string(ZOVK_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("ZOVK_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        ASSERT_EQ(cairo_surface_write_to_png(surface, golden.c_str()), CAIRO_STATUS_SUCCESS);
        GTEST_SKIP() << "golden " << name << " written";
    }
    cairo_surface_t* kept = cairo_image_surface_create_from_png(golden.c_str());
    const std::vector<std::uint32_t> want = pixels_of(kept), got = pixels_of(surface);
    cairo_surface_destroy(kept);
    std::size_t differing = want.size() == got.size() ? 0 : got.size();
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i)
        differing += want[i] != got[i];
    if (differing) {
        const std::string out = fresh_workdir("view-golden") + "/" + name + ".out.png";
        cairo_surface_write_to_png(surface, out.c_str());
        ADD_FAILURE() << differing << " pixels differ from " << golden << "; see " << out;
    }
}

}  // namespace

TEST(ViewDrawing, ShowsTheEventsFiguresOfTheSameDesignAndSlideAngle)
{
    const auto s = scene();
    const auto drawn = draw(*s, 1280, 800, std::nullopt);
    // The events table's cells of the changed design at 25 degrees, as `events --set cd=...` prints them.
    const SlideAngleResult row = analyse_slide_angle(s->frame.design, 25);
    const std::vector<std::string> cells = events_text_cells(row, "25.000", s->frame.design);
    const std::vector<std::string> names = events_csv_names();
    for (std::size_t c = 2; c < cells.size(); ++c) {
        if (cells[c].empty() || names[c] == "failure" || names[c] == "note") continue;
        EXPECT_TRUE(shown(drawn->texts, cells[c]) ||
                    std::any_of(drawn->texts.begin(), drawn->texts.end(),
                                [&](const PlacedText& t) { return t.text.find(" " + cells[c]) != std::string::npos; }))
            << names[c] << " " << cells[c];
    }
    EXPECT_TRUE(shown(drawn->texts, "balance: working..."));
    EXPECT_TRUE(shown(drawn->texts, "crank 90\u00b0   slide angle 25.000\u00b0 forward"));
}

// Once the keys are quiet each event of the row has its band beside it: the 2.5 and 97.5
// percentiles of the tolerance samples at the row's slide angle, every dimension within 1/1000 of
// the crank radius, as `tolerance` finds them.
TEST(ViewDrawing, TheBandOfTheRowIsTheToleranceBandsOfItsSlideAngle)
{
    const auto s = scene();
    const ViewBand band = view_band(s->frame.design, s->frame.slide_angle);
    ToleranceRequest request;
    for (const DimensionField& field : toleranced_dimensions(s->frame.design.record()))
        request.sources.push_back({field.name, false, field.member, 0.008});
    request.angles = {s->frame.slide_angle};
    const ToleranceResult bands = tolerance_bands(s->frame.design, request);
    ASSERT_EQ(bands.bands.size(), 11u);
    const auto drawn = draw(*s, 1280, 800, std::nullopt, band);
    for (const ToleranceBand& b : bands.bands) {
        ASSERT_TRUE(band.range[b.figure]) << b.figure;
        EXPECT_EQ(band.range[b.figure]->first, *b.p2_5);
        EXPECT_EQ(band.range[b.figure]->second, *b.p97_5);
    }
    const int decimals = 1;   // cut-offs as the events panel shows them
    EXPECT_TRUE(shown(drawn->texts, text_number(bands.bands[2].p2_5, decimals) + "\u2013" +
                                        text_number(bands.bands[2].p97_5, decimals)));
    EXPECT_TRUE(shown(drawn->texts, "grey: 95 % band, \u00b10.008"));
}

TEST(ViewDrawing, LayoutPutsTheJointsWhereTheGearIsDrawn)
{
    const auto s = scene();
    const ViewLayout layout = view_layout(s->frame, s->figures, 800, 600);
    ASSERT_EQ(layout.pose, 90);
    const GearPose& pose = s->figures.poses.poses[90];
    for (const auto& [joint, at] :
         {std::pair{pose.f, layout.f}, std::pair{pose.j, layout.j}, std::pair{pose.m, layout.m}}) {
        ASSERT_TRUE(at);
        const Point back = layout.to_design(*at);
        EXPECT_NEAR(back.x, joint.x, 1e-9);
        EXPECT_NEAR(back.y, joint.y, 1e-9);
        // Inside the gear's box, below its caption.
        EXPECT_GT(at->x, layout.gear.x);
        EXPECT_LT(at->x, layout.gear.x + layout.gear.w);
        EXPECT_GT(at->y, layout.gear.y + layout.line);
        EXPECT_LT(at->y, layout.gear.y + layout.gear.h);
    }
    // Zoom keeps the box's centre where it is and pan moves everything by its pixels.
    ViewFrame zoomed = s->frame;
    zoomed.camera = {2, 30, -10};
    const ViewLayout near = view_layout(zoomed, s->figures, 800, 600);
    EXPECT_DOUBLE_EQ(near.scale, 2 * layout.scale);
    const double cx = layout.gear.x + layout.gear.w / 2;
    EXPECT_NEAR(near.origin_x - 30 - cx, 2 * (layout.origin_x - cx), 1e-9);
}

// A design whose gear cannot close keeps a frame: the reason is written where the figures were.
TEST(ViewDrawing, AFailedDesignShowsWhy)
{
    const auto s = scene(&locodata::fg, 20 / 21.9375);  // fg 20: too short at dead centre
    ASSERT_FALSE(s->figures.row.ok());
    // No target cut-off can be measured, which the balance says instead of "none".
    const std::vector<std::string> balance = view_balance(s->frame.design);
    ASSERT_EQ(balance.size(), 2u);
    EXPECT_EQ(balance[0], "not measured, cut-off not reached: 10, 15, 20, 25, 30, 40, 50, 60, 70, 75 % forward");
    const ViewBand band = view_band(s->frame.design, s->frame.slide_angle);
    EXPECT_FALSE(band.range[0]) << "no band where the gear fails";
    const auto drawn = draw(*s, 800, 600, balance, band);
    // The reason, broken into lines where it is long.
    std::string all;
    for (const PlacedText& t : drawn->texts)
        all += t.text + " ";
    EXPECT_NE(all.find(s->figures.row.failure->text()), std::string::npos) << all;
    EXPECT_TRUE(shown(drawn->texts, "---"));
    expect_golden(drawn->surface, "view_failed_800x600");
}

TEST(ViewGolden, ScriptedFrameAtTwoSizes)
{
    const auto s = scene();
    const std::vector<std::string> balance = view_balance(s->frame.design);
    const ViewBand band = view_band(s->frame.design, s->frame.slide_angle);
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
        const auto drawn = draw(*s, w, h, balance, band);
        // Nothing set outside the window.
        for (const PlacedText& t : drawn->texts) {
            EXPECT_GE(t.x, 0) << t.text;
            EXPECT_LE(t.y, h) << t.text;
        }
        expect_golden(drawn->surface, "view_cd+1_ghost_" + std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST(ViewGolden, HelpOverThePicture)
{
    auto s = scene();
    s->frame.help_shown = true;
    s->frame.selected = 4;  // lap, which `0` can compute
    const auto drawn = draw(*s, 1280, 800, std::nullopt);
    EXPECT_TRUE(shown(drawn->texts, "slide angle 0.5 degree (Shift 0.05)"));
    EXPECT_TRUE(shown(drawn->texts, "0 computes lap"));
    expect_golden(drawn->surface, "view_help_1280x800");
}

// A window far smaller or larger than the layout is made for, zoomed far in or out, still gets a
// frame, and a pose past the end of a failed revolution draws the last one found.
TEST(ViewDrawing, AnyWindowSizeAndCameraGetsAFrame)
{
    auto s = scene();
    for (const auto& [w, h, zoom] : {std::tuple{1, 1, 1.0}, std::tuple{320, 200, 1.0}, std::tuple{3840, 2160, 0.01},
                                     std::tuple{1280, 800, 1000.0}}) {
        s->frame.camera.zoom = zoom;
        const auto drawn = draw(*s, w, h, std::nullopt);
        EXPECT_EQ(cairo_surface_status(drawn->surface), CAIRO_STATUS_SUCCESS);
        EXPECT_FALSE(drawn->texts.empty());
    }
    // A revolution cut short at crank 100, as a gear that jams part of the way round gives it.
    s->figures.poses.poses.resize(100);
    s->figures.poses.failure = AnalysisFailure{"jammed", 100.0};
    s->frame.crank_step = 359;
    s->frame.camera = {};
    const ViewLayout layout = view_layout(s->frame, s->figures, 800, 600);
    EXPECT_EQ(layout.pose, 99);
    EXPECT_TRUE(shown(draw(*s, 800, 600, std::nullopt)->texts, "the gear stops here: jammed at crank 100"));
}
