// The drawings of the gear on its engine that the subcommands write: at 1:1 as PDF pages tiled over
// --paper, or as DXF for a CAD program; and the slide angles of full gear the sweep runs between.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/clearance.h"
#include "analysis/full_gear.h"
#include "cli/design_source.h"
#include "report/engine_drawing.h"

struct DrawingOptions {
    std::string output;  // FILE.pdf or FILE.dxf; empty: no drawing
    std::string paper = "A4";  // A4, A3 or Letter
};
// -o FILE (`what` its help) and --paper.
void add_drawing_options(CLI::App& command, DrawingOptions& options, const std::string& what);
// Throws CommandError for a paper or a file kind the drawings do not have.
void check_drawing_options(const DrawingOptions& options);
// --paper alone, for a subcommand whose -o is its own (report).
void add_paper_option(CLI::App& command, std::string& paper);
void check_paper(const std::string& paper);

// Full forward and full backward gear of a clearance sweep: the two slide angles given
// (FORWARD,BACKWARD), or the design's full gear. Throws CommandError for a list of another length.
FullGear full_gear_of(const Design& design, const std::vector<double>& angles);

// The reason a drawing at 1:1 cannot be had from `engine`, or empty.
std::string full_size_refusal(const std::optional<EngineData>& engine);

// Writes `scene` to options.output: at 1:1 in `unit` (in or mm) as PDF pages tiled over
// options.paper under `caption`, or as DXF. Throws CommandError for a file that cannot be written.
void write_scene(const DrawingOptions& options, const LoadedDesign& loaded, const EngineScene& scene, LengthUnit unit,
                 const std::string& caption);
// Whether `path` names a DXF file.
bool is_dxf(const std::string& path);

// Writes the drawing of the gear on `layout` to options.output: the envelope over `slide_angles`,
// the linkage at the nearest approach of `found` (or at crank 0 and `pose_angle` without one),
// at 1:1 in the engine file's unit. Throws CommandError without a unit, and for a file that
// cannot be written.
void write_engine_drawing(const DrawingOptions& options, const LoadedDesign& loaded, const Design& design,
                          const EngineLayout& layout, const std::vector<double>& slide_angles, const Clearances* found,
                          double pose_angle);
