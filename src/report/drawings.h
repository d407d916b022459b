// The parts of a report page, each drawn into a box of the page given in points from its top-left
// corner: the gear to scale, the oval diagrams, valve travel against crank angle, their legend,
// and tables.
#pragma once

#include "report/canvas.h"
#include "report/report.h"

struct Box {
    double x, y, w, h;
};

// A plot's data ranges and the part of the page they fill.
struct Axes {
    double x0, x1, y0, y1;
    Box area;
    double px(double x) const { return area.x + (x - x0) / (x1 - x0) * area.w; }
    double py(double y) const { return area.y + area.h - (y - y0) / (y1 - y0) * area.h; }
};
// 1, 2 or 5 times a power of ten, giving about `count` steps over `span`.
double tick_step(double span, int count);
// A tick's label with as many decimals as the step needs.
std::string tick_text(double value, double step);
// The frame, ticks and their labels on both axes, and the axis labels.
void draw_axes(Canvas& canvas, const Axes& axes, double x_step, double y_step, const std::string& x_label,
               const std::string& y_label);

// The page position of a gear point: one scale for both axes, y turned to grow downwards.
struct GearToPage {
    double scale, left, baseline, min_x, min_y;
    double px(double gear_x) const { return left + (gear_x - min_x) * scale; }
    double py(double gear_y) const { return baseline - (gear_y - min_y) * scale; }
};
// The slide through j at slide angle w as it is drawn: an arc about its centre of curvature, or a
// straight line when the slide is straight (or the arc has no span, as on the screen).
struct DrawnSlide {
    bool curved = false;
    Point centre;              // curved: centre of curvature
    double radius = 0;
    double from = 0, to = 0;   // curved: degrees, counter-clockwise, gear frame
    Point top, bottom;         // straight
};
DrawnSlide drawn_slide(const locodata& design, double w);

// The extent of everything the drawing of a pose shows, in the gear frame.
struct GearExtent {
    double min_x, max_x, min_y, max_y;
};
GearExtent gear_extent(const GearPose& pose, const locodata& design);

// How the linkage is drawn: its colours, a factor on every line width (0.4 to 1.2 points on the
// page), a factor on the pins, the letters and their offsets, and whether the reference lines and
// the letters are drawn.
struct LinkageStyle {
    Rgb reference, slide, linkage, text;
    double line = 1, size = 1;
    bool references = true, letters = true;
};
inline constexpr LinkageStyle report_linkage{red, grey, gear_blue, black, 1, 1, true, true};
// The reference lines (red dashed on the page), the slide through j, the crank circle and the
// links, the pins and the joint letters of `pose`, placed by `at`.
void draw_linkage(Canvas& canvas, const GearPose& pose, const locodata& design, const GearToPage& at,
                  const LinkageStyle& style);

// The linkage of content.pose to one scale in the box, with the reference lines, the slide, the
// joint letters, a scale bar and a caption; without a pose, the reason the gear cannot be drawn.
// `scale` (points per design unit) draws it at that scale instead of the largest that fits.
void draw_gear(Canvas& canvas, const ReportContent& content, Box box, std::optional<double> scale = std::nullopt,
               const std::string& heading = "Gear at dead centre, to scale");
// The largest scale at which content.pose fits the box; none without a pose.
std::optional<double> gear_scale(const ReportContent& content, Box box);

// The colour of the k-th slide angle's curve in both diagrams and the legend.
Rgb curve_colour(std::size_t k);
// Valve displacement against piston position, one closed curve for each slide angle, with the lap
// and port-width lines. A comparison draws B's curves dashed over A's on axes that hold both.
void draw_ovals(Canvas& canvas, const ReportContent& content, Box box, const std::string& heading = "Oval diagrams");
// The axes each of them draws in `box`, for a mark placed on a curve afterwards.
Axes oval_axes(const ReportContent& content, Box box);
Axes travel_axes(const ReportContent& content, Box box);
// Valve displacement against the crank angle turned through, 0 to 360 degrees, with the lap lines.
void draw_valve_travel(Canvas& canvas, const ReportContent& content, Box box,
                       const std::string& heading = "Valve travel");
// A swatch and the slide angle for each curve, then the slide angles left out and why; returns the
// height used.
double draw_legend(Canvas& canvas, const ReportContent& content, Box box, bool draw = true);

// A table set at `size` points: its width and the height of its heading, its column headings and
// the rows from `first` to `last` (exclusive).
struct TableMeasure {
    double width = 0;
    std::vector<double> columns;   // each column's width
};
TableMeasure measure_table(const Canvas& canvas, const ReportTable& table, double size);
double table_height(const ReportTable& table, double size, std::size_t rows);
// Draws rows [first, last) of the table at (x, y) (top of its heading); `continued` marks a part
// after the first.
void draw_table(Canvas& canvas, const ReportTable& table, const TableMeasure& measure, double size, double x,
                double y, std::size_t first, std::size_t last, bool continued);

// The indicator page: the notching curve (mean effective pressure against each end's cut-off,
// forward and backward gear) with the notches' legend and the steam conditions, and the ideal
// diagrams of each gear and end with all its notches, cut-off, release and compression marked.
void draw_indicator(Canvas& canvas, const ReportContent& content, Box box);
// The torque page: the engine's torque (or the tractive effort) against the first crank's angle,
// one curve a notch, forward gear above backward, each with its mean dashed and its least marked.
void draw_torque(Canvas& canvas, const ReportContent& content, Box box);
// The speed page: the mean effective pressure and the indicated power against the crank's speed,
// one curve a notch, forward gear and backward.
void draw_speed(Canvas& canvas, const ReportContent& content, Box box);

// The tolerance page's drawings: the ovals with their bands, the notching curve in its band and
// the bar chart of the shares of the spread.
void draw_tolerance(Canvas& canvas, const ReportContent& content, Box box);
// The valve-setting sheet's sketches in `box`: the valve spindle at its gland with the mark and the
// valve's places from it (drawn to an enlarged scale, the figures written at each), and the slide
// bars with the crosshead's dead-centre marks and the trammel's distances from the front one.
void draw_setting_sketch(Canvas& canvas, const SettingSketch& sketch, Box box);

// Lines of text under a bold heading, each line in `colour`; returns the height used.
double text_block_height(std::size_t lines, double size);
void draw_text_block(Canvas& canvas, const std::string& heading, const std::vector<std::string>& lines, double size,
                     double x, double y, Rgb colour);
