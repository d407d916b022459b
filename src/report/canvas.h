// Drawing on a report page through cairo, in points (1/72 inch) from the page's top-left corner,
// y growing downwards: lines, circles and text in DejaVu Sans. Every text drawn is also kept with
// its place, so that an SVG page can carry it as text a reader can search and select.
#pragma once

#include <string>
#include <vector>

#include <cairo.h>

struct Rgb {
    double r, g, b;
};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb red{0.8, 0, 0};
inline constexpr Rgb grey{0.55, 0.55, 0.55};
inline constexpr Rgb gear_blue{0.05, 0.2, 0.6};

enum class Align { left, centre, right };
enum class Weight { regular, bold };

struct PlacedText {
    std::string text;
    double x, y;   // left end of the baseline, points
    double size;   // points
    Weight weight;
    Rgb colour;    // the colour it was drawn in
};

// The faces of DejaVu Sans, found through fontconfig; throws ReportError when fontconfig does not
// find the family itself (a substitute would change every measure of the page).
class ReportFonts {
public:
    ReportFonts();
    ~ReportFonts();
    ReportFonts(const ReportFonts&) = delete;
    ReportFonts& operator=(const ReportFonts&) = delete;
    cairo_font_face_t* face(Weight weight) const { return weight == Weight::bold ? bold_ : regular_; }

private:
    cairo_font_face_t* regular_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
};

class Canvas {
public:
    // `page_top` shifts everything down by that many points (pages after the first on a surface
    // that holds them one below the other).
    Canvas(cairo_t* cr, const ReportFonts& fonts, double page_top = 0);

    void colour(Rgb rgb);
    void width(double points);
    void dashed(bool on);   // 3 on, 2 off, from each line's start
    void dash_scale(double factor) { dash_scale_ = factor; }   // dashes `factor` times as long
    void line(double x0, double y0, double x1, double y1);
    void polyline(const std::vector<double>& xs, const std::vector<double>& ys, bool closed);
    // From now on a polyline leaves out the points that lie within `units` of the line its kept
    // points draw (0, as on a page, keeps them all): a curve of many samples then costs a window
    // frame a fraction of its time and looks the same.
    void simplify(double units) { tolerance_ = units; }
    void circle(double cx, double cy, double radius);
    void dot(double cx, double cy, double radius);   // a filled circle
    // Counter-clockwise on the page as seen by a reader (y up), angles in degrees from 3 o'clock.
    void arc(double cx, double cy, double radius, double from_degrees, double to_degrees);
    void rectangle(double x, double y, double w, double h);
    void fill_rectangle(double x, double y, double w, double h);
    // The closed shape through the points, filled; nothing where a point lies out of reach.
    void fill_polygon(const std::vector<double>& xs, const std::vector<double>& ys);

    // Text with its baseline at y; aligned on x by its left end, centre or right end.
    void text(const std::string& text, double x, double y, double size, Align align = Align::left,
              Weight weight = Weight::regular);
    double text_width(const std::string& text, double size, Weight weight = Weight::regular) const;

    const std::vector<PlacedText>& texts() const { return texts_; }
    cairo_t* context() const { return cr_; }
    const ReportFonts& fonts() const { return fonts_; }

private:
    void font(double size, Weight weight) const;
    // Geometry far outside the picture or not finite (a design of absurd dimensions) is clipped, or
    // left out, before cairo sees it: see canvas.cpp.
    bool in_reach(double x, double y) const;
    bool arc_in_reach(double cx, double cy, double radius) const;
    void clipped_segment(double x0, double y0, double x1, double y1);
    void clipped_path(const std::vector<double>& xs, const std::vector<double>& ys, bool closed);
    void large_arc(double cx, double cy, double radius, double from, double to);
    cairo_t* cr_;
    const ReportFonts& fonts_;
    double top_;
    Rgb colour_ = black;
    double tolerance_ = 0;
    double dash_scale_ = 1;
    std::vector<PlacedText> texts_;
};
