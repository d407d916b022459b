// The indicator page: the notching curve and the ideal indicator diagrams of each gear and
// cylinder end, every notch in its own colour with its cut-off, release and compression marked.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/formatted.h"
#include "report/drawings.h"

namespace {

constexpr double title_size = 8;
constexpr double small_size = 6;

// The notches of one gear, in the order given, each with its index for the colour.
std::vector<std::size_t> notches_of(const IndicatorSection& section, Gear gear)
{
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < section.notches.size(); ++k)
        if (section.notches[k].gear == gear) found.push_back(k);
    return found;
}

// The colour of notch k: its place among its gear's notches, so that a target cut-off has the same
// colour in both gears.
Rgb notch_colour(const IndicatorSection& section, std::size_t k)
{
    std::size_t place = 0;
    for (std::size_t i = 0; i < k; ++i)
        place += section.notches[i].gear == section.notches[k].gear;
    return curve_colour(place);
}

std::string notch_label(const IndicatorNotch& notch)
{
    if (notch.target) return formatted("%g %%", *notch.target);
    return notch.row ? formatted("%.3f\u00b0", notch.row->slide_angle) : std::string("---");
}

const IndicatorEnd* end_of(const IndicatorNotch& notch, CylinderEnd end)
{
    if (!notch.row) return nullptr;
    return end == CylinderEnd::front ? &notch.row->front : &notch.row->back;
}

// Mean effective pressure against the end's own cut-off: forward gear blue, backward red, the
// front end solid and the back end dashed, each notch a dot.
void draw_notching(Canvas& canvas, const IndicatorSection& section, Box box)
{
    canvas.colour(black);
    canvas.text("Notching curve", box.x, box.y + 8, title_size, Align::left, Weight::bold);
    double top = section.steam.pressure * 0.05;
    for (const IndicatorNotch& notch : section.notches)
        for (CylinderEnd end : {CylinderEnd::front, CylinderEnd::back})
            if (const IndicatorEnd* e = end_of(notch, end); e && e->diagram) top = std::max(top, e->diagram->mep);
    const double bottom = std::min(0.0, [&] {
        double low = 0;
        for (const IndicatorNotch& notch : section.notches)
            for (CylinderEnd end : {CylinderEnd::front, CylinderEnd::back})
                if (const IndicatorEnd* e = end_of(notch, end); e && e->diagram) low = std::min(low, e->diagram->mep);
        return low;
    }());
    const Axes axes{0, 100, bottom, top * 1.08, {box.x + 30, box.y + 24, box.w - 40, box.h - 48}};
    draw_axes(canvas, axes, 10, tick_step(axes.y1 - axes.y0, 6), "cut-off, per cent of the stroke",
              "mean effective pressure");
    const Rgb gear_colours[] = {gear_blue, red};
    for (Gear gear : {Gear::forward, Gear::backward}) {
        for (CylinderEnd end : {CylinderEnd::front, CylinderEnd::back}) {
            std::vector<std::pair<double, double>> points;
            for (std::size_t k : notches_of(section, gear))
                if (const IndicatorEnd* e = end_of(section.notches[k], end); e && e->diagram)
                    points.push_back({*e->cutoff, e->diagram->mep});
            std::sort(points.begin(), points.end());
            std::vector<double> xs, ys;
            for (const auto& [c, mep] : points) {
                xs.push_back(axes.px(c));
                ys.push_back(axes.py(mep));
            }
            canvas.colour(gear_colours[gear == Gear::forward ? 0 : 1]);
            canvas.width(0.8);
            canvas.dashed(end == CylinderEnd::back);
            if (xs.size() > 1) canvas.polyline(xs, ys, false);
            canvas.dashed(false);
            for (std::size_t i = 0; i < xs.size(); ++i) canvas.dot(xs[i], ys[i], 1.3);
        }
    }
    // The key of the four lines, under the plot's title.
    double x = axes.area.x + 4, y = axes.area.y + 8;
    for (Gear gear : {Gear::forward, Gear::backward})
        for (CylinderEnd end : {CylinderEnd::front, CylinderEnd::back}) {
            canvas.colour(gear_colours[gear == Gear::forward ? 0 : 1]);
            canvas.dashed(end == CylinderEnd::back);
            canvas.line(x, y - 2, x + 14, y - 2);
            canvas.dashed(false);
            canvas.colour(black);
            canvas.text(formatted("%s, %s end", gear_name(gear), end == CylinderEnd::front ? "front" : "back"), x + 18,
                        y, small_size);
            y += 8;
        }
}

// The diagrams of one gear and end: pressure against the piston's share of the stroke from the
// end's dead centre, one outline a notch; a filled dot at cut-off, a ring at release, a square
// where compression begins.
// With the cards at speed, each notch's card at the first speed is drawn dashed over its ideal one.
void draw_diagrams(Canvas& canvas, const IndicatorSection& section, const SpeedSection* speed, Gear gear,
                   CylinderEnd end, double top, Box box)
{
    canvas.colour(black);
    canvas.text(formatted("%s gear, %s end", gear == Gear::forward ? "Forward" : "Backward",
                          end == CylinderEnd::front ? "front" : "back"),
                box.x, box.y + 8, title_size, Align::left, Weight::bold);
    const Axes axes{0, 100, 0, top, {box.x + 30, box.y + 22, box.w - 36, box.h - 46}};
    draw_axes(canvas, axes, 20, tick_step(top, 6), "piston travel, per cent of the stroke", "pressure, absolute");
    const SteamConditions& steam = section.steam;
    const double e = steam.clearance;
    std::vector<std::string> missing;
    for (std::size_t k : notches_of(section, gear)) {
        const IndicatorNotch& notch = section.notches[k];
        const IndicatorEnd* d = end_of(notch, end);
        if (!d || !d->diagram) {
            missing.push_back(notch_label(notch));
            continue;
        }
        const double c = *d->cutoff / 100, r = *d->release / 100, comp = *d->compression / 100;
        std::vector<double> xs, ys;
        for (const PvPoint& p : diagram_outline(c, r, comp, e, steam.pressure, steam.back_pressure))
            xs.push_back(axes.px(100 * p.stroke)), ys.push_back(axes.py(std::min(p.pressure, top)));
        canvas.colour(notch_colour(section, k));
        canvas.width(0.7);
        canvas.polyline(xs, ys, true);
        canvas.dot(axes.px(100 * c), axes.py(steam.pressure), 1.6);
        canvas.circle(axes.px(100 * r), axes.py(d->diagram->release_pressure), 1.6);
        canvas.fill_rectangle(axes.px(100 * (1 - comp)) - 1.4, axes.py(steam.back_pressure) - 1.4, 2.8, 2.8);
        if (speed && !speed->cards[k].cards.empty()) {
            const CardAtSpeed& card = speed->cards[k].cards.front();
            std::vector<double> sx, sy;
            for (const PvPoint& p : (end == CylinderEnd::front ? card.front : card.back).outline)
                sx.push_back(axes.px(100 * p.stroke)), sy.push_back(axes.py(std::min(p.pressure, top)));
            canvas.dashed(true);
            canvas.polyline(sx, sy, true);
            canvas.dashed(false);
        }
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& label : missing) list += (list.empty() ? "" : ", ") + label;
        canvas.colour(red);
        canvas.text("no diagram: " + list + " (see the table)", axes.area.x + 3, axes.area.y + axes.area.h - 4,
                    small_size);
    }
}

}  // namespace

void draw_indicator(Canvas& canvas, const ReportContent& content, Box box)
{
    const IndicatorSection& section = *content.indicator;
    const SteamConditions& steam = section.steam;
    const double left_w = 300;
    draw_notching(canvas, section, {box.x, box.y, left_w, 250});

    // The conditions, the marks and the notches' colours under the notching curve.
    double y = box.y + 268;
    canvas.colour(black);
    canvas.text("Ideal indicator diagrams", box.x, y, title_size, Align::left, Weight::bold);
    const std::vector<std::string> lines = {
        formatted("bore %g, stroke %g (design units); steam %g, back pressure %g (absolute)", steam.bore,
                  2 * content.design.ab, steam.pressure, steam.back_pressure),
        formatted("clearance %g %% of the swept volume%s", steam.clearance * 100,
                  section.wheel ? formatted("; driving wheel %g", *section.wheel).c_str() : ""),
        "admission to cut-off, expansion with pV constant to release, exhaust, compression with pV",
        "constant from the mark where it begins to the clearance volume",
    };
    std::vector<std::string> speed_lines;
    if (content.speed)
        speed_lines.push_back(formatted("dashed: the card at %g rpm, from the flow through the port opening",
                                        content.speed->rpms.front()));
    for (const std::string& line : lines) {
        y += 9;
        canvas.text(line, box.x, y, small_size);
    }
    for (const std::string& line : speed_lines) {
        y += 9;
        canvas.text(line, box.x, y, small_size);
    }
    y += 12;
    canvas.dot(box.x + 3, y - 2, 1.6);
    canvas.text("cut-off", box.x + 8, y, small_size);
    canvas.circle(box.x + 48, y - 2, 1.6);
    canvas.text("release", box.x + 53, y, small_size);
    canvas.fill_rectangle(box.x + 91.6, y - 3.4, 2.8, 2.8);
    canvas.text("compression begins", box.x + 98, y, small_size);
    y += 6;
    // One swatch a notch, forward gear's then backward gear's.
    for (Gear gear : {Gear::forward, Gear::backward}) {
        y += 10;
        canvas.colour(black);
        canvas.text(std::string(gear_name(gear)) + ":", box.x, y, small_size);
        double x = box.x + 40;
        for (std::size_t k : notches_of(section, gear)) {
            const std::string label = notch_label(section.notches[k]);
            const double w = 14 + canvas.text_width(label, small_size) + 6;
            if (x + w > box.x + left_w) {
                x = box.x + 40;
                y += 9;
            }
            canvas.colour(notch_colour(section, k));
            canvas.fill_rectangle(x, y - 4, 10, 3);
            canvas.colour(black);
            canvas.text(label, x + 13, y, small_size);
            x += w;
        }
    }

    // Four diagrams, forward gear above backward, front end left of back, all to one pressure scale.
    double top = steam.pressure;
    for (const IndicatorNotch& notch : section.notches)
        for (CylinderEnd end : {CylinderEnd::front, CylinderEnd::back})
            if (const IndicatorEnd* e = end_of(notch, end); e && e->diagram)
                top = std::max(top, e->diagram->compression_pressure);
    // A compression far above the steam pressure would squeeze the diagrams flat: the scale stops
    // at one and a half times the steam pressure, and the outline is cut off there.
    top = std::min(top, 1.5 * steam.pressure) * 1.05;
    const double gx = box.x + left_w + 16, gw = (box.x + box.w - gx) / 2, gh = box.h / 2;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            draw_diagrams(canvas, section, content.speed ? &*content.speed : nullptr,
                          row == 0 ? Gear::forward : Gear::backward,
                          column == 0 ? CylinderEnd::front : CylinderEnd::back, top,
                          {gx + column * gw, box.y + row * gh, gw - 6, gh - 4});
}
