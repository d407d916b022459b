// The graphics operations over the 640 x 480 framebuffer: start and end of the graphics screen, the
// one graphics state, lines with their styles, circles, arcs and pie slices, rectangles, bars, filled
// polygons, text in the 8 x 8 font, viewports and the clears. Every shape is plotted through the one
// pixel writer, and every shape is exactly repeatable, so that drawing it again in the background
// colour erases it: the moving picture is built on that.
#include "platform/graphics.h"

#include "platform/framebuffer.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "platform/internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

// The display driver "linked into the program": only its address matters to registerbgidriver.
const unsigned char EGAVGA_driver[] = "EGA/VGA 640 x 480, 16 colours";

namespace {

constexpr double pi = std::numbers::pi;

platform::GraphicsState the_state;
bool running = false;
int last_error = grOk;
int open_failure_code = grOk;
std::string open_failure_reason;

// The 16-bit pattern of a line style. Bit 0 goes with the first pixel of every line, bit 1 with the
// next, and so on round the word; a set bit plots its pixel.
unsigned pattern_of(int style, unsigned user_pattern)
{
    switch (style) {
    case DOTTED_LINE: return 0xCCCC;
    case CENTER_LINE: return 0xFC78;
    case DASHED_LINE: return 0x33F3;
    case USERBIT_LINE: return user_pattern & 0xFFFF;
    default: return 0xFFFF;
    }
}

// The visible rows and columns of the screen, relative to the viewport origin: loops over areas
// are limited to them so that huge coordinates cost nothing.
int first_visible_x() { return -the_state.viewport.left; }
int last_visible_x() { return Framebuffer::width - 1 - the_state.viewport.left; }
int first_visible_y() { return -the_state.viewport.top; }
int last_visible_y() { return Framebuffer::height - 1 - the_state.viewport.top; }

void fill_span(int y, int x1, int x2, int colour)
{
    if (y < first_visible_y() || y > last_visible_y())
        return;
    platform::fill_row(y, x1, x2, colour);
}

// Bresenham's line from (x1, y1) to (x2, y2), both ends included, in the current colour, style and
// thickness. A thick line adds a pixel on either side across its major direction.
void draw_line(int x1, int y1, int x2, int y2)
{
    const unsigned pattern = pattern_of(the_state.line_style, the_state.line_pattern);
    const int colour = the_state.colour;
    const bool thick = the_state.line_thickness == THICK_WIDTH;
    const long dx = std::labs(static_cast<long>(x2) - x1);
    const long dy = -std::labs(static_cast<long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    const bool steep = -dy > dx;
    long err = dx + dy;
    int x = x1;
    int y = y1;
    for (unsigned step = 0;; ++step) {
        if ((pattern >> (step & 15U)) & 1U) {
            platform::put_pixel(x, y, colour);
            if (thick) {
                if (steep) {
                    platform::put_pixel(x - 1, y, colour);
                    platform::put_pixel(x + 1, y, colour);
                } else {
                    platform::put_pixel(x, y - 1, colour);
                    platform::put_pixel(x, y + 1, colour);
                }
            }
        }
        if (x == x2 && y == y2)
            break;
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The pixels of a circle of radius r about the origin (midpoint algorithm), as offsets with y down.
std::vector<std::pair<int, int>> circle_points(int r)
{
    std::vector<std::pair<int, int>> points;
    if (r < 0)
        return points;
    int px = r;
    int py = 0;
    int err = 1 - r;
    while (px >= py) {
        const std::pair<int, int> octants[8] = {{px, py},   {py, px},   {-py, px}, {-px, py},
                                                {-px, -py}, {-py, -px}, {py, -px}, {px, -py}};
        points.insert(points.end(), std::begin(octants), std::end(octants));
        ++py;
        if (err < 0) {
            err += 2 * py + 1;
        } else {
            --px;
            err += 2 * (py - px) + 1;
        }
    }
    return points;
}

// A range of angles, counter-clockwise from `start` for `span` degrees (0 at 3 o'clock, 90 at 12
// o'clock with y growing downwards on the screen). An end below the start has 360 added, as the
// library always did; a span of 360 or more is the whole circle.
struct AngleRange {
    double start;     // 0 <= start < 360
    double span;      // 0 <= span
    bool whole;

    AngleRange(int start_angle, int end_angle)
    {
        if (end_angle < start_angle)
            end_angle += 360;
        span = static_cast<double>(end_angle) - start_angle;
        whole = span >= 360;
        start = std::fmod(static_cast<double>(start_angle), 360.0);
        if (start < 0)
            start += 360;
    }

    // The direction of the pixel at screen offset (dx, dy) from the centre, in degrees
    // counter-clockwise from the start, 0 <= result < 360.
    double from_start(int dx, int dy) const
    {
        const double angle = std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / pi;
        return std::fmod(angle - start + 720.0, 360.0);
    }

    // Whether the pixel at screen offset (dx, dy) from the centre lies in the range. `tolerance`
    // (degrees) lets the pixels nearest to the two end directions in.
    bool contains(int dx, int dy, double tolerance) const
    {
        if (whole || (dx == 0 && dy == 0))
            return true;
        const double angle = from_start(dx, dy);
        return angle <= span + tolerance || angle >= 360.0 - tolerance;
    }
};

// Half a pixel at radius r, in degrees: how far an end pixel may lie outside the range.
double end_tolerance(int r) { return r > 0 ? 0.5 / r * 180.0 / pi : 360.0; }

// The pixels of the arc of radius r in `range`, as offsets from the centre (y down), ordered along
// the arc counter-clockwise from its start (3 o'clock for a whole circle), each pixel once: the
// octants of the midpoint circle meet in shared pixels.
std::vector<std::pair<int, int>> pixels_along(int r, const AngleRange& range)
{
    const double tolerance = end_tolerance(r);
    std::vector<std::pair<double, std::pair<int, int>>> along;
    for (const auto& [dx, dy] : circle_points(r)) {
        if (!range.contains(dx, dy, tolerance))
            continue;
        double from_start = range.from_start(dx, dy);
        if (from_start >= 360.0 - tolerance && !range.whole)
            from_start -= 360.0;   // the pixel just before the start direction comes first
        along.push_back({from_start, {dx, dy}});
    }
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end(),
                            [](const auto& a, const auto& b) { return a.second == b.second; }),
                along.end());
    std::vector<std::pair<int, int>> pixels;
    pixels.reserve(along.size());
    for (const auto& entry : along)
        pixels.push_back(entry.second);
    return pixels;
}

// The pixel lists of the last few arcs drawn. An arc is drawn again and again with one radius and
// one range: the moving picture draws and wipes the same slide arc and pin circles in every frame,
// so each list is worked out once (with an arc tangent per pixel of the circle) and then reused.
const std::vector<std::pair<int, int>>& arc_pixels(int r, const AngleRange& range)
{
    struct Kept {
        int r = -1;
        double start = 0, span = 0;
        std::vector<std::pair<int, int>> pixels;
    };
    static std::array<Kept, 4> kept;
    static std::size_t next = 0;
    for (const Kept& arc : kept)
        if (arc.r == r && arc.start == range.start && arc.span == range.span)
            return arc.pixels;
    Kept& arc = kept[next];
    next = (next + 1) % kept.size();
    arc.r = r;
    arc.start = range.start;
    arc.span = range.span;
    arc.pixels = pixels_along(r, range);
    return arc.pixels;
}

// Draws the pixels of the arc of radius r about (cx, cy) that lie in `range`. With `styled`, the
// line style's pattern advances pixel by pixel along the arc, counter-clockwise from its start (3
// o'clock for a whole circle), so a dashed arc is dashed as a dashed line is; without it the arc is
// solid (the outline of a pie slice).
void draw_arc(int cx, int cy, const AngleRange& range, int r, bool styled)
{
    if (r < 0)
        return;
    const unsigned pattern = styled ? pattern_of(the_state.line_style, the_state.line_pattern) : 0xFFFF;
    unsigned step = 0;
    for (const auto& [dx, dy] : arc_pixels(r, range)) {
        if ((pattern >> (step & 15U)) & 1U)
            platform::put_pixel(cx + dx, cy + dy, the_state.colour);
        ++step;
    }
}

int fill_colour()
{
    return the_state.fill_style == EMPTY_FILL ? the_state.bk_colour : the_state.fill_colour;
}

void write_transcript(int x, int y, const char* text)
{
    if (running)
        platform::transcribe(x + the_state.viewport.left, y + the_state.viewport.top, the_state.colour, text);
}

// Draws the text with its top-left corner at (x, y). Horizontal text runs to the right; vertical
// text is turned a quarter counter-clockwise and reads from the bottom up, so its first character
// is the lowest. Set font bits only: the background shows through.
void draw_text(int x, int y, const char* text)
{
    const std::size_t length = std::strlen(text);
    const int colour = the_state.colour;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char* rows = platform::glyph(static_cast<unsigned char>(text[i]));
        const long offset = static_cast<long>(i) * 8;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (!((rows[r] << c) & 0x80))
                    continue;
                long px, py;
                if (the_state.text_direction == VERT_DIR) {
                    // Cell of character i counted from the bottom of the text; glyph row r becomes
                    // column r and glyph column c becomes row 7 - c.
                    px = x + r;
                    py = y + (static_cast<long>(length) - 1 - static_cast<long>(i)) * 8 + (7 - c);
                } else {
                    px = x + offset + c;
                    py = y + r;
                }
                if (px < first_visible_x() || px > last_visible_x() || py < first_visible_y() ||
                    py > last_visible_y())
                    continue;
                platform::put_pixel(static_cast<int>(px), static_cast<int>(py), colour);
            }
        }
    }
}

}  // namespace

platform::GraphicsState& platform::state() { return the_state; }

std::int16_t to_pixel(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 32767.0)
        return 32767;
    if (value <= -32768.0)
        return -32768;
    return static_cast<std::int16_t>(value);   // truncates toward zero; in range here
}

int registerbgidriver(const void* driver)
{
    if (driver == EGAVGA_driver)
        return VGA;
    last_error = grInvalidDriver;
    return grInvalidDriver;
}

void initgraph(int* graphdriver, int* graphmode, const char*)
{
    if (graphdriver != nullptr && *graphdriver != DETECT && *graphdriver != VGA) {
        last_error = grInvalidDriver;
        *graphdriver = grInvalidDriver;
        return;
    }
    // Entering graphics again while they run starts the screen afresh without a second window.
    std::string reason;
    const int code = running ? grOk : host().open_graphics(reason);
    if (code != grOk) {
        last_error = code;
        open_failure_code = code;
        open_failure_reason = reason;
        if (graphdriver != nullptr)
            *graphdriver = code;
        return;
    }
    running = true;
    last_error = grOk;
    if (graphdriver != nullptr)
        *graphdriver = VGA;
    if (graphmode != nullptr)
        *graphmode = VGAHI;
    graphdefaults();
    cleardevice();
}

int graphresult()
{
    const int code = last_error;
    last_error = grOk;
    return code;
}

const char* grapherrormsg(int error_code)
{
    if (error_code != grOk && error_code == open_failure_code && !open_failure_reason.empty())
        return open_failure_reason.c_str();
    switch (error_code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialised";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver";
    case grNoLoadMem: return "Not enough memory to load the driver";
    case grInvalidMode: return "Invalid graphics mode for the selected driver";
    case grError: return "Graphics error";
    default: return "Unknown graphics error";
    }
}

void closegraph()
{
    if (!running)
        return;
    running = false;
    host().close_graphics();
}

bool graphics_running() { return running; }

void cleardevice()
{
    const platform::Viewport kept = the_state.viewport;
    the_state.viewport = platform::Viewport{};
    for (int y = 0; y < Framebuffer::height; ++y)
        fill_span(y, 0, Framebuffer::width - 1, the_state.bk_colour);
    the_state.viewport = kept;
    the_state.cp_x = 0;
    the_state.cp_y = 0;
}

void graphdefaults() { the_state = platform::GraphicsState{}; }

void setviewport(double left, double top, double right, double bottom, int clip)
{
    const int l = to_pixel(left), t = to_pixel(top), r = to_pixel(right), b = to_pixel(bottom);
    if (l < 0 || t < 0 || r >= Framebuffer::width || b >= Framebuffer::height || l > r || t > b) {
        last_error = grError;
        return;
    }
    the_state.viewport = platform::Viewport{l, t, r, b, clip != 0};
    the_state.cp_x = 0;
    the_state.cp_y = 0;
}

void clearviewport()
{
    const platform::Viewport& vp = the_state.viewport;
    for (int y = 0; y <= vp.bottom - vp.top; ++y)
        fill_span(y, 0, vp.right - vp.left, the_state.bk_colour);
    the_state.cp_x = 0;
    the_state.cp_y = 0;
}

int getmaxx() { return Framebuffer::width - 1; }
int getmaxy() { return Framebuffer::height - 1; }
int getx() { return the_state.cp_x; }
int gety() { return the_state.cp_y; }
void setcolor(int colour) { the_state.colour = colour & 15; }
int getcolor() { return the_state.colour; }
void setbkcolor(int colour) { the_state.bk_colour = colour & 15; }
int getbkcolor() { return the_state.bk_colour; }

void setlinestyle(int style, unsigned pattern, int thickness)
{
    if (style < SOLID_LINE || style > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        last_error = grError;
        return;
    }
    the_state.line_style = style;
    the_state.line_pattern = pattern & 0xFFFF;
    the_state.line_thickness = thickness;
}

void setfillstyle(int pattern, int colour)
{
    the_state.fill_style = pattern;
    the_state.fill_colour = colour & 15;
}

void settextstyle(int, int direction, int)
{
    the_state.text_direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
}

int textheight(const char*) { return 8; }
int textwidth(const char* text) { return text == nullptr ? 0 : 8 * static_cast<int>(std::strlen(text)); }

void putpixel(double x, double y, int colour) { platform::put_pixel(to_pixel(x), to_pixel(y), colour); }

int getpixel(double x, double y)
{
    const int sx = to_pixel(x) + the_state.viewport.left;
    const int sy = to_pixel(y) + the_state.viewport.top;
    if (sx < 0 || sx >= Framebuffer::width || sy < 0 || sy >= Framebuffer::height)
        return 0;
    return screen().at(sx, sy);
}

void line(double x1, double y1, double x2, double y2)
{
    draw_line(to_pixel(x1), to_pixel(y1), to_pixel(x2), to_pixel(y2));
}

void moveto(double x, double y)
{
    the_state.cp_x = to_pixel(x);
    the_state.cp_y = to_pixel(y);
}

void moverel(double dx, double dy)
{
    the_state.cp_x = to_pixel(static_cast<double>(the_state.cp_x) + to_pixel(dx));
    the_state.cp_y = to_pixel(static_cast<double>(the_state.cp_y) + to_pixel(dy));
}

void lineto(double x, double y)
{
    const int nx = to_pixel(x), ny = to_pixel(y);
    draw_line(the_state.cp_x, the_state.cp_y, nx, ny);
    the_state.cp_x = nx;
    the_state.cp_y = ny;
}

void linerel(double dx, double dy)
{
    const int nx = to_pixel(static_cast<double>(the_state.cp_x) + to_pixel(dx));
    const int ny = to_pixel(static_cast<double>(the_state.cp_y) + to_pixel(dy));
    draw_line(the_state.cp_x, the_state.cp_y, nx, ny);
    the_state.cp_x = nx;
    the_state.cp_y = ny;
}

void rectangle(double left, double top, double right, double bottom)
{
    const int l = to_pixel(left), t = to_pixel(top), r = to_pixel(right), b = to_pixel(bottom);
    draw_line(l, t, r, t);
    draw_line(r, t, r, b);
    draw_line(r, b, l, b);
    draw_line(l, b, l, t);
}

void bar(double left, double top, double right, double bottom)
{
    int l = to_pixel(left), t = to_pixel(top), r = to_pixel(right), b = to_pixel(bottom);
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    const int colour = fill_colour();
    for (int y = std::max(t, first_visible_y()); y <= std::min(b, last_visible_y()); ++y)
        fill_span(y, l, r, colour);
}

// Circles and arcs take the line style as lines do; the outline of a pie slice is always solid.
void circle(double x, double y, double radius)
{
    draw_arc(to_pixel(x), to_pixel(y), AngleRange(0, 360), to_pixel(radius), true);
}

void arc(double x, double y, double start_angle, double end_angle, double radius)
{
    draw_arc(to_pixel(x), to_pixel(y), AngleRange(to_pixel(start_angle), to_pixel(end_angle)), to_pixel(radius),
             true);
}

void pieslice(double x, double y, double start_angle, double end_angle, double radius)
{
    const int cx = to_pixel(x), cy = to_pixel(y), r = to_pixel(radius);
    if (r < 0)
        return;
    const int start = to_pixel(start_angle), end = to_pixel(end_angle);
    const AngleRange range(start, end);
    const int colour = fill_colour();
    const long r2 = static_cast<long>(r) * r;
    // Only the part of the disc on the screen is visited, so a huge radius costs no more than the
    // screen.
    const int dy_from = std::max(-r, first_visible_y() - cy), dy_to = std::min(r, last_visible_y() - cy);
    const int dx_from = std::max(-r, first_visible_x() - cx), dx_to = std::min(r, last_visible_x() - cx);
    for (int dy = dy_from; dy <= dy_to; ++dy)
        for (int dx = dx_from; dx <= dx_to; ++dx)
            if (static_cast<long>(dx) * dx + static_cast<long>(dy) * dy <= r2 && range.contains(dx, dy, 0.0))
                platform::put_pixel(cx + dx, cy + dy, colour);

    // The outline: the arc, then the two radii to the ends of the arc.
    draw_arc(cx, cy, range, r, false);
    if (!range.whole) {
        const int saved_style = the_state.line_style, saved_thickness = the_state.line_thickness;
        the_state.line_style = SOLID_LINE;
        the_state.line_thickness = NORM_WIDTH;
        const double a = range.start * pi / 180.0;
        const double b = (range.start + range.span) * pi / 180.0;
        draw_line(cx, cy, cx + static_cast<int>(std::lround(r * std::cos(a))),
                  cy - static_cast<int>(std::lround(r * std::sin(a))));
        draw_line(cx, cy, cx + static_cast<int>(std::lround(r * std::cos(b))),
                  cy - static_cast<int>(std::lround(r * std::sin(b))));
        the_state.line_style = saved_style;
        the_state.line_thickness = saved_thickness;
    }
}

// The polygon is filled row by row between the crossings of its edges (even-odd rule, each edge
// taken with its upper end and without its lower one, so a vertex is counted once), then outlined
// in the current colour and line style, closing it back to the first point.
void fillpoly(int num_points, const int* points)
{
    if (num_points < 1 || points == nullptr)
        return;
    std::vector<long> px(static_cast<std::size_t>(num_points)), py(static_cast<std::size_t>(num_points));
    for (int i = 0; i < num_points; ++i) {
        px[static_cast<std::size_t>(i)] = to_pixel(points[2 * i]);
        py[static_cast<std::size_t>(i)] = to_pixel(points[2 * i + 1]);
    }
    const long top = std::max<long>(*std::min_element(py.begin(), py.end()), first_visible_y());
    const long bottom = std::min<long>(*std::max_element(py.begin(), py.end()), last_visible_y());
    const int colour = fill_colour();
    std::vector<double> crossings;
    for (long y = top; y <= bottom; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < px.size(); ++i) {
            const std::size_t j = (i + 1) % px.size();
            const long y0 = py[i], y1 = py[j];
            if (y0 == y1 || y < std::min(y0, y1) || y >= std::max(y0, y1))
                continue;
            crossings.push_back(static_cast<double>(px[i]) +
                                static_cast<double>(y - y0) * static_cast<double>(px[j] - px[i]) /
                                    static_cast<double>(y1 - y0));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const double from = std::max(std::ceil(crossings[k]), -40000.0);
            const double to = std::min(std::floor(crossings[k + 1]), 40000.0);
            if (from <= to)
                fill_span(static_cast<int>(y), static_cast<int>(from), static_cast<int>(to), colour);
        }
    }
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::size_t j = (i + 1) % px.size();
        draw_line(static_cast<int>(px[i]), static_cast<int>(py[i]), static_cast<int>(px[j]), static_cast<int>(py[j]));
    }
}

void outtextxy(double x, double y, const char* text)
{
    if (text == nullptr)
        return;
    const int px = to_pixel(x), py = to_pixel(y);
    draw_text(px, py, text);
    write_transcript(px, py, text);
}

// The current position moves on by the width of the text for horizontal text only; vertical text
// leaves it where it was.
void outtext(const char* text)
{
    if (text == nullptr)
        return;
    draw_text(the_state.cp_x, the_state.cp_y, text);
    write_transcript(the_state.cp_x, the_state.cp_y, text);
    if (the_state.text_direction == HORIZ_DIR)
        the_state.cp_x = to_pixel(static_cast<double>(the_state.cp_x) + textwidth(text));
}

// ---- controls for the program's entry and the tests ----

void reset_graphics()
{
    running = false;
    last_error = grOk;
    open_failure_code = grOk;
    open_failure_reason.clear();
    the_state = platform::GraphicsState{};
    cleardevice();
    platform::pending_keys().clear();
    platform::reset_console();
}
