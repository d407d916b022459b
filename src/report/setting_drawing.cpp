// The valve-setting sheet's sketches: what the erector marks on the engine and measures from it,
// the valve spindle at its gland and the crosshead on its slide bars, each place with its figure.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/formatted.h"
#include "report/drawings.h"

namespace {

constexpr double title_size = 8;
constexpr double small_size = 6;

// Marks along a horizontal line at page x of each, between `left` and `right`: a tick, then the
// label and its figure below it, to the right of the tick (to its left where it would pass
// `right`), stepped down a row where it would overlap a neighbour's.
void draw_marks(Canvas& canvas, const std::vector<SettingMark>& marks, double y, double left, double right,
                const std::function<double(double)>& px)
{
    std::vector<std::size_t> order(marks.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return marks[a].at < marks[b].at; });
    std::vector<std::pair<double, double>> taken;  // the spans of the labels placed, with their row
    std::vector<std::size_t> rows;
    for (std::size_t k : order) {
        const double x = px(marks[k].at);
        const std::string text = marks[k].label + formatted(" %.3f", marks[k].at);
        const double w = canvas.text_width(text, small_size);
        const double from = std::max(left, x + w <= right ? x : x - w);
        std::size_t row = 0;
        for (bool clash = true; clash;) {
            clash = false;
            for (std::size_t i = 0; i < taken.size(); ++i)
                if (rows[i] == row && from < taken[i].second + 3 && taken[i].first < from + w + 3) clash = true;
            if (clash) ++row;
        }
        taken.emplace_back(from, from + w);
        rows.push_back(row);
        const double label_y = y + 12 + static_cast<double>(row) * (small_size + 3);
        canvas.colour(red);
        canvas.width(0.6);
        canvas.line(x, y - 6, x, label_y - small_size);
        canvas.colour(black);
        canvas.text(text, from, label_y, small_size);
    }
}

void draw_valve_spindle(Canvas& canvas, const SettingSketch& sketch, Box box)
{
    canvas.colour(black);
    canvas.text("The valve spindle: the valve from the mark at its mid position (+ towards the crank)", box.x,
                box.y + 8, title_size, Align::left, Weight::bold);
    double reach = std::fabs(sketch.lap);
    for (const SettingMark& m : sketch.valve)
        reach = std::max(reach, std::fabs(m.at));
    if (!(reach > 0)) reach = 1;
    const double mid_x = box.x + box.w / 2, half = box.w * 0.42;
    const auto px = [&](double at) { return mid_x + at / reach * half; };
    const double y = box.y + 40;
    // The valve chest's gland on the cylinder's side, the spindle through it towards the crank.
    canvas.colour(gear_blue);
    canvas.width(1);
    canvas.rectangle(box.x, y - 12, 14, 24);
    canvas.width(2);
    canvas.line(box.x + 14, y, box.x + box.w, y);
    canvas.width(0.8);
    canvas.colour(black);
    canvas.line(mid_x, y - 14, mid_x, y + 4);
    canvas.text("mark", mid_x, y - 16, small_size, Align::centre);
    canvas.text("gland", box.x + 7, y - 15, small_size, Align::centre);
    canvas.text("crank \u2192", box.x + box.w, y - 6, small_size, Align::right);
    draw_marks(canvas, sketch.valve, y, box.x, box.x + box.w, px);
    canvas.colour(grey);
    canvas.text("not to scale: the valve's places spread out; the figures are design units", box.x, box.y + box.h - 2,
                small_size);
    canvas.colour(black);
}

void draw_slide_bars(Canvas& canvas, const SettingSketch& sketch, Box box)
{
    canvas.colour(black);
    canvas.text("The slide bars: the crosshead from its front dead-centre mark (a trammel)", box.x, box.y + 8,
                title_size, Align::left, Weight::bold);
    const double stroke = sketch.stroke > 0 ? sketch.stroke : 1;
    const double left = box.x + 20, width = box.w - 40;
    const auto px = [&](double at) { return left + at / stroke * width; };
    const double y = box.y + 44;
    canvas.colour(gear_blue);
    canvas.width(1.5);
    canvas.line(box.x, y - 10, box.x + box.w, y - 10);
    canvas.line(box.x, y + 10, box.x + box.w, y + 10);
    canvas.width(1);
    canvas.rectangle(px(0) - 10, y - 8, 20, 16);
    canvas.colour(black);
    canvas.width(0.8);
    for (const auto& [at, name] : {std::pair{0.0, "front dc mark"}, std::pair{stroke, "back dc mark"}}) {
        canvas.line(px(at), y - 18, px(at), y - 10);
        canvas.text(name, px(at), y - 20, small_size, Align::centre);
    }
    // The trammel from the front mark.
    canvas.colour(grey);
    canvas.arc(px(0), y - 10, 10, 0, 90);
    canvas.colour(black);
    draw_marks(canvas, sketch.crosshead, y + 10, box.x, box.x + box.w, px);
    canvas.text(sketch.crosshead_caption, box.x, box.y + box.h - 2, small_size);
}

}  // namespace

void draw_setting_sketch(Canvas& canvas, const SettingSketch& sketch, Box box)
{
    const double half = box.h / 2;
    draw_valve_spindle(canvas, sketch, {box.x, box.y, box.w, half - 8});
    draw_slide_bars(canvas, sketch, {box.x, box.y + half, box.w, half - 8});
}
