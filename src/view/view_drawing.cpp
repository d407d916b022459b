// The live view's frame drawn with cairo: not yet drawn, only laid out so the mouse has a gear to
// point at. The drawing itself follows.
#include "view/view_frame.h"

ViewFigures view_figures(const Design& design, double slide_angle)
{
    ViewFigures figures;
    figures.row = analyse_slide_angle(design, slide_angle);
    figures.poses = revolution_poses(design, slide_angle);
    figures.checks = angle_checks(design.record(), design.lead());
    return figures;
}

std::vector<std::string> view_balance(const Design&) { return {}; }

ViewLayout view_layout(const ViewFrame&, const ViewFigures&, int width, int height)
{
    ViewLayout layout;
    layout.origin_x = width / 2.0;
    layout.origin_y = height / 2.0;
    return layout;
}

void draw_view(cairo_t* cr, int width, int height, const ViewFrame&, const ViewFigures&, const ViewFigures*,
               const std::optional<std::vector<std::string>>&)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
}
