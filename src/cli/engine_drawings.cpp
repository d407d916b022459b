// Writing the gear on its engine at 1:1 (PDF pages) or for CAD (DXF), and finding full gear.
#include "cli/engine_drawings.h"

#include <cctype>
#include <cmath>

#include "analysis/cutoff_solve.h"
#include "analysis/setting.h"
#include "cli/command_error.h"
#include "cli/option_checks.h"
#include "cli/report_sections.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"
#include "report/dxf_drawing.h"
#include "report/engine_drawing.h"
#include "report/full_size.h"
#include "report/output_file.h"
#include "report/report.h"

namespace {

// Turns a design on its engine layout into one drawing file, PDF or DXF by the extension of the
// output path. write_engine_drawing settles the unit, the pose and the slide angles of the
// envelope, then builds the scene and its caption and hands them to write_scene, which writes the
// file. check_drawing_options has to pass before either of them runs, because write_scene
// dereferences what drawing_kind and paper_named return without testing it. A GearFailure while
// posing and a ReportError while writing both leave as CommandError.
constexpr std::size_t envelope_angles = 100;

enum class DrawingKind { pdf, dxf };

// Judges by the text after the last dot, in lower case, so "Gear.PDF" is a PDF; a path with no dot
// or another extension gives none.
std::optional<DrawingKind> drawing_kind(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory: "out.pdf/gear" has no
    // extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "pdf") return DrawingKind::pdf;
    if (extension == "dxf") return DrawingKind::dxf;
    return std::nullopt;
}

// The pose the drawing shows: at the nearest approach, as the sweep reached it, or at crank 0.
GearPose drawn_pose(const Design& design, const Clearances* found, double pose_angle)
{
    double w = pose_angle;
    int crank = 0;
    // Without a sweep, or with one that has no nearest approach, the pose stays at pose_angle and
    // crank 0.
    if (found) {
        if (const auto nearest = found->nearest()) {
            w = nearest->slide_angle;
            crank = static_cast<int>(std::lround(nearest->crank));
            // When the design runs backwards at this slide angle the crank is counted down from 0:
            // a nearest approach at 90 is solved as -270, the same crank position reached the
            // other way round. Crank 0 stays 0.
            if (!design.runs_forwards(w) && crank != 0) crank -= 360;
        }
    }
    FailuresAsValues values;
    try {
        return pose_of_joints(design, w, static_cast<std::int16_t>(crank),
                              solve_gear(design.record(), w, static_cast<std::int16_t>(crank)));
    } catch (const GearFailure& failure) {
        throw CommandError(formatted("the gear cannot be drawn at slide angle %.3f, crank %d: ", w, crank) +
                           failure.reason());
    }
}

}  // namespace

void add_paper_option(CLI::App& command, std::string& paper)
{
    command.add_option("--paper", paper, "the paper a drawing at 1:1 is tiled over: A4, A3 or Letter (default A4)")
        ->type_name("A4|A3|Letter");
}

void check_paper(const std::string& paper)
{
    if (!paper_named(paper)) throw CommandError("--paper is A4, A3 or Letter, not '" + paper + "'");
}

void add_drawing_options(CLI::App& command, DrawingOptions& options, const std::string& what)
{
    command.add_option("-o,--output", options.output, what)->type_name("FILE");
    add_paper_option(command, options.paper);
}

void check_drawing_options(const DrawingOptions& options)
{
    check_paper(options.paper);
    // An empty output asks for no drawing and passes, though the paper is checked even then.
    if (!options.output.empty() && !drawing_kind(options.output))
        throw CommandError("-o " + options.output + ": the drawing's file name ends in .pdf or .dxf");
}

FullGear full_gear_of(const Design& design, const std::vector<double>& angles)
{
    if (angles.empty()) return full_gear_kept(design);
    // The count is checked before angles[0] and angles[1] are read. The order of the two matters,
    // as nothing here swaps a backward angle given first.
    if (angles.size() != 2)
        throw CommandError("--angles takes two slide angles: full forward gear, then full backward gear");
    check_slide_angles(angles);
    FullGear gear;
    gear.forward = angles[0];
    gear.backward = angles[1];
    return gear;
}

std::string full_size_refusal(const std::optional<EngineData>& engine)
{
    // The missing file is tested first because the next test dereferences the engine. The reason
    // is returned, not thrown, so that a caller can also ask without failing.
    if (!engine) return "a drawing at 1:1 needs --engine FILE with the unit of the design's lengths (unit = in or mm)";
    if (length_unit(*engine) == LengthUnit::none)
        return "a drawing at 1:1 needs the unit of the design's lengths: the engine file has no 'unit = in' or "
               "'unit = mm'";
    return "";
}

void write_engine_drawing(const DrawingOptions& options, const LoadedDesign& loaded, const Design& design,
                          const EngineLayout& layout, const std::vector<double>& slide_angles, const Clearances* found,
                          double pose_angle)
{
    // Refusing here, before the pose is solved, also ensures that the unit used below is not
    // LengthUnit::none.
    const std::string refusal = full_size_refusal(layout.engine);
    if (!refusal.empty()) throw CommandError(refusal);
    const LengthUnit unit = length_unit(layout.engine);
    const GearPose pose = drawn_pose(design, found, pose_angle);
    std::optional<ClearanceRow> nearest;
    if (found) nearest = found->nearest();
    // A sweep by a fine step draws its envelope over at most envelope_angles of its slide angles,
    // evenly spread and both full gears among them: the bands of neighbours overlap anyway, and
    // the drawing stays a size a printer and a CAD program take.
    std::vector<double> drawn = slide_angles;
    if (drawn.size() > envelope_angles) {
        drawn.clear();
        // The division rounds up, so the stride is the smallest that keeps the thinned list within
        // envelope_angles: 250 angles give (250 + 99) / 100 = 3, and indices 0, 3, ... 249 make
        // 84.
        const std::size_t every = (slide_angles.size() + envelope_angles - 1) / envelope_angles;
        for (std::size_t k = 0; k < slide_angles.size(); k += every)
            drawn.push_back(slide_angles[k]);
        // The stride can step past the last angle, which is a full gear: of 201 angles it takes
        // index 198 last, and index 200 is added here. When the stride lands on the end, the
        // comparison avoids drawing it twice.
        if (drawn.back() != slide_angles.back()) drawn.push_back(slide_angles.back());
    }
    const EngineScene scene = engine_scene(design, layout, drawn, pose, nearest);
    // A crank counted backwards is shown as its positive equivalent: -270 + 360 gives 90, and fmod
    // brings 0 + 360 back to 0.
    std::string caption = shown_text(title_of(loaded.record)) +
        formatted(": the gear on its engine, slide angle %.3f, crank %.0f", pose.slide_angle,
                  std::fmod(pose.crank + 360, 360.0));
    if (nearest)
        caption += formatted("; nearest approach %s to %s, %.4f %s%s", nearest->part.c_str(), nearest->against.c_str(),
                             nearest->clearance, unit_word(unit), nearest->clash() ? " (clash)" : "");
    write_scene(options, loaded, scene, unit, caption);
}

bool is_dxf(const std::string& path) { return drawing_kind(path) == DrawingKind::dxf; }

void write_scene(const DrawingOptions& options, const LoadedDesign& loaded, const EngineScene& scene, LengthUnit unit,
                 const std::string& caption)
{
    // Comes before either format is written, since write_file_replacing puts the new file in place
    // of whatever the path names.
    check_not_designs_file(options.output, loaded);
    try {
        // A DXF needs neither paper nor caption, so this branch returns before the page layout
        // below.
        if (*drawing_kind(options.output) == DrawingKind::dxf) {
            write_file_replacing(options.output, engine_dxf(scene, unit));
            return;
        }
        const GearExtent e = scene_extent(scene);
        FullSizeDrawing drawing;
        drawing.min_x = e.min_x;
        drawing.max_x = e.max_x;
        drawing.min_y = e.min_y;
        drawing.max_y = e.max_y;
        // One design unit in millimetres: a length of 2 is 50.8 mm in inches and 2 mm otherwise.
        // Every unit but inches counts as millimetres here, so a caller has to refuse
        // LengthUnit::none beforehand.
        drawing.mm_per_unit = unit == LengthUnit::in ? 25.4 : 1;
        drawing.unit = unit_word(unit);
        drawing.creator = std::string("zovkcal ") + ZOVK_VERSION;
        drawing.caption = caption;
        // Holds the scene by reference, so the drawing must not outlive it; both last until
        // full_size_pdf has returned.
        drawing.draw = [&scene](Canvas& canvas, const GearToPage& at) {
            draw_engine_scene(canvas, scene, at, report_linkage);
        };
        const ReportFonts fonts;
        write_file_replacing(options.output, full_size_pdf(drawing, *paper_named(options.paper), fonts));
    } catch (const ReportError& error) {
        throw CommandError(error.what());
    }
}
