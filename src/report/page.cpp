// The report's pages: where each part goes on A4 landscape, the tables moved to pages of their own
// when they do not fit beside the drawings, and the pages rendered as PDF, SVG or PNG.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include "platform/formatted.h"
#include "platform/png_rgb.h"
#include "platform/shown_text.h"
#include "report/drawings.h"
#include "report/output_file.h"

namespace {

constexpr double page_w = 841.89, page_h = 595.28;   // A4 landscape, points
constexpr double margin = 28;
constexpr double content_top = 76;
constexpr double left_w = 380;                        // the drawings' column
constexpr double right_x = margin + left_w + 16;
constexpr double right_w = page_w - margin - right_x;
constexpr double table_sizes[] = {6, 5.5, 5};         // points, largest first
constexpr double list_size = 6;

using PageDraw = std::function<void(Canvas&)>;
using Pages = std::vector<std::vector<PageDraw>>;

// Owned cairo objects.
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

void check_status(cairo_status_t status)
{
    if (status != CAIRO_STATUS_SUCCESS)
        throw ReportError(std::string("cairo cannot draw the report: ") + cairo_status_to_string(status));
}

ReportTable dimensions_half(const ReportContent& content, std::size_t first, std::size_t last)
{
    ReportTable table;
    table.heading = first == 0 ? "Dimensions" : " ";
    table.upper = {"", "", ""};
    table.lower = {"", "value", "what it is"};
    for (std::size_t k = first; k < last && k < content.dimensions.size(); ++k) {
        const ReportDimension& d = content.dimensions[k];
        table.rows.push_back({d.name, d.value, d.meaning});
    }
    return table;
}

ReportTable checks_table(const ReportContent& content)
{
    ReportTable table;
    table.heading = "Angle checks";
    table.upper = {"", "", "", "", ""};
    table.lower = {"check", "measure", "value", "limit", "result"};
    for (const AngleCheck& check : content.checks) {
        table.rows.push_back({check.name, check.measure, figure(check.value, 0, 4), formatted("%.4f", check.limit),
                              check.passes ? "pass" : std::string("fails: ") + check.warning});
        table.marked.push_back({false, false, !check.passes, false, !check.passes});
    }
    return table;
}

// The marked cells in words, under the tables: the ends' imbalances, then the die block's balance
// and the ports' over-travel; "none: ..." in black where nothing is marked.
struct TextBlock {
    std::string heading;
    std::vector<std::string> lines;
    Rgb colour;
};
std::vector<TextBlock> text_blocks(const ReportContent& content)
{
    std::vector<TextBlock> blocks;
    blocks.push_back({content.words_heading,
                      content.imbalances.empty()
                          ? std::vector<std::string>{"none: the ends cut off within 3 % of the stroke of each other, "
                                                     "and their leads within 10 %"}
                          : content.imbalances,
                      content.imbalances.empty() ? black : red});
    // A comparison's words are its summary alone.
    if (content.compared) return blocks;
    blocks.push_back({"Die block balance and port over-travel",
                      content.travel_notes.empty()
                          ? std::vector<std::string>{"none: the die block rides as far up the slide as down within "
                                                     "10 % of its travel, and no port opening exceeds the port width"}
                          : content.travel_notes,
                      content.travel_notes.empty() ? black : red});
    return blocks;
}

void draw_title_block(Canvas& canvas, const ReportContent& content, std::size_t page, std::size_t pages)
{
    canvas.colour(black);
    canvas.text(content.title, margin, margin + 14, 16, Align::left, Weight::bold);
    canvas.text(content.kind, page_w - margin, margin + 6, 8, Align::right);
    canvas.text("zovkcal " + content.version, page_w - margin, margin + 16, 7, Align::right);
    std::string from = "from: " + content.source;
    canvas.text(from, margin, margin + 28, 8);
    std::string changes = content.changes.empty() ? "no dimensions changed" : "changed for this report:";
    for (std::size_t k = 0; k < content.changes.size(); ++k)
        changes += (k ? ", " : " ") + content.changes[k];
    canvas.text(changes, margin, margin + 38, 7);
    if (pages > 1)
        canvas.text(formatted("page %zu of %zu", page + 1, pages), page_w - margin, margin + 38, 7, Align::right);
    canvas.width(0.6);
    canvas.line(margin, margin + 42, page_w - margin, margin + 42);
}

// The left column of the first page: the gear, the two diagrams side by side, their legend and
// the dimensions.
void plan_drawings(Canvas& measure, const ReportContent& content, std::vector<PageDraw>& page)
{
    const Box gear{margin, content_top, left_w, 160};
    // A comparison stands its two gears one above the other, each the column's width.
    const double diagrams_top = content_top + (content.compared ? 250 : 166);
    const Box ovals{margin, diagrams_top, left_w / 2 - 4, 176};
    const Box travel{margin + left_w / 2 + 4, diagrams_top, left_w / 2 - 4, 176};
    if (content.compared) {
        // Both gears at the scale at which the larger of them fits its box.
        const Box gear_a{margin, content_top, left_w, 122}, gear_b{margin, content_top + 124, left_w, 122};
        const std::optional<double> scale_a = gear_scale(content, gear_a), scale_b = gear_scale(*content.compared, gear_b);
        std::optional<double> scale = scale_a ? scale_a : scale_b;
        if (scale_a && scale_b) scale = std::min(*scale_a, *scale_b);
        page.push_back([&content, gear_a, gear_b, scale](Canvas& c) {
            draw_gear(c, content, gear_a, scale, "A at dead centre, to scale");
            draw_gear(c, *content.compared, gear_b, scale, "B at dead centre, the same scale");
        });
    } else {
        page.push_back([&content, gear](Canvas& c) { draw_gear(c, content, gear); });
    }
    double y = diagrams_top;
    // Without a curve the gear's box already says why nothing could be swept.
    if (!content.curves.empty() || (content.compared && !content.compared->curves.empty())) {
        page.push_back([&content, ovals](Canvas& c) { draw_ovals(c, content, ovals); });
        page.push_back([&content, travel](Canvas& c) { draw_valve_travel(c, content, travel); });
        y += 176;
        const Box legend{margin + 24, y, left_w - 24, 60};
        y += draw_legend(measure, content, legend, false) + 4;
        page.push_back([&content, legend](Canvas& c) { draw_legend(c, content, legend); });
    }
    // The dimensions in two tables side by side; a comparison has them among its tables.
    if (content.dimensions.empty()) return;
    const std::size_t half = (content.dimensions.size() + 1) / 2;
    auto first = std::make_shared<ReportTable>(dimensions_half(content, 0, half));
    auto second = std::make_shared<ReportTable>(dimensions_half(content, half, content.dimensions.size()));
    const TableMeasure m1 = measure_table(measure, *first, list_size), m2 = measure_table(measure, *second, list_size);
    page.push_back([first, second, m1, m2, y](Canvas& c) {
        draw_table(c, *first, m1, list_size, margin, y, 0, first->rows.size(), false);
        draw_table(c, *second, m2, list_size, margin + m1.width + 14, y, 0, second->rows.size(), false);
    });
}

struct Flow {
    Pages& pages;
    double x, width, top, bottom;
    double y;
    std::size_t page;
};

// The tables and the imbalance lines from `flow.y` on, continuing on new pages of the full width
// when a page is full.
// One table from `flow.y` on, continuing on new pages of the full width when a page is full.
void flow_table(Canvas& measure, const ReportTable& table, double size, Flow& flow)
{
    const TableMeasure m = measure_table(measure, table, size);
    std::size_t first = 0;
    do {
        std::size_t rows = table.rows.size() - first;
        while (rows > 0 && flow.y + table_height(table, size, rows) > flow.bottom)
            --rows;
        if (rows == 0 && !table.rows.empty()) {
            flow.pages.emplace_back();
            flow.page = flow.pages.size() - 1;
            flow.x = margin;
            flow.width = page_w - 2 * margin;
            flow.y = content_top;
            continue;
        }
        const double x = flow.x, y = flow.y;
        const bool continued = first > 0;
        flow.pages[flow.page].push_back([&table, m, size, x, y, first, rows, continued](Canvas& c) {
            draw_table(c, table, m, size, x, y, first, first + rows, continued);
        });
        flow.y += table_height(table, size, rows) + 6;
        first += rows;
    } while (first < table.rows.size());
}

// Lines under a heading from `flow.y` on, on a new page when they do not fit.
void flow_text(const std::string& heading, const std::vector<std::string>& lines, Rgb colour, Flow& flow)
{
    if (flow.y + text_block_height(lines.size(), list_size) > flow.bottom) {
        flow.pages.emplace_back();
        flow.page = flow.pages.size() - 1;
        flow.x = margin;
        flow.y = content_top;
    }
    const double x = flow.x, y = flow.y;
    flow.pages[flow.page].push_back([heading, lines, colour, x, y](Canvas& c) {
        draw_text_block(c, heading, lines, list_size, x, y, colour);
    });
    flow.y += text_block_height(lines.size(), list_size) + 6;
}

// The largest table size from 7 points down at which the table fits the full width of a page.
double full_width_size(Canvas& measure, const ReportTable& table)
{
    for (double size : {7.0, 6.5, 6.0, 5.5})
        if (measure_table(measure, table, size).width <= page_w - 2 * margin) return size;
    return table_sizes[std::size(table_sizes) - 1];
}

// The pages asked for beside the design's own: the indicator diagrams and their table, the
// valve-setting sheet; each starts a page.
void plan_extra_pages(Canvas& measure, const ReportContent& content, Pages& pages)
{
    const double bottom = page_h - margin;
    if (content.indicator) {
        pages.emplace_back();
        const Box box{margin, content_top, page_w - 2 * margin, bottom - content_top};
        pages.back().push_back([&content, box](Canvas& c) { draw_indicator(c, content, box); });
        pages.emplace_back();
        Flow flow{pages, margin, page_w - 2 * margin, content_top, bottom, content_top, pages.size() - 1};
        flow_table(measure, content.indicator->table, full_width_size(measure, content.indicator->table), flow);
    }
    if (content.tolerance) {
        pages.emplace_back();
        const Box box{margin, content_top, page_w - 2 * margin, bottom - content_top};
        pages.back().push_back([&content, box](Canvas& c) { draw_tolerance(c, content, box); });
        pages.emplace_back();
        Flow flow{pages, margin, page_w - 2 * margin, content_top, bottom, content_top, pages.size() - 1};
        flow_text("The tolerance bands", content.tolerance->lines, black, flow);
        flow_table(measure, content.tolerance->table, full_width_size(measure, content.tolerance->table), flow);
    }
    if (content.indicator && content.speed) {
        pages.emplace_back();
        const Box box{margin, content_top, page_w - 2 * margin, bottom - content_top};
        pages.back().push_back([&content, box](Canvas& c) { draw_speed(c, content, box); });
        pages.emplace_back();
        Flow flow{pages, margin, page_w - 2 * margin, content_top, bottom, content_top, pages.size() - 1};
        flow_table(measure, content.speed->table, full_width_size(measure, content.speed->table), flow);
    }
    if (content.torque) {
        pages.emplace_back();
        const Box box{margin, content_top, page_w - 2 * margin, bottom - content_top};
        pages.back().push_back([&content, box](Canvas& c) { draw_torque(c, content, box); });
        pages.emplace_back();
        Flow flow{pages, margin, page_w - 2 * margin, content_top, bottom, content_top, pages.size() - 1};
        flow_table(measure, content.torque->table, full_width_size(measure, content.torque->table), flow);
    }
    if (content.setting) {
        // The valve table across the page; under it the sketches beside the trammel table; the
        // sheet's words under both, on the next page where they do not fit.
        pages.emplace_back();
        Flow flow{pages, margin, page_w - 2 * margin, content_top, bottom, content_top, pages.size() - 1};
        flow_table(measure, *content.setting, full_width_size(measure, *content.setting), flow);
        const double top = flow.y;
        const double words_height = text_block_height(content.setting_lines.size(), list_size) + 6;
        const double beside_bottom = bottom - words_height >= top + 240 ? bottom - words_height : bottom;
        const std::size_t page = flow.page;
        if (content.setting_sketch) {
            const Box box{margin, top, left_w, beside_bottom - top};
            pages[page].push_back([&content, box](Canvas& c) { draw_setting_sketch(c, *content.setting_sketch, box); });
        }
        if (content.setting_trammel) {
            std::optional<double> size;
            for (double s : table_sizes)
                if (!size && measure_table(measure, *content.setting_trammel, s).width <= right_w) size = s;
            if (size) {
                Flow right{pages, right_x, right_w, top, beside_bottom, top, page};
                flow_table(measure, *content.setting_trammel, *size, right);
                flow.x = margin;
                flow.width = page_w - 2 * margin;
                flow.page = right.page;
                flow.y = right.page != page ? right.y : beside_bottom;
            } else {
                flow.y = beside_bottom;
                flow_table(measure, *content.setting_trammel, full_width_size(measure, *content.setting_trammel),
                           flow);
            }
        } else {
            flow.y = beside_bottom;
        }
        flow_text("The marks, the gear's own check and the steps", content.setting_lines, black, flow);
    }
}

// The lines in words under their headings, each on a new page when this one is full.
void plan_words(const ReportContent& content, Flow& flow)
{
    if (content.tables.empty()) return;
    for (const TextBlock& block : text_blocks(content))
        flow_text(block.heading, block.lines, block.colour, flow);
}

// The tables, then the words under them unless `with_words` is false (a comparison has its words
// first, beside the drawings; a page whose tables go to the next page has them beside the drawings).
void plan_tables(Canvas& measure, const ReportContent& content, double size, Flow& flow, bool with_words = true)
{
    for (const ReportTable& table : content.tables)
        flow_table(measure, table, size, flow);
    if (with_words && !content.compared) plan_words(content, flow);
}

double tables_height(const ReportContent& content, double size, bool with_words = true)
{
    double height = 0;
    for (const ReportTable& table : content.tables)
        height += table_height(table, size, table.rows.size()) + 6;
    if (with_words && !content.tables.empty())
        for (const TextBlock& block : text_blocks(content))
            height += text_block_height(block.lines.size(), list_size) + 6;
    return height;
}

// Every page's drawing steps.
Pages plan_design_pages(Canvas& measure, const ReportContent& content, const ReportTable& checks);
Pages plan_pages(Canvas& measure, const ReportContent& content, const ReportTable& checks)
{
    Pages pages;
    if (content.design_pages) pages = plan_design_pages(measure, content, checks);
    plan_extra_pages(measure, content, pages);
    return pages;
}

Pages plan_design_pages(Canvas& measure, const ReportContent& content, const ReportTable& checks)
{
    Pages pages(1);
    plan_drawings(measure, content, pages[0]);
    const TableMeasure check_measure = measure_table(measure, checks, list_size);
    const double checks_height = checks.rows.empty() ? 0 : table_height(checks, list_size, checks.rows.size());
    const double bottom = page_h - margin;

    // The largest table size at which the tables, the imbalances and the checks all fit beside the
    // drawings; none: the tables go to pages of their own.
    std::optional<double> beside;
    for (double size : table_sizes) {
        bool fits = content_top + tables_height(content, size) + checks_height <= bottom;
        for (const ReportTable& table : content.tables)
            fits = fits && measure_table(measure, table, size).width <= right_w;
        if (fits) {
            beside = size;
            break;
        }
    }
    Flow flow{pages, right_x, right_w, content_top, bottom, content_top, 0};
    // A comparison's summary comes first, beside the drawings: it is what the page is read for.
    if (content.compared) plan_words(content, flow);
    if (beside) {
        plan_tables(measure, content, *beside, flow);
    } else {
        const double y = flow.y;
        pages[0].push_back([y](Canvas& c) {
            c.text("The events and cut-off tables follow on the next page.", right_x, y + 8, 7);
        });
        flow.y += 16;
    }
    const double checks_y = flow.page == 0 ? flow.y : content_top + 16;
    if (!checks.rows.empty())
        pages[0].push_back([&checks, check_measure, checks_y](Canvas& c) {
            draw_table(c, checks, check_measure, list_size, right_x, checks_y, 0, checks.rows.size(), false);
        });
    // Tables that go to the next page leave the words beside the drawings, under the checks, where
    // they fit there.
    const bool words_beside = !beside && !content.compared && !content.tables.empty() && flow.page == 0 &&
                              checks_y + checks_height + 10 + tables_height(content, 0, true) -
                                      tables_height(content, 0, false) <= bottom;
    if (words_beside) {
        Flow words{pages, right_x, right_w, content_top, bottom, checks_y + checks_height + 10, 0};
        plan_words(content, words);
    }
    if (!beside) {
        // The tables at the largest size that fits the full width of a page, and, where one is
        // found, the height of one page with the words under them; else the smallest.
        const auto fits_width = [&](double candidate) {
            return std::all_of(content.tables.begin(), content.tables.end(), [&](const ReportTable& t) {
                return measure_table(measure, t, candidate).width <= page_w - 2 * margin;
            });
        };
        double size = table_sizes[std::size(table_sizes) - 1];
        bool one_page = false;
        for (double candidate : {7.0, 6.5, 6.0, 5.5})
            if (fits_width(candidate) && content_top + tables_height(content, candidate, !words_beside) <= bottom) {
                size = candidate;
                one_page = true;
                break;
            }
        if (!one_page)
            for (double candidate : {7.0, 6.5, 6.0, 5.5})
                if (fits_width(candidate)) {
                    size = candidate;
                    break;
                }
        pages.emplace_back();
        Flow rest{pages, margin, page_w - 2 * margin, content_top, bottom, content_top, pages.size() - 1};
        plan_tables(measure, content, size, rest, !words_beside);
    }
    return pages;
}

// Draws every page: PDF pages one after another, other surfaces with the pages one below the other.
std::vector<PlacedText> draw_pages(cairo_t* cr, const ReportFonts& fonts, const ReportContent& content,
                                   const Pages& pages, bool page_by_page)
{
    std::vector<PlacedText> texts;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        Canvas canvas(cr, fonts, page_by_page ? 0 : k * page_h);
        canvas.colour(Rgb{1, 1, 1});
        canvas.fill_rectangle(0, 0, page_w, page_h);
        draw_title_block(canvas, content, k, pages.size());
        for (const PageDraw& step : pages[k]) step(canvas);
        if (page_by_page) cairo_show_page(cr);
        texts.insert(texts.end(), canvas.texts().begin(), canvas.texts().end());
        check_status(cairo_status(cr));
    }
    return texts;
}

}  // namespace

std::string xml_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// cairo sets SVG text as glyph outlines; the same texts as transparent text elements over them let
// a reader, a browser's search and a script find every word and figure.
std::string with_text_layer(std::string svg, const std::vector<PlacedText>& texts)
{
    std::string layer = "<g id=\"text\" style=\"fill:black;fill-opacity:0;font-family:DejaVu Sans\">\n";
    for (const PlacedText& t : texts)
        layer += formatted("<text x=\"%.2f\" y=\"%.2f\" font-size=\"%.2f\"%s>", t.x, t.y, t.size,
                           t.weight == Weight::bold ? " font-weight=\"bold\"" : "") +
                 xml_escaped(t.text) + "</text>\n";
    layer += "</g>\n";
    const std::size_t end = svg.rfind("</svg>");
    if (end == std::string::npos) throw ReportError("cairo wrote an SVG without its end");
    svg.insert(end, layer);
    return svg;
}

namespace {

// Cairo draws images of at most 32767 pixels a side; a taller page stack is refused with the
// option that makes it fit.
void check_png_size(double height, std::size_t page_count, double png_dpi)
{
    constexpr double most_pixels = 32767;
    if (std::lround(height) <= most_pixels && std::lround(page_w * png_dpi / 72) <= most_pixels)
        return;
    const double fitting_dpi = std::floor(most_pixels * png_dpi / std::ceil(height));
    const std::string size = formatted("the PNG of %zu pages at %g dpi would be %ld pixels high, more than the "
                                       "%.0f cairo draws",
                                       page_count, png_dpi, std::lround(height), most_pixels);
    if (fitting_dpi >= min_png_dpi)
        throw ReportError(size + formatted(": lower --png-dpi to %.0f or less", fitting_dpi));
    throw ReportError(size + formatted(" even at --png-dpi %g: give fewer --angles or --cutoffs, or write a PDF",
                                       min_png_dpi));
}

std::string render(const ReportContent& content, const ReportFonts& fonts, const Pages& pages, ReportFormat format,
                   double png_dpi)
{
    std::string bytes;
    const double all_h = page_h * static_cast<double>(pages.size());
    switch (format) {
    case ReportFormat::pdf: {
        Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &bytes, page_w, page_h));
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                       valid_utf8(shown_text(content.title)).c_str());
        const std::string creator = "zovkcal " + content.version;
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, creator.c_str());
        Context cr(cairo_create(surface.get()));
        draw_pages(cr.get(), fonts, content, pages, true);
        cairo_surface_finish(surface.get());
        check_status(cairo_surface_status(surface.get()));
        break;
    }
    case ReportFormat::svg: {
        std::string svg;
        Surface surface(cairo_svg_surface_create_for_stream(append_bytes, &svg, page_w, all_h));
        cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
        Context cr(cairo_create(surface.get()));
        const std::vector<PlacedText> texts = draw_pages(cr.get(), fonts, content, pages, false);
        cr.reset();
        cairo_surface_finish(surface.get());
        check_status(cairo_surface_status(surface.get()));
        bytes = with_text_layer(svg, texts);
        break;
    }
    case ReportFormat::png: {
        const double scale = png_dpi / 72;
        check_png_size(all_h * scale, pages.size(), png_dpi);
        Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page_w * scale)),
                                                   static_cast<int>(std::lround(all_h * scale))));
        check_status(cairo_surface_status(surface.get()));
        Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        draw_pages(cr.get(), fonts, content, pages, false);
        cairo_surface_flush(surface.get());
        std::string error;
        if (!encode_rgb_png(cairo_image_surface_get_data(surface.get()), cairo_image_surface_get_width(surface.get()),
                            cairo_image_surface_get_height(surface.get()),
                            cairo_image_surface_get_stride(surface.get()), bytes, error))
            throw ReportError("the report's PNG cannot be made: " + error);
        break;
    }
    }
    return bytes;
}

}  // namespace

std::optional<ReportFormat> report_format_of(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "pdf") return ReportFormat::pdf;
    if (extension == "svg") return ReportFormat::svg;
    if (extension == "png") return ReportFormat::png;
    return std::nullopt;
}

void write_report(const ReportContent& content, const std::string& path, ReportFormat format, double png_dpi)
{
    const ReportFonts fonts;
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    Context scratch_cr(cairo_create(scratch.get()));
    Canvas measure(scratch_cr.get(), fonts);
    const ReportTable checks = checks_table(content);
    const Pages pages = plan_pages(measure, content, checks);
    write_file_replacing(path, render(content, fonts, pages, format, png_dpi));
}
