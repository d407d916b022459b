// Where the live view's frame puts its parts at a window size: the gear and the valve on the upper
// left, the oval diagram and the valve travel on the upper right, the event row, the dimensions and
// the angle checks in a band below them, and the state, message and help lines at the foot. Text
// grows with the window, so a large window is as legible as a small one; the gear's scale fits its
// whole revolution in its box, then the camera's zoom and pan apply.
#include <algorithm>

#include "view/view_frame.h"

namespace {

// The lines the band of panels needs: the event row's heading, its column headings, five events,
// the over-travel, two lines of die and valve travel, the cut-off difference and the failure or note.
constexpr double band_lines = 12;
constexpr double foot_lines = 3;  // state, message, help or prompt

}  // namespace

ViewLayout view_layout(const ViewFrame& frame, const ViewFigures& figures, int width, int height)
{
    ViewLayout layout;
    const double w = width, h = height;
    layout.text = std::max(10.0, 12 * std::min(w / 800, h / 600));
    layout.line = 1.4 * layout.text;
    const double margin = 0.7 * layout.text;

    layout.status = {margin, h - margin - foot_lines * layout.line, w - 2 * margin, foot_lines * layout.line};
    const double band_top = layout.status.y - margin - band_lines * layout.line;
    const double band_h = band_lines * layout.line;
    const double events_w = 0.36 * w, dimensions_w = 0.33 * w;
    layout.events = {margin, band_top, events_w - margin, band_h};
    layout.dimensions = {events_w + margin, band_top, dimensions_w - margin, band_h};
    layout.checks = {events_w + dimensions_w + margin, band_top, w - events_w - dimensions_w - 2 * margin, band_h};

    const double upper_h = std::max(0.0, band_top - 2 * margin);
    const double left_w = 0.6 * w;
    layout.gear = {margin, margin, left_w - margin, 0.76 * upper_h};
    layout.valve = {margin, margin + layout.gear.h, left_w - margin, upper_h - layout.gear.h};
    layout.ovals = {left_w + margin, margin, w - left_w - 2 * margin, 0.58 * upper_h};
    layout.travel = {left_w + margin, margin + layout.ovals.h + margin, layout.ovals.w,
                     upper_h - layout.ovals.h - margin};

    // The drawing fits inside the box below its caption line, with room for the joint letters on
    // every side (more below, where b's and c's letters hang under their joints).
    const Box& box = layout.gear;
    const double room = layout.text;
    const double inner_x = box.x + room, inner_y = box.y + layout.line + room;
    const double inner_w = std::max(1.0, box.w - 2 * room), inner_h = std::max(1.0, box.h - layout.line - 3.5 * room);
    const double centre_x = inner_x + inner_w / 2, centre_y = inner_y + inner_h / 2;
    double fit = 1, origin_x = centre_x, origin_y = centre_y;
    if (figures.extent) {
        const GearExtent& e = *figures.extent;
        fit = std::min(inner_w / std::max(e.max_x - e.min_x, 1e-9), inner_h / std::max(e.max_y - e.min_y, 1e-9));
        origin_x = centre_x - (e.min_x + e.max_x) / 2 * fit;
        origin_y = centre_y + (e.min_y + e.max_y) / 2 * fit;
    }
    const double zoom = frame.camera.zoom > 0 ? frame.camera.zoom : 1;
    layout.scale = fit * zoom;
    layout.origin_x = centre_x + (origin_x - centre_x) * zoom + frame.camera.pan_x;
    layout.origin_y = centre_y + (origin_y - centre_y) * zoom + frame.camera.pan_y;

    const std::vector<GearPose>& poses = figures.poses.poses;
    if (!poses.empty()) {
        layout.pose = std::clamp(frame.crank_step, 0, static_cast<int>(poses.size()) - 1);
        const GearPose& pose = poses[static_cast<std::size_t>(layout.pose)];
        layout.f = layout.to_window(pose.f);
        layout.j = layout.to_window(pose.j);
        layout.m = layout.to_window(pose.m);
    }
    return layout;
}
