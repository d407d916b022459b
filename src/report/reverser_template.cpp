// The reverser's template at full size: the quadrant of a reversing lever with every notch about
// its pivot, or a reversing screw's indicator scale, in the engine's unit so that printed at 100 %
// it can be laid on the engine. The sheet is the drawing's own size with a margin; a scale bar
// (100 mm, or 4 in) checks the print.
#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include "platform/formatted.h"
#include "platform/png_rgb.h"
#include "report/drawings.h"
#include "report/output_file.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double margin = 36;  // points round the drawing
constexpr double title_room = 30;  // points above it for the title
constexpr double scale_room = 40;  // points below it for the scale bar
constexpr double label_size = 8;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status)
{
    if (status != CAIRO_STATUS_SUCCESS) throw ReportError(std::string("cairo: ") + cairo_status_to_string(status));
}

// The drawing's extent in design units, the lever's pivot or the screw's mid-gear mark at (0, 0),
// y up.
struct Extent {
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    void add(double x, double y)
    {
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
};

// The lengths of the sheet's furniture in design units, from points.
double units(const ReverserTemplate& t, double points) { return points / t.points_per_unit; }

Extent extent_of(const ReverserTemplate& t)
{
    Extent e;
    if (t.lever) {
        // The arc, the ticks and room for the labels beyond it.
        const double outer = t.radius + units(t, 120);
        std::vector<double> angles = {t.mid};
        for (const TemplateMark& m : t.marks)
            angles.push_back(m.at);
        const double low = *std::min_element(angles.begin(), angles.end()) - 3;
        const double high = *std::max_element(angles.begin(), angles.end()) + 3;
        for (double a = low; a <= high + 1e-9; a += std::max((high - low) / 64, 1e-3))
            for (double r : {t.radius - units(t, 20), outer})
                e.add(r * std::cos(a * pi / 180), r * std::sin(a * pi / 180));
    } else {
        for (const TemplateMark& m : t.marks)
            e.add(m.at, 0);
        e.min_x -= units(t, 30);
        e.max_x += units(t, 130);
        // Room for every label in a row of its own, the most the stepping can take.
        e.min_y = -units(t, 26 + static_cast<double>(t.marks.size() + 1) * (label_size + 4));
        e.max_y = units(t, 30);
    }
    return e;
}

// Sheet points of a design position.
struct Place {
    double ox, oy, k;
    double x(double ux) const { return ox + ux * k; }
    double y(double uy) const { return oy - uy * k; }
};

void draw_lever(Canvas& c, const ReverserTemplate& t, const Place& at)
{
    const double k = at.k;
    // The pivot: a cross and the word at its centre.
    c.colour(black);
    c.width(0.5);
    c.line(at.x(0) - 8, at.y(0), at.x(0) + 8, at.y(0));
    c.line(at.x(0), at.y(0) - 8, at.x(0), at.y(0) + 8);
    c.circle(at.x(0), at.y(0), 4);
    c.text("pivot", at.x(0), at.y(0), label_size);
    std::vector<double> angles = {t.mid};
    for (const TemplateMark& m : t.marks)
        angles.push_back(m.at);
    const double low = *std::min_element(angles.begin(), angles.end()) - 3;
    const double high = *std::max_element(angles.begin(), angles.end()) + 3;
    // The quadrant's arc at the handle's radius (the canvas draws anticlockwise as a reader sees it).
    c.width(0.7);
    c.arc(at.x(0), at.y(0), t.radius * k, low, high);
    // Mid gear: a line from the pivot, dashed, past the arc.
    const auto radial = [&](double angle, double from, double to) {
        const double cs = std::cos(angle * pi / 180), sn = std::sin(angle * pi / 180);
        c.line(at.x(from * cs), at.y(from * sn), at.x(to * cs), at.y(to * sn));
    };
    c.colour(red);
    c.dashed(true);
    radial(t.mid, 0, t.radius + units(t, 14));
    c.dashed(false);
    c.colour(black);
    // Each notch: a tick across the arc, its label beyond it, its left end on the notch's line.
    for (const TemplateMark& m : t.marks) {
        c.width(0.5);
        radial(m.at, t.radius - units(t, 14), t.radius + units(t, 6));
        const double r = t.radius + units(t, 10);
        c.text(m.label, at.x(r * std::cos(m.at * pi / 180)), at.y(r * std::sin(m.at * pi / 180)), label_size);
    }
    const double r = t.radius + units(t, 18);
    c.colour(red);
    c.text("mid gear", at.x(r * std::cos(t.mid * pi / 180)), at.y(r * std::sin(t.mid * pi / 180)), label_size);
    c.colour(black);
}

void draw_screw(Canvas& c, const ReverserTemplate& t, const Place& at)
{
    double low = 0, high = 0;
    for (const TemplateMark& m : t.marks)
        low = std::min(low, m.at), high = std::max(high, m.at);
    c.colour(black);
    c.width(0.7);
    c.line(at.x(low) - 10, at.y(0), at.x(high) + 10, at.y(0));
    // Every whole turn a short tick and its number; mid gear a long red one.
    c.width(0.4);
    for (double turn = std::ceil(low / t.pitch); turn * t.pitch <= high + 1e-12; turn += 1) {
        const double x = at.x(turn * t.pitch);
        c.line(x, at.y(0) - 4, x, at.y(0));
        if (std::fmod(std::fabs(turn), 5) == 0) c.text(formatted("%g", turn), x, at.y(0) - 6, 5, Align::centre);
    }
    c.colour(red);
    c.line(at.x(0), at.y(0) - 12, at.x(0), at.y(0) + 12);
    c.text("mid gear", at.x(0), at.y(0) - 14, label_size, Align::centre);
    c.colour(black);
    // The notches below the line, their labels stepped down where they would meet.
    std::vector<const TemplateMark*> order;
    for (const TemplateMark& m : t.marks)
        order.push_back(&m);
    std::stable_sort(order.begin(), order.end(),
                     [](const TemplateMark* a, const TemplateMark* b) { return a->at < b->at; });
    std::vector<double> row_end;
    for (const TemplateMark* m : order) {
        const double x = at.x(m->at);
        const double w = c.text_width(m->label, label_size);
        std::size_t row = 0;
        while (row < row_end.size() && row_end[row] > x - 3)
            ++row;
        if (row == row_end.size()) row_end.push_back(-1e300);
        row_end[row] = x + w;
        const double y = at.y(0) + 16 + static_cast<double>(row) * (label_size + 4);
        c.width(0.5);
        c.line(x, at.y(0), x, y - label_size);
        c.text(m->label, x, y, label_size);
    }
}

// The scale bar: 100 mm or 4 in, divided, to measure the print with a rule.
void draw_scale_bar(Canvas& c, const ReverserTemplate& t, double x, double y)
{
    const bool mm = t.unit == "mm";
    const double length = mm ? 100 : 4, step = mm ? 10 : 0.5;
    const double k = mm ? 72 / 25.4 : 72;  // points per unit of the bar, whatever the design's unit
    c.colour(black);
    c.width(0.7);
    c.line(x, y, x + length * k, y);
    for (double v = 0; v <= length + 1e-9; v += step)
        c.line(x + v * k, y - (std::fmod(v, mm ? 50 : 1) == 0 ? 6 : 3), x + v * k, y);
    c.text(mm ? "100 mm" : "4 in", x + length * k + 6, y, label_size);
    c.text("printed at 100 % the bar measures its length: the drawing is then full size", x, y + 12, 6);
}

void draw_sheet(Canvas& c, const ReverserTemplate& t, const Extent& e, double width, double height)
{
    c.colour(Rgb{1, 1, 1});
    c.fill_rectangle(0, 0, width, height);
    c.colour(black);
    c.text(t.title, margin, margin, 10, Align::left, Weight::bold);
    c.text((t.lever ? "the quadrant at full size, " : "the screw's indicator scale at full size, ") +
               std::string("in ") + t.unit + "; zovkcal " + t.version,
           margin, margin + 12, 7);
    const Place at{margin - e.min_x * t.points_per_unit, margin + title_room + e.max_y * t.points_per_unit,
                   t.points_per_unit};
    if (t.lever)
        draw_lever(c, t, at);
    else
        draw_screw(c, t, at);
    draw_scale_bar(c, t, margin, height - margin - 10);
}

}  // namespace

void write_reverser_template(const ReverserTemplate& t, const std::string& path, ReportFormat format, double png_dpi)
{
    const Extent e = extent_of(t);
    const double width = std::max((e.max_x - e.min_x) * t.points_per_unit + 2 * margin, 4 * 72 + 2 * margin + 40);
    const double height = (e.max_y - e.min_y) * t.points_per_unit + 2 * margin + title_room + scale_room;
    constexpr double largest = 14400;  // points: the largest page a PDF reader takes, 200 in
    if (!(width <= largest) || !(height <= largest))
        throw ReportError(formatted("the template would be %.0f by %.0f points, more than the %.0f a page can be",
                                    width, height, largest));
    const ReportFonts fonts;
    std::string bytes;
    switch (format) {
    case ReportFormat::pdf: {
        Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &bytes, width, height));
        Context cr(cairo_create(surface.get()));
        Canvas canvas(cr.get(), fonts);
        draw_sheet(canvas, t, e, width, height);
        cairo_show_page(cr.get());
        cr.reset();
        cairo_surface_finish(surface.get());
        check(cairo_surface_status(surface.get()));
        break;
    }
    case ReportFormat::svg: {
        std::string svg;
        std::vector<PlacedText> texts;
        {
            Surface surface(cairo_svg_surface_create_for_stream(append_bytes, &svg, width, height));
            cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
            Context cr(cairo_create(surface.get()));
            Canvas canvas(cr.get(), fonts);
            draw_sheet(canvas, t, e, width, height);
            texts = canvas.texts();
            cr.reset();
            cairo_surface_finish(surface.get());
            check(cairo_surface_status(surface.get()));
        }
        bytes = with_text_layer(svg, texts);
        break;
    }
    case ReportFormat::png: {
        const double scale = png_dpi / 72;
        const long w = std::lround(width * scale), h = std::lround(height * scale);
        if (w > 32767 || h > 32767)
            throw ReportError(formatted("the template's PNG at %g dpi would be %ld by %ld pixels, more than the "
                                        "32767 cairo draws: lower --png-dpi or write a PDF",
                                        png_dpi, w, h));
        Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h)));
        check(cairo_surface_status(surface.get()));
        Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        Canvas canvas(cr.get(), fonts);
        draw_sheet(canvas, t, e, width, height);
        cairo_surface_flush(surface.get());
        std::string error;
        if (!encode_rgb_png(cairo_image_surface_get_data(surface.get()), cairo_image_surface_get_width(surface.get()),
                            cairo_image_surface_get_height(surface.get()),
                            cairo_image_surface_get_stride(surface.get()), bytes, error))
            throw ReportError("the template's PNG cannot be made: " + error);
        break;
    }
    }
    write_file_replacing(path, bytes);
}
