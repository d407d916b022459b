// The report as a user makes it: the gear in the SVG drawn where the solver places every joint, the
// default page compared with its golden PNG, and targets that cannot be written. The texts of the
// PDF and the SVG are read back by independent tools in tests/scripts/report_text.sh.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "cli/design_source.h"
#include "kinematics/gear.h"
#include "locodata/locodata.h"
#include "platform/gcc12_restrict.h"
#include "support/program.h"

namespace {

const std::string fixture = std::string(ZOVK_TEST_DATA) + "/analysis_designs";

ProgramRun zovkcal(const std::vector<std::string>& args, const std::string& workdir)
{
    return run_command(args, "", workdir);
}

// A circle as cairo writes it into an SVG path: a move, two or four curves and a close. The centre
// is the middle of the points the curves pass through.
struct Circle {
    double x, y, r;
};

std::vector<Circle> svg_circles(const std::string& svg)
{
    std::vector<Circle> circles;
    const std::string opening = " d=\"";
    for (std::size_t at = svg.find(opening); at != std::string::npos; at = svg.find(opening, at + 1)) {
        const std::size_t start = at + opening.size();
        const std::string d = svg.substr(start, svg.find('"', start) - start);
        if (d.find('C') == std::string::npos || d.find('Z') == std::string::npos || d.find('L') != std::string::npos)
            continue;
        std::istringstream in(d);
        std::vector<double> xs, ys;
        std::string op;
        while (in >> op && op != "Z") {
            double px = 0, py = 0;
            if (op == "M") {
                in >> px >> py;
            } else if (op == "C") {
                double skip = 0;
                in >> skip >> skip >> skip >> skip >> px >> py;
            } else {
                break;
            }
            xs.push_back(px);
            ys.push_back(py);
        }
        if (xs.size() != 3 && xs.size() != 5) continue;
        const auto [min_x, max_x] = std::minmax_element(xs.begin(), xs.end());
        const auto [min_y, max_y] = std::minmax_element(ys.begin(), ys.end());
        circles.push_back({(*min_x + *max_x) / 2, (*min_y + *max_y) / 2, (*max_x - *min_x) / 2});
    }
    return circles;
}

struct DrawingCase {
    const char* name;
    std::vector<std::string> design_args;
};

class GearAtScale : public testing::TestWithParam<DrawingCase> {};

// The crank circle gives the page's scale and the crank centre; every pin of the drawing must then
// sit where the solver puts its joint at crank 0 and the first slide angle (mid gear), to 0.1 % of
// the stroke.
TEST_P(GearAtScale, EveryJointWhereTheSolverPutsIt)
{
    const DrawingCase& c = GetParam();
    const std::string work = fresh_workdir(std::string("gear-at-scale-") + c.name);
    std::vector<std::string> args{"report", "-o", "page.svg"};
    args.insert(args.end(), c.design_args.begin(), c.design_args.end());
    const ProgramRun run = zovkcal(args, work);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Circle> circles = svg_circles(read_text_file(work + "/page.svg"));
    ASSERT_FALSE(circles.empty());
    const Circle crank = *std::max_element(circles.begin(), circles.end(),
                                           [](const Circle& a, const Circle& b) { return a.r < b.r; });

    DesignOptions options;
    for (std::size_t k = 0; k + 1 < c.design_args.size(); k += 2) {
        if (c.design_args[k] == "--file") options.file = c.design_args[k + 1];
        if (c.design_args[k] == "--design") options.design = c.design_args[k + 1];
        if (c.design_args[k] == "--set") options.changes.push_back(c.design_args[k + 1]);
    }
    const LoadedDesign loaded = load_design(options);
    const Design design(loaded.record);
    const locodata& d = design.record();
    const double scale = crank.r / d.ab;
    const GearJoints at = solve_gear(d, design.w_mid(), 0);
    const double tolerance = 0.001 * 2 * d.ab * scale;

    struct Joint {
        const char* name;
        double gear_x, gear_y;
    };
    const Joint joints[] = {{"a", d.cb, 0},         {"b", at.xb, at.yb}, {"c (crosshead)", at.xc, 0},
                            {"d", at.xd, at.yd},    {"f", at.xf, at.yf}, {"g", at.xg, at.yg},
                            {"h", at.xh, at.yh},    {"m", at.xm, at.ym}, {"n", at.xn, at.yn},
                            {"p", at.xp, d.aq}};
    for (const Joint& joint : joints) {
        const double page_x = crank.x + (joint.gear_x - d.cb) * scale;
        const double page_y = crank.y - joint.gear_y * scale;
        const bool drawn = std::any_of(circles.begin(), circles.end(), [&](const Circle& pin) {
            return pin.r < crank.r / 4 && std::hypot(pin.x - page_x, pin.y - page_y) <= tolerance;
        });
        EXPECT_TRUE(drawn) << c.name << ": no pin at joint " << joint.name << " (" << page_x << ", " << page_y << ")";
    }
    // The crosshead at its dead centre nearest the cylinder, ab behind the line of stroke's origin.
    EXPECT_NEAR(at.xc, -d.ab, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Designs, GearAtScale,
                         testing::Values(DrawingCase{"builtin", {}},
                                         DrawingCase{"quarter_offset", {"--file", fixture, "--design", "2", "--set", "mn=0.3"}},
                                         DrawingCase{"straight", {"--file", fixture, "--design", "4"}}),
                         [](const testing::TestParamInfo<DrawingCase>& info) { return std::string(info.param.name); });

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;   // 0xRRGGBB
};

Image read_image(const std::string& path)
{
    Image image;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, data + y * stride + 4 * x, 4);
                image.pixels.push_back(pixel & 0xffffff);
            }
    }
    cairo_surface_destroy(surface);
    return image;
}

void write_diff(const Image& drawn, const Image& golden, const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, drawn.width, drawn.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * drawn.width + x;
            const std::uint32_t pixel = i < golden.pixels.size() && drawn.pixels[i] == golden.pixels[i] ? 0 : 0xff8080;
            std::memcpy(data + y * stride + 4 * x, &pixel, 4);
        }
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// The default design's page at 150 dpi, pixel for pixel (cairo 1.16 as Debian 12 ships it).
// ZOVK_UPDATE_GOLDEN=1 writes the golden instead.
TEST(ReportGolden, DefaultDesignPage)
{
    const std::string work = fresh_workdir("golden-default");
    const ProgramRun run = zovkcal({"report", "-o", "report.png"}, work);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string golden_path = std::string(ZOVK_GOLDEN_DIR) + "/report_default.png";
    const char* update = std::getenv("ZOVK_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::copy_file(work + "/report.png", golden_path, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden report_default written";
    }
    const Image drawn = read_image(work + "/report.png");
    const Image golden = read_image(golden_path);
    ASSERT_EQ(drawn.width, 1754);   // A4 landscape at 150 dpi
    ASSERT_EQ(drawn.height, 1240);   // one page: 595.28 points at 150 dpi, the full-gear defaults fit on it
    ASSERT_EQ(golden.width, drawn.width) << "golden " << golden_path << " missing or of another size";
    ASSERT_EQ(golden.height, drawn.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
        differing += drawn.pixels[i] != golden.pixels[i];
    if (differing) {
        std::filesystem::copy_file(work + "/report.png", work + "/report_default.out.png");
        write_diff(drawn, golden, work + "/report_default.diff.png");
    }
    EXPECT_EQ(differing, 0u) << "see " << work << "/report_default.out.png and .diff.png";
}

TEST(ReportGolden, DpiSetsThePngSize)
{
    const std::string work = fresh_workdir("dpi");
    // One page: a slide angle and a cut-off whose tables fit beside the drawings.
    const ProgramRun run = zovkcal({"report", "-o", "small.PNG", "--png-dpi", "72", "--angles", "25", "--cutoffs", "25"}, work);
    ASSERT_EQ(run.status, 0) << run.err;
    const Image image = read_image(work + "/small.PNG");
    EXPECT_EQ(image.width, 842);
    EXPECT_EQ(image.height, 595);
}

std::vector<std::string> directory_entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A target that cannot be written gives one line and status 2 and leaves nothing beside it; a bad
// extension or option is refused before any work. An earlier report is replaced whole.
TEST(ReportTarget, UnwritableTargetsAndBadOptions)
{
    const std::string work = fresh_workdir("targets");
    std::filesystem::create_directory(work + "/taken.pdf");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"report", "-o", "missing/page.pdf"}, "zovkcal: cannot write missing/page.pdf: No such file or directory\n"},
        {{"report", "-o", "taken.pdf"}, "zovkcal: cannot write taken.pdf: Is a directory\n"},
        {{"report", "-o", "page.txt"}, "zovkcal: -o page.txt: the report's file name ends in .pdf, .svg or .png\n"},
        {{"report", "-o", "page.png", "--png-dpi", "5000"}, "zovkcal: --png-dpi must be from 30 to 600\n"},
        {{"report", "-o", "page.pdf", "--cutoffs", "0"}, "zovkcal: a target cut-off is above 0 and at most 100 per cent, not 0\n"},
        {{"report", "-o", "page.pdf", "--design", "9"}, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zovkcal(c.args, work);
        EXPECT_EQ(run.status, 2) << c.args[2];
        if (!c.says.empty()) {
            EXPECT_EQ(run.err, c.says);
        }
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Only the directory standing in the way and the program's own output files: no temporary left.
    for (const std::string& name : directory_entries(work))
        EXPECT_TRUE(name == "taken.pdf" || name == "stdout.txt" || name == "stderr.txt") << name;
    EXPECT_TRUE(std::filesystem::is_empty(work + "/taken.pdf"));

    // A three-page report, then the one-page report over it: the file is the new one, whole.
    ASSERT_EQ(zovkcal({"report", "-o", "page.svg", "--file", fixture, "--design", "3", "--angles", "-28"}, work).status, 1);
    const std::string first = read_text_file(work + "/page.svg");
    ASSERT_EQ(zovkcal({"report", "-o", "page.svg", "--angles", "25", "--cutoffs", "25"}, work).status, 0);
    const std::string second = read_text_file(work + "/page.svg");
    EXPECT_NE(first, second);
    EXPECT_NE(second.find("height=\"595.28pt\""), std::string::npos);
    EXPECT_EQ(second.substr(second.size() - 7), "</svg>\n");
}

// Runs the program with `args` in `workdir` as a user whom permissions refuse: as nobody, given the
// directory, when the tests run as root (whom no permission refuses), as the test's own user
// otherwise. The exit status and standard error.
std::pair<int, std::string> run_as_refused_user(const std::vector<std::string>& args, const std::string& workdir)
{
    const std::string err_path = workdir + "/../refused-stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(workdir))
                (void)lchown(entry.path().c_str(), nobody, nobody);
            if (chown(workdir.c_str(), nobody, nobody) != 0 || setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
                setuid(nobody) != 0)
                _exit(126);
        }
        if (err < 0 || chdir(workdir.c_str()) != 0)
            _exit(126);
        dup2(err, 2);
        exec_program(args);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text_file(err_path)};
}

// The report's file is written as the designs file is: a read-only one is refused and stays as it
// was, a symbolic link stays and the file it points to gets the report, and the hidden new files
// of killed runs are removed once they are an hour old, nothing else beside them.
TEST(ReportTarget, IsWrittenAsTheDesignsFileIs)
{
    namespace fs = std::filesystem;
    {
        SCOPED_TRACE("a read-only report");
        const std::string work = fresh_workdir("read-only/work");
        std::ofstream(work + "/kept.pdf") << "the earlier report";
        fs::permissions(work + "/kept.pdf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const auto [status, err] = run_as_refused_user({"report", "-o", "kept.pdf"}, work);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(err, "zovkcal: cannot write kept.pdf: Permission denied\n");
        EXPECT_EQ(read_text_file(work + "/kept.pdf"), "the earlier report");
        EXPECT_EQ(directory_entries(work), std::vector<std::string>{"kept.pdf"});
    }
    {
        SCOPED_TRACE("a symbolic link");
        const std::string work = fresh_workdir("link");
        fs::create_directory(work + "/reports");
        std::ofstream(work + "/reports/page.pdf") << "the earlier report";
        fs::create_symlink("reports/page.pdf", work + "/page.pdf");
        ASSERT_EQ(zovkcal({"report", "-o", "page.pdf"}, work).status, 0);
        EXPECT_TRUE(fs::is_symlink(work + "/page.pdf"));
        EXPECT_EQ(read_text_file(work + "/reports/page.pdf").rfind("%PDF-", 0), 0u);
        EXPECT_EQ(directory_entries(work + "/reports"), std::vector<std::string>{"page.pdf"});
        // A link to a report yet to be made is written through as well.
        fs::create_symlink("reports/new.pdf", work + "/new.pdf");
        ASSERT_EQ(zovkcal({"report", "-o", "new.pdf"}, work).status, 0);
        EXPECT_TRUE(fs::is_symlink(work + "/new.pdf"));
        EXPECT_EQ(read_text_file(work + "/reports/new.pdf").rfind("%PDF-", 0), 0u);
    }
    {
        SCOPED_TRACE("new files left by killed runs");
        const std::string work = fresh_workdir("stale");
        const std::string stale = ".page.pdf.a1B2c3", young = ".page.pdf.d4E5f6", other = ".page.pdf.a1B2c3d";
        for (const std::string& name : {stale, young, other, std::string(".other.pdf.a1B2c3")})
            std::ofstream(work + "/" + name) << "cut short";
        const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
        for (const std::string& name : {stale, other, std::string(".other.pdf.a1B2c3")})
            fs::last_write_time(work + "/" + name, two_hours_ago);
        ASSERT_EQ(zovkcal({"report", "-o", "page.pdf"}, work).status, 0);
        EXPECT_EQ(directory_entries(work), (std::vector<std::string>{".other.pdf.a1B2c3", ".page.pdf.a1B2c3d",
                                                                     ".page.pdf.d4E5f6", "page.pdf", "stderr.txt",
                                                                     "stdout.txt"}));
    }
}

// Refused in one line with status 2, the file left as it was: a report over the designs file it is
// made from, and a PNG taller than cairo draws, which names the option to lower.
// Its list of angles built as "," + number draws GCC 12's false -Wrestrict in a Release build.
GCC12_FALSE_RESTRICT_BEGIN
TEST(ReportTarget, AReportOverItsDesignsFileOrAPngTooTallIsRefused)
{
    const std::string work = fresh_workdir("refused");
    const std::string designs = read_text_file(fixture);
    std::ofstream(work + "/designs.pdf") << designs;
    std::string many_angles = "-25";
    for (int k = 1; k <= 500; ++k)
        many_angles += "," + std::to_string(-25 + 0.1 * k);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"report", "--file", "designs.pdf", "-o", "designs.pdf"},
         "zovkcal: -o designs.pdf is the designs file designs.pdf; name another file\n"},
        {{"report", "-o", "tall.png", "--png-dpi", "600", "--angles", many_angles},
         // (the rows beyond full gear, 14.545 to 25 degrees, warn of nothing, so the words take a page less)
         "zovkcal: the PNG of 22 pages at 600 dpi would be 109135 pixels high, more than the 32767 cairo draws: "
         "lower --png-dpi to 180 or less\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = zovkcal(c.args, work);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.says);
    }
    EXPECT_EQ(read_text_file(work + "/designs.pdf"), designs);
    EXPECT_EQ(directory_entries(work), (std::vector<std::string>{"designs.pdf", "stderr.txt", "stdout.txt"}));
}
GCC12_FALSE_RESTRICT_END

}  // namespace
