// Everything the gear solver gives for a list of designs, written so that two builds of the program
// can be compared: every joint at every crank degree of the dead-centre pair and of each slide
// angle's revolution (binary doubles), and as text the failures met, the anchor-link search's
// results, a hash of the screen of every moving-picture frame, and how often each circle meeting
// of the solver met nested circles.
//
// Usage: solver_dump DESIGNS JOINTS.bin FIGURES.txt
// DESIGNS holds one design a line: the 17 fields of a data-file record (title, slide kind, the 15
// dimensions in record order), then five slide angles.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animation/movie.h"
#include "design/design.h"
#include "kinematics/angles.h"
#include "kinematics/failure.h"
#include "kinematics/gear.h"
#include "locodata/locodata.h"
// The interactive program's shared values and the solver's forms on them (calculate), where a
// build keeps them apart from the record.
#if __has_include("flow/shared_values.h")
#include "flow/shared_values.h"
#endif
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/harness.h"

namespace {

constexpr int angles_per_design = 5;
constexpr int positions = 361;   // the sweep, crank 0 to +-360
constexpr int values_per_position = 14;

struct DumpDesign {
    locodata record{};
    double slide_angles[angles_per_design]{};
};

bool read_design(std::FILE* file, DumpDesign& design)
{
    locodata& d = design.record;
    double* w = design.slide_angles;
    const int read = std::fscanf(file, "%19s %hd %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf "
                                       "%lf %lf %lf %lf %lf",
                                 d.name, &d.slide, &d.ab, &d.cb, &d.fg, &d.af, &d.lap, &d.pw, &d.aq, &d.pn,
                                 &d.at, &d.dg, &d.gh, &d.mh, &d.mn, &d.rs, &d.cd, &w[0], &w[1], &w[2], &w[3],
                                 &w[4]);
    return read == 22;
}

// Joints of the position just solved, as the program leaves them.
void keep_position(std::vector<double>& block, double xp, std::int16_t crank)
{
    const double values[values_per_position] = {xb, yb, xf, yf, xd, yd, xg, yg, xh, yh, xn, yn, xp,
                                                posn_c[std::abs(crank)]};
    block.insert(block.end(), std::begin(values), std::end(values));
}

// Nested circles at the two meetings of the position just solved (g from d and f, h from g and the
// slide arc's centre), found from the joints the meetings started from.
struct NestedCount {
    long g = 0, h = 0;
};

bool nested(double xl, double yl, double l, double xr, double yr, double r)
{
    const double c = std::sqrt((xr - xl) * (xr - xl) + (yr - yl) * (yr - yl));
    const double ccosb = (c / l - r * r / l / c + l / c) / 2;
    return std::fabs(ccosb) > 1;
}

void count_nested(NestedCount& count, double w)
{
    const double x13 = x->cd - x->rs * std::cos(w * pi / 180);
    const double y13 = x->at - x->rs * std::sin(w * pi / 180);
    if (nested(xd, yd, x->dg, xf, yf, x->fg)) ++count.g;
    if (nested(xg, yg, x->gh, x13, y13, x->rs)) ++count.h;
}

std::uint64_t screen_hash()
{
    // Eight pixels at a time: the screen is hashed twice for each of some 200 000 frames.
    const auto& pixels = screen().pixels;
    std::uint64_t hash = 1469598103934665603ULL;
    for (std::size_t i = 0; i < pixels.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, &pixels[i], 8);
        hash = (hash ^ word) * 1099511628211ULL;
        hash ^= hash >> 29;
    }
    return hash;
}

void start_screen()
{
    reset_graphics();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
}

// One slide angle: the revolution of the oval diagram (every position kept), then the moving
// picture's revolution in steps of 2 degrees, each frame drawn, hashed and wiped.
void slide_angle(double w, double mean_valve, std::vector<double>& block, std::FILE* figures,
                 NestedCount& count)
{
    const int step = !(w < w_mid) ? 1 : -1;   // forwards from mid gear up
    double maxdie = 0;
    std::int16_t crank = 0;
    try {
        FailuresAsValues as_values;
        for (; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + step)) {
            const double xp = calculate(w, crank, &maxdie);
            keep_position(block, xp, crank);
            count_nested(count, w);
        }
    } catch (const GearFailure& failure) {
        std::fprintf(figures, "  w %.17g: failed at crank %d: %s\n", w, crank, failure.what());
    }
    block.resize(static_cast<std::size_t>(positions * values_per_position), std::nan(""));
    block.push_back(maxdie);

    start_screen();
    std::array<double, 361> valtrav{};
    std::uint64_t frames = 1469598103934665603ULL;
    try {
        FailuresAsValues as_values;
        for (crank = 0; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + 2 * step)) {
            const double xp = calculate(w, crank, &maxdie);
            valtrav[static_cast<std::size_t>(std::abs(crank))] = xp - mean_valve;
            const MovieFrame frame = movie_frame(w, valtrav.data(), xp, crank);
            draw_port_face();
            draw_moving_parts(frame);
            const std::uint64_t shown = screen_hash();
            wipe_moving_parts(frame);
            frames = (frames ^ shown) * 1099511628211ULL ^ screen_hash();
            std::fprintf(figures, "  frame %d %016llx\n", crank, static_cast<unsigned long long>(shown));
        }
    } catch (const GearFailure& failure) {
        std::fprintf(figures, "  movie w %.17g: failed at crank %d: %s\n", w, crank, failure.what());
    }
    std::fprintf(figures, "  w %.17g: frames %016llx\n", w, static_cast<unsigned long long>(frames));
    closegraph();
}

// The anchor-link search on the design, with its slide-centre height kept and with it asked for:
// the five dimensions it sets go to the joints file (NaN when it fails), their figures as the table
// prints them to the text.
void anchor_link(const DumpDesign& design, std::FILE* joints, std::FILE* figures)
{
    for (bool ask_height : {false, true}) {
        *x = design.record;
        if (ask_height) x->at = 0;
        const double formula_lead = x->af * x->mh / x->gh - x->lap;
        lead = formula_lead > 0 && std::isfinite(formula_lead) ? formula_lead : 0.125;
        const char* what = ask_height ? "anchor and height" : "anchor";
        double found[5];
        try {
            FailuresAsValues as_values;
            scotrus();
            const double values[5] = {x->af, x->fg, x->gh, x->mh, x->at};
            std::copy(std::begin(values), std::end(values), found);
            std::fprintf(figures, "  %s %8.3f %8.3f %8.3f %8.3f %8.3f\n", what, x->af, x->fg, x->gh, x->mh,
                         x->at);
        } catch (const GearFailure& failure) {
            std::fill(std::begin(found), std::end(found), std::nan(""));
            std::fprintf(figures, "  %s failed: %s\n", what, failure.what());
        }
        std::fwrite(found, sizeof(double), 5, joints);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: solver_dump DESIGNS JOINTS.bin FIGURES.txt\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "r");
    std::FILE* joints = std::fopen(argv[2], "wb");
    std::FILE* figures = std::fopen(argv[3], "w");
    if (in == nullptr || joints == nullptr || figures == nullptr) {
        std::perror("solver_dump");
        return 2;
    }
    static locodata current;
    x = &current;
    DumpDesign design;
    long designs = 0;
    NestedCount total;
    while (read_design(in, design)) {
        ++designs;
        current = design.record;
        w_mid = 0;
        mid_gear();
        std::fprintf(figures, "design %ld %s w_mid %a\n", designs, current.name, w_mid);
        double mean_valve = 0;
        std::vector<double> centres;
        // The dead-centre pair as the main loop solves it: crank 0, then 180, at slide angle 0.
        int at_crank = 0;
        try {
            FailuresAsValues as_values;
            double maxdie = 0;
            const double front = calculate(0, 0, &maxdie);
            at_crank = 180;
            const double back = calculate(0, 180, &maxdie);
            mean_valve = (front + back) / 2;
            centres = {front, back, maxdie};
        } catch (const GearFailure& failure) {
            std::fprintf(figures, "  dead centres failed at crank %g: %s\n", static_cast<double>(at_crank),
                         failure.what());
        }
        centres.resize(3, std::nan(""));
        std::fwrite(centres.data(), sizeof(double), centres.size(), joints);
        NestedCount count;
        for (double w : design.slide_angles) {
            std::vector<double> block;
            slide_angle(w, mean_valve, block, figures, count);
            std::fwrite(block.data(), sizeof(double), block.size(), joints);
        }
        std::fprintf(figures, "  nested meetings: g %ld h %ld\n", count.g, count.h);
        total.g += count.g;
        total.h += count.h;
        anchor_link(design, joints, figures);
    }
    std::fprintf(figures, "designs %ld, nested meetings over all revolutions: g %ld h %ld\n", designs, total.g,
                 total.h);
    std::fclose(figures);
    std::fclose(joints);
    std::fclose(in);
    return 0;
}
