// The torque page and the speed page: the engine's torque round the turn at each notch, and the
// cards at speed's mean effective pressure and power against the crank's speed, every notch in its
// own colour as on the indicator page.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/formatted.h"
#include "report/drawings.h"

namespace {

// Draws two pages with the same plan: find limits over all notches, then give each gear that has a
// notch its own row of plots, forward first. Because the limits are shared, the two gears can be
// compared by eye. A notch's colour comes from its place within its gear, which draw_swatches and
// the curves both get from colour_of, so legend and curve agree. The helpers are templates because
// a TorqueNotch holds its IndicatorNotch inside, while the speed page lists IndicatorNotch
// directly.
constexpr double title_size = 8;
constexpr double small_size = 6;

// A target cut-off takes precedence over the angle: a target of 75 reads "75 %", a slide angle of
// 12.5 without a target reads "12.500" with the degree sign, and a notch with neither gets dashes.
std::string notch_words(const IndicatorNotch& notch)
{
    if (notch.target) return formatted("%g %%", *notch.target);
    return notch.row ? formatted("%.3f\u00b0", notch.row->slide_angle) : std::string("---");
}

// This pair of overloads lets draw_swatches reach the IndicatorNotch from either list.
const IndicatorNotch& notch_of(const TorqueNotch& t) { return t.notch; }
const IndicatorNotch& notch_of(const IndicatorNotch& n) { return n; }

// The colour of a notch: its place among the notches of its gear.
template <typename Notch, typename GearOf>
Rgb colour_of(const std::vector<Notch>& notches, std::size_t k, GearOf gear_of)
{
    // Counts the earlier notches of the same gear, so the colours start again in each gear:
    // forward, forward, backward gives places 0, 1, 0. The index k must therefore be the one in
    // the whole list.
    std::size_t place = 0;
    for (std::size_t i = 0; i < k; ++i)
        place += gear_of(notches[i]) == gear_of(notches[k]);
    return curve_colour(place);
}

// A swatch and the words of each notch of `gear` from (x, y), wrapping inside `width`.
template <typename Notch, typename GearOf>
void draw_swatches(Canvas& canvas, const std::vector<Notch>& notches, Gear gear, GearOf gear_of, double x, double y,
                   double width)
{
    double at = x;
    for (std::size_t k = 0; k < notches.size(); ++k) {
        if (gear_of(notches[k]) != gear) continue;
        const std::string label = notch_words(notch_of(notches[k]));
        const double w = 14 + canvas.text_width(label, small_size) + 6;
        if (at + w > x + width) at = x, y += 9;
        canvas.colour(colour_of(notches, k, gear_of));
        canvas.fill_rectangle(at, y - 4, 10, 3);
        canvas.colour(black);
        canvas.text(label, at + 13, y, small_size);
        at += w;
    }
}

}  // namespace

void draw_torque(Canvas& canvas, const ReportContent& content, Box box)
{
    const TorqueSection& section = *content.torque;
    const auto gear_of = [](const TorqueNotch& t) { return t.notch.gear; };
    // The wheel is taken as a diameter: force is torque over radius, or 2 / diameter times the
    // torque. With a diameter of 5 the factor is 0.4, and a torque of 1000 plots as 400.
    const double scale = section.wheel ? 2 / *section.wheel : 1;  // torque to tractive effort
    canvas.colour(black);
    canvas.text(section.wheel ? "Tractive effort round the turn" : "Torque round the turn", box.x, box.y + 8,
                title_size, Align::left, Weight::bold);
    canvas.text(section.conditions, box.x, box.y + 18, small_size);
    canvas.text(section.units +
                    "; against the first crank's angle from its front dead centre; the mean dashed, "
                    "the least a dot",
                box.x, box.y + 27, small_size);
    // Starting both at 0 keeps zero on the axis whatever the sign of the torque.
    double low = 0, high = 0;
    for (const TorqueNotch& t : section.notches)
        if (t.turn) low = std::min(low, t.turn->min * scale), high = std::max(high, t.turn->max * scale);
    // When no notch has a turn, both limits are still 0, and this gives the axes some height.
    if (high <= low) high = low + 1;
    // A plot for each gear that has a notch.
    std::vector<Gear> gears;
    // The inner loop stops at the first match, so a gear is listed once however many notches it
    // has.
    for (Gear gear : {Gear::forward, Gear::backward})
        for (const TorqueNotch& t : section.notches)
            if (t.notch.gear == gear) {
                gears.push_back(gear);
                break;
            }
    // The height is halved even when only one gear is drawn, so a plot has the same size in either
    // case.
    const double plot_h = (box.h - 40) / 2;
    int row = 0;
    for (Gear gear : gears) {
        const double top = box.y + 36 + row * plot_h;
        canvas.colour(black);
        canvas.text(formatted("%s gear", gear == Gear::forward ? "Forward" : "Backward"), box.x, top + 8, title_size,
                    Align::left, Weight::bold);
        draw_swatches(canvas, section.notches, gear, gear_of, box.x + 90, top + 8, box.w - 100);
        // The margin of 5 per cent goes above only; the lower limit stays exact.
        const Axes axes{0, 360, low, high + (high - low) * 0.05, {box.x + 40, top + 24, box.w - 50, plot_h - 50}};
        draw_axes(canvas, axes, 30, tick_step(axes.y1 - axes.y0, 6), "crank angle, degrees",
                  section.wheel ? "tractive effort" : "torque");
        std::vector<std::string> missing;
        // The loop runs over all notches and skips the other gear, because colour_of needs the
        // index in the full list.
        for (std::size_t k = 0; k < section.notches.size(); ++k) {
            const TorqueNotch& t = section.notches[k];
            if (t.notch.gear != gear) continue;
            // A notch without a turn keeps its swatch but has no curve; its name is collected for
            // the red line at the foot of the plot.
            if (!t.turn) {
                missing.push_back(notch_words(t.notch));
                continue;
            }
            std::vector<double> xs, ys;
            // The table is read at whole degrees 0 to 359; the 361st point wraps to entry 0, so
            // the curve reaches the right edge at the value it began with.
            for (int c = 0; c <= 360; ++c)
                xs.push_back(axes.px(c)), ys.push_back(axes.py(t.turn->engine[c % 360] * scale));
            canvas.colour(colour_of(section.notches, k, gear_of));
            canvas.width(0.7);
            canvas.polyline(xs, ys, false);
            canvas.dashed(true);
            canvas.line(axes.px(0), axes.py(t.turn->mean * scale), axes.px(360), axes.py(t.turn->mean * scale));
            canvas.dashed(false);
            canvas.dot(axes.px(t.turn->min_crank), axes.py(t.turn->min * scale), 1.6);
        }
        // low is never above 0, so when it is not negative the bottom of the plot is already zero
        // and needs no line.
        if (low < 0) {
            canvas.colour(grey);
            canvas.line(axes.px(0), axes.py(0), axes.px(360), axes.py(0));
        }
        if (!missing.empty()) {
            std::string list;
            for (const std::string& label : missing)
                list += (list.empty() ? "" : ", ") + label;
            canvas.colour(red);
            canvas.text("no turn: " + list + " (see the table)", axes.area.x + 3, axes.area.y + axes.area.h - 4,
                        small_size);
        }
        ++row;
    }
}

// Needs both content.speed and content.indicator: the notches come from the indicator section and
// their cards from the speed section.
void draw_speed(Canvas& canvas, const ReportContent& content, Box box)
{
    const SpeedSection& section = *content.speed;
    const std::vector<IndicatorNotch>& notches = content.indicator->notches;
    const auto gear_of = [](const IndicatorNotch& n) { return n.gear; };
    canvas.colour(black);
    canvas.text("The card at speed: mean effective pressure and indicated power against speed", box.x, box.y + 8,
                title_size, Align::left, Weight::bold);
    // The speeds must not be empty and are taken as ascending, the first and last being the ends
    // of the axis. A single speed gets an axis 1 wide.
    const double x0 = section.rpms.front(), x1 = section.rpms.size() > 1 ? section.rpms.back() : x0 + 1;
    // Starting at 1 keeps both axes from having no height when there are no cards or all values
    // are small.
    double mep_top = 1, power_top = 1;
    for (const NotchAtSpeeds& at : section.cards)
        for (const CardAtSpeed& card : at.cards) {
            mep_top = std::max(mep_top, card.mean_mep);
            // The power is scaled here and again when plotted, so that axis and points are in the
            // same unit.
            power_top = std::max(power_top, card.power * section.power_factor);
        }
    const double w = (box.w - 20) / 2, h = (box.h - 30) / 2;
    int row = 0;
    for (Gear gear : {Gear::forward, Gear::backward}) {
        // A row of plots for each gear that has a notch.
        if (std::none_of(notches.begin(), notches.end(), [&](const IndicatorNotch& n) { return n.gear == gear; }))
            continue;
        const double top = box.y + 20 + row * h;
        // The left plot is pressure, the right one power. The swatches appear over the left plot
        // only, as the colours are the same in both.
        for (int column = 0; column < 2; ++column) {
            const bool power = column == 1;
            const double left = box.x + column * (w + 20);
            canvas.colour(black);
            canvas.text(formatted("%s gear: %s", gear == Gear::forward ? "Forward" : "Backward",
                                  power ? "indicated power" : "mean effective pressure"),
                        left, top + 8, title_size, Align::left, Weight::bold);
            if (column == 0) draw_swatches(canvas, notches, gear, gear_of, left, top + 18, w);
            const double y_top = power ? power_top * 1.08 : mep_top * 1.08;
            const Axes axes{x0, x1, 0, y_top, {left + 36, top + 30, w - 44, h - 58}};
            draw_axes(canvas, axes, tick_step(x1 - x0, 6), tick_step(y_top, 6), "crank revolutions per minute",
                      power ? "power, " + section.power_unit : "mep, absolute pressure unit");
            for (std::size_t k = 0; k < notches.size(); ++k) {
                // section.cards runs parallel to the notches, so the same k finds a notch and its
                // cards; a notch without cards is left out of the plot.
                if (notches[k].gear != gear || section.cards[k].cards.empty()) continue;
                std::vector<double> xs, ys;
                for (const CardAtSpeed& card : section.cards[k].cards) {
                    xs.push_back(axes.px(card.rpm));
                    ys.push_back(axes.py(power ? card.power * section.power_factor : card.mean_mep));
                }
                canvas.colour(colour_of(notches, k, gear_of));
                canvas.width(0.7);
                // One speed makes no line, so its dot alone shows the value.
                if (xs.size() > 1) canvas.polyline(xs, ys, false);
                for (std::size_t i = 0; i < xs.size(); ++i)
                    canvas.dot(xs[i], ys[i], 1.2);
            }
        }
        ++row;
    }
}
