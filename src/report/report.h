// The printed design report: one A4 landscape page (more only when the tables do not fit) with the
// title block, the gear drawn to scale, the oval diagrams, valve travel against crank angle, the
// events and cut-off tables, the dimensions and the angle checks, drawn as vectors through cairo
// and written as PDF, SVG or PNG.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/gear_pose.h"
#include "analysis/card_at_speed.h"
#include "analysis/indicator.h"
#include "analysis/torque.h"
#include "analysis/revolution.h"
#include "analysis/quantities.h"
#include "locodata/locodata.h"

// A report that cannot be made or written: the reason in one line.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const std::string& what) : std::runtime_error(what) {}
};

// A table with headings of one or two lines, figures right-aligned and words (a column marked
// left, and always the last) left-aligned; a marked cell is printed in red.
struct ReportTable {
    std::string heading;                        // "Valve events"
    std::vector<std::string> upper, lower;      // one entry per column
    std::vector<bool> left;                     // columns of words; missing entries are figures
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<bool>> marked;      // like rows; missing entries are not marked
};

// One slide angle's revolution for the diagrams.
struct ReportCurve {
    double slide_angle = 0;
    bool forwards = true;
    RevolutionTable pistrav{}, valtrav{};
    std::string label;       // the legend's words; empty: the slide angle and the running direction
    bool mid_gear = false;   // the curve of the mid-gear angle
    // Which colour of the palette it is drawn in; none: its place among the curves. Two designs
    // compared give each slide angle the same colour whichever of them fails at another.
    std::optional<std::size_t> colour;
};

struct ReportDimension {
    std::string name, value, meaning;   // "ab", "8.000000", "crank radius, a to b"
};

// The indicator diagrams of the notches and their table.
struct IndicatorSection {
    SteamConditions steam;
    std::optional<double> wheel;
    std::vector<IndicatorNotch> notches;
    ReportTable table;
};

// The marks of the valve-setting sheet as its sketches draw them: the valve spindle with the mark
// at the valve's mid position and the valve's places from it, and the slide bars with the
// crosshead's dead-centre marks and the trammel's distances from the front one (+ towards the
// crank, design units).
struct SettingMark {
    std::string label;
    double at = 0;
};
struct SettingSketch {
    double lap = 0, stroke = 0;
    std::vector<SettingMark> valve;       // the valve from its mark
    std::vector<SettingMark> crosshead;   // the crosshead from its front dead-centre mark
    std::string crosshead_caption;        // which notch the crosshead's marks are of
};

// The torque round the turn of the notches and their table.
struct TorqueSection {
    std::vector<TorqueNotch> notches;
    std::optional<double> wheel;   // with it the curves are the tractive effort
    std::string conditions, units; // the lines under the plots' title
    ReportTable table;
};

// The cards at speed of the notches: each drawn over its ideal card at the first speed, and the
// mean effective pressure and power against speed.
struct SpeedSection {
    std::vector<double> rpms;
    std::vector<NotchAtSpeeds> cards;   // one per notch of the indicator section
    std::string power_unit;             // "hp" or "kW"
    double power_factor = 1;            // watts to the power unit
    ReportTable table;
};

struct EngineScene;   // report/engine_drawing.h
// The tolerance bands drawn: the nominal ovals of a few notches with each end's cut-off and lead as
// a band, the notching curve (each end's cut-off against the slide angle, both gears) with its band,
// and each source's share of the spread of the cut-off imbalance as a bar.
struct ToleranceMark {
    double nominal = 0;
    std::optional<double> low, high;             // the 2.5 and 97.5 percentiles
    std::optional<double> worst_low, worst_high;  // the worst case given
};
struct ToleranceOval {
    ReportCurve curve;
    // Each end's (front, back) cut-off as piston positions from mid-stroke, on the lap line of the
    // sign `cut_side`; the lead as the valve's displacement at the end's dead centre.
    std::optional<ToleranceMark> cut[2], lead[2];
    double cut_side[2] = {1, 1}, lead_side[2] = {1, -1};
};
struct ToleranceNotching {
    std::string label;         // "front, forward"
    std::size_t colour = 0;    // of the curve palette
    bool dashed = false;       // the back end's
    std::vector<double> slide_angles;
    std::vector<ToleranceMark> cutoffs;   // per cent
};
struct ToleranceSection {
    std::vector<ToleranceOval> ovals;
    std::vector<ToleranceNotching> notching;
    std::vector<std::pair<std::string, double>> shares;   // per cent, largest first
    std::string shares_caption;
    std::vector<std::string> lines;   // the tolerances, the samples and the largest shares in words
    ReportTable table;
};

struct ReportContent {
    std::string title;                  // the design's title
    std::string source;                 // "zovkdat, design 2" or "built-in design"
    std::string version;                // the program's version
    std::vector<std::string> changes;   // the --set changes, "lap = 0.4"
    locodata design{};
    std::optional<GearPose> pose;       // the gear at crank 0 and the first slide angle beside mid gear
    std::string pose_words;             // why the gear is drawn at that slide angle, when it is not the first
    std::vector<ReportCurve> curves;
    std::vector<std::string> left_out;  // slide angles whose sweep failed, with the reason
    std::optional<std::string> failure; // the design cannot be placed at all: why
    std::vector<ReportTable> tables;    // events, travel, cut-off
    std::vector<std::string> imbalances;   // the marked cells of the events and cut-off tables in words
    std::vector<std::string> travel_notes; // the marked cells of the travel table in words
    std::vector<ReportDimension> dimensions;
    std::vector<AngleCheck> checks;
    // False: only the pages asked for below, without the gear, diagrams and tables of the design.
    bool design_pages = true;
    std::optional<IndicatorSection> indicator;   // a page of indicator diagrams, then its table
    std::optional<SpeedSection> speed;           // with the indicator: the cards at speed, a page and its table
    std::optional<TorqueSection> torque;         // a page of the torque round the turn, then its table
    std::optional<ReportTable> setting;          // the valve-setting sheet, on a page with the next
    std::optional<ReportTable> setting_trammel;  // its trammel table
    std::optional<SettingSketch> setting_sketch; // the marks drawn beside the tables
    std::vector<std::string> setting_lines;      // the marks, the gear's own check and the steps in words
    std::optional<ToleranceSection> tolerance;   // a page of the tolerance bands, then their table

    // The line at the top right and the heading of the lines in words under the tables.
    std::string kind = "Outside Joy valve gear: design report";
    std::string words_heading = "Imbalances between the cylinder ends";
    // A page that compares two designs: this content is A, `compared` is B. The diagrams draw B's
    // curves dashed over A's solid ones, in the same colour for the same slide angle; the gears of
    // both stand side by side at one scale. `tables` then holds the tables of both side by side
    // (the checks among them), `imbalances` the comparison's summary, and neither `dimensions` nor
    // `checks` is drawn by itself.
    std::shared_ptr<const ReportContent> compared;
    // With an engine file: the gear drawn on its engine (wheels, rail, frame, the envelope swept
    // over the reversing range, the nearest approach marked) in place of the linkage alone.
    std::shared_ptr<const EngineScene> engine;
};

enum class ReportFormat { pdf, svg, png };

// The resolutions a PNG report may have, in dots per inch.
inline constexpr double min_png_dpi = 30, max_png_dpi = 600;

// The format a file name asks for by its extension (.pdf, .svg, .png, in any case); none for
// another.
std::optional<ReportFormat> report_format_of(const std::string& path);

// The reverser's template at full size: a lever's quadrant with its notches about the lever's pivot,
// or a screw's indicator scale along the nut's travel, drawn 1:1 in the engine's unit with a scale
// bar to check the print, on one sheet of the drawing's own size.
struct TemplateMark {
    std::string label;
    double at = 0;   // a lever: the notch's angle, degrees anticlockwise from the line of stroke;
                     // a screw: the nut's travel from mid gear, design units
};
struct ReverserTemplate {
    bool lever = true;
    double points_per_unit = 72;   // the size of one design unit on the sheet: 72 for inches
    std::string unit;              // "in" or "mm"
    std::string title;             // what it is of, at the top
    double radius = 0;             // a lever: the quadrant's radius, pivot to handle
    double mid = 0;                // a lever: the mid-gear notch's angle
    double pitch = 0;              // a screw: the nut's travel per turn
    std::vector<TemplateMark> marks;
    std::string version;
};
// Writes it to `path` in `format` (PNG at `png_dpi`); throws ReportError as write_report does.
void write_reverser_template(const ReverserTemplate& drawing, const std::string& path, ReportFormat format,
                             double png_dpi);

// Draws the report and writes it to `path`: first to a new file beside it, which then replaces the
// target, so a run that fails leaves no half-written report. `png_dpi` sets a PNG's resolution.
// Throws ReportError when the report cannot be drawn or the file cannot be written, and for a PNG
// taller than cairo draws, with the --png-dpi that fits.
void write_report(const ReportContent& content, const std::string& path, ReportFormat format, double png_dpi);
