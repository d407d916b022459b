// What one frame of the live view shows, and the figures behind it: the view's state (the keys and
// the mouse move it, view_state.h) fills a ViewFrame; view_figures computes the figures of a design
// at a slide angle once per change of design or slide angle (never per animation frame); draw_view
// paints both with cairo at the window's size. The window and the headless run share these, so a
// headless screenshot is the window's picture.
#pragma once

#include <cairo.h>

#include <memory>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assistant/tolerance.h"
#include "analysis/analysis.h"
#include "analysis/design_value.h"
#include "analysis/gear_pose.h"
#include "analysis/quantities.h"
#include "report/canvas.h"
#include "report/drawings.h"
#include "report/engine_drawing.h"

// One line of the list of dimensions: the field's name as the data file has it ("cd"), its value,
// and whether `0` can give a computed value for it.
struct ViewDimensionLine {
    std::string name;
    double value = 0;
    bool computable = false;
};

// The gear drawing's zoom (a factor over the scale that fits its box) and pan (window pixels).
struct ViewCamera {
    double zoom = 1;
    double pan_x = 0, pan_y = 0;
};

// The view's state as one frame shows it.
struct ViewFrame {
    explicit ViewFrame(Design start) : design(std::move(start)) {}
    Design design;  // the design as changed so far
    std::optional<Design> ghost;  // the starting design, when `g` ghosts it
    double slide_angle = 0;  // degrees from the vertical, + forward
    int crank_step = 0;  // whole degrees turned from crank 0, 0..359: pose k of the revolution
    bool paused = false;
    double speed_rpm = 10;  // crank revolutions per minute of the moving picture
    std::vector<ViewDimensionLine> dimensions;
    int selected = 0;  // index into dimensions
    bool unsaved = false;  // the design differs from the last one saved or started from
    std::string message;  // the last refusal, failure or outcome, one line
    bool message_is_error = false;
    std::string prompt;  // a question or a title being typed; empty shows the help line
    bool help_shown = false;  // F1 or ?: the full list of keys over the picture
    ViewCamera camera;
};

// The figures of one design at one slide angle: the event row, the revolution's poses for the
// moving gear, the valve's travel and oval, and the angle checks.
struct ViewFigures {
    SlideAngleResult row;  // events, die travel, the revolution's tables
    RevolutionPoses poses;  // pose k at crank step k (fewer where the gear fails)
    std::vector<AngleCheck> checks;
    // Everything the gear drawing shows over the poses of the revolution, in the gear frame, so
    // that the drawing keeps one scale while the crank turns; none without a pose.
    std::optional<GearExtent> extent;
    // With an engine file: the engine, the envelope swept between full backward and full forward
    // gear and the nearest approach, for this design (none without one).
    std::shared_ptr<const EngineScene> engine;
};
// With `engine`, the figures include the gear on that engine.
ViewFigures view_figures(const Design& design, double slide_angle, const EngineData* engine = nullptr);

// The cut-off imbalance at each of the report's target cut-offs, both gears, one sentence each;
// slower than a key may wait for, so the view computes it when the keys have gone quiet.
std::vector<std::string> view_balance(const Design& design);
// The tolerance band of the current row (slide angle w): every event of each end and the cut-off
// imbalance between the 2.5 and 97.5 percentiles of the samples with every made dimension within
// 1/1000 of the crank radius, and in words the dimensions that take most of the imbalance's
// spread; made when the keys have gone quiet, as the balance is.
struct ViewBand {
    double band = 0;   // design units
    // By tolerance_figure_names: the 2.5 and 97.5 percentiles; none for a figure not found.
    std::array<std::optional<std::pair<double, double>>, tolerance_figure_count> range{};
    std::vector<std::string> lines;   // in words
};
ViewBand view_band(const Design& design, double w);

// Where the drawing puts things, for the mouse: the boxes of the frame's parts at this window
// size, and the gear's scale and origin in its box (zoom and pan of frame.camera applied).
struct ViewLayout {
    double scale = 1;  // window pixels per design unit
    double origin_x = 0;  // window position of the gear frame's (0, 0)
    double origin_y = 0;
    Point to_window(Point design_point) const
    {
        return {origin_x + design_point.x * scale, origin_y - design_point.y * scale};
    }
    Point to_design(Point window_point) const
    {
        return {(window_point.x - origin_x) / scale, (origin_y - window_point.y) / scale};
    }

    double text = 12;  // the size of the panels' text, window pixels
    double line = 17;  // the distance between the panels' lines
    Box gear;  // the gear's picture: a drag on it away from the joints pans it
    Box valve;  // the valve over the port face
    Box ovals, travel;  // the oval diagram and the valve travel curve
    Box events, dimensions, checks;
    Box status;  // the lines at the foot: state, message, help or prompt
    // The window points of the joints a drag changes, at the pose drawn; none without a pose.
    std::optional<Point> f, j, m;
    int pose = -1;  // the index of figures.poses drawn: frame.crank_step, or the last
        // pose found when the gear fails before it; -1 for none
};
ViewLayout view_layout(const ViewFrame& frame, const ViewFigures& figures, int width, int height);

// The whole frame at width x height pixels; `ghost` holds the ghost design's figures when the frame
// has one; `balance` the sentences of view_balance and `band` those of view_band, none while they
// are being computed. Returns
// every text drawn, in drawing order, at its window position (a headless run's transcript).
std::vector<PlacedText> draw_view(cairo_t* cr, int width, int height, const ViewFrame& frame,
                                  const ViewFigures& figures, const ViewFigures* ghost,
                                  const std::optional<std::vector<std::string>>& balance,
                                  const std::optional<ViewBand>& band);
