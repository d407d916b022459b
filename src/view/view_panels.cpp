// The live view's panels of text: the event row of the slide angle with the cut-off difference
// between the ends, the dimensions with the selected one marked, the angle checks and the balance
// at the target cut-offs, the lines at the foot (state, message, help or prompt) and the full list
// of keys. Every figure is the text `zovkcal events` prints for it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/full_gear.h"
#include "analysis/imbalance.h"
#include "cli/analysis_tables.h"
#include "platform/formatted.h"
#include "view/view_keys.h"
#include "view/view_parts.h"

namespace {

// Paints the live view's text panels, each into its own box of the layout, counting lines down
// from the top of the box. The events, dimensions and checks panels show figures already worked
// out and handed in, while the foot and the key list take their words from the key table. Nothing
// is kept from one frame to the next. The canvas does keep its colour between calls, so each panel
// sets the colour before it writes and again after a red or grey text.
constexpr Rgb band_grey{0.45, 0.45, 0.45};   // the tolerance bands' figures


double baseline(const Box& box, const ViewLayout& layout, int line) { return box.y + layout.text + line * layout.line; }

// Empty when the row failed or this end's cut-off was not found, so that neither the marks nor the
// difference are worked out from a number that means nothing.
std::optional<double> cut_of(const SlideAngleResult& row, const EndFigures& end)
{
    return row.ok() && end.steam.cut_found ? std::optional(end.steam.cut) : std::nullopt;
}

std::optional<double> lead_of(const SlideAngleResult& row, const EndFigures& end)
{
    return row.ok() ? std::optional(end.steam.lead) : std::nullopt;
}

// `text` in lines no wider than `width` at `size`, broken between words.
std::vector<std::string> wrapped(const Canvas& canvas, const std::string& text, double width, double size)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t from = 0;
    // Fills each line with as many words as fit before starting the next.
    while (from < text.size()) {
        std::size_t to = text.find(' ', from);
        // The last word has no space after it; taking the end of the text puts `from` past the
        // size below, which ends the loop.
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word wider than the whole width goes on a line of its own and sticks out; without the
        // test for an empty line, a blank line would be pushed ahead of it.
        if (!line.empty() && canvas.text_width(longer, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        from = to + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// "F1 or ? for keys" and as many of the main keys after it, in their places, as the width holds.
std::string help_line(const Canvas& canvas, double width, double size)
{
    std::vector<const ViewKeyRow*> shown;
    for (const ViewKeyRow& row : view_key_rows())
        if (row.foot) shown.push_back(&row);
    // The places of the rows with a short form all differ, which this sort relies on: it does not
    // keep equal elements in their table order.
    std::sort(shown.begin(), shown.end(),
              [](const ViewKeyRow* a, const ViewKeyRow* b) { return a->foot_place < b->foot_place; });
    std::string line = "F1 or ? for keys";
    for (const ViewKeyRow* row : shown) {
        const std::string longer = line + "   " + row->foot;
        // Stops at the first key that does not fit, even if a shorter one follows, so the line
        // always holds the first keys by place without gaps.
        if (canvas.text_width(longer, size) > width) break;
        line = longer;
    }
    return line;
}

}  // namespace

void draw_view_events(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame, const ViewFigures& figures,
                      const std::optional<ViewBand>& band)
{
    const Box& box = layout.events;
    const double t = layout.text;
    const SlideAngleResult& row = figures.row;
    canvas.colour(black);
    canvas.text(formatted("Events, slide angle %s\u00b0 %s", view_slide_angle_text(row).c_str(),
                          row.forwards ? "forward" : "backward"),
                box.x, baseline(box, layout, 0), t, Align::left, Weight::bold);
    // Right edges of the two columns of figures: in a box 250 wide starting at 0 they are 155 and
    // 230. Figures of one event share their number of decimals and are aligned on these edges.
    const double front_x = box.x + 0.62 * box.w, back_x = box.x + 0.92 * box.w;
    canvas.text("front", front_x, baseline(box, layout, 1), t, Align::right, Weight::bold);
    canvas.text("back", back_x, baseline(box, layout, 1), t, Align::right, Weight::bold);

    // The report's marks: both cut-offs red past 3 % of the stroke apart, both leads past 10 %; none
    // beyond full gear, where the reverser never takes the gear (the note says so).
    const Imbalance found = full_gear_kept(frame.design).beyond(row.slide_angle)
                                ? Imbalance{}
                                : find_imbalance(cut_of(row, row.front), cut_of(row, row.back),
                                                 lead_of(row, row.front), lead_of(row, row.back), "");
    // The band of a figure: its 2.5 to 97.5 % range in grey, smaller, right-aligned a gap before
    // the figure, where it fits between the figure and what stands to its left (`left`).
    const double band_size = 0.7 * t, gap = 0.5 * t;
    // `beside` is the figure's own text, measured at full size to find where the band must end.
    // With right 155, a figure 30 wide and a gap of 6, the band ends at 119; a band 60 wide then
    // starts at 59 and is drawn only if `left` is at most 53.
    const auto draw_band = [&](std::size_t figure, int decimals, double right, const std::string& beside, double left,
                               double y) {
        // No band is drawn while the band is still being computed, nor for a figure whose
        // percentiles were not found.
        if (!band || !band->range[figure]) return;
        const auto [low, high] = *band->range[figure];
        const std::string text = text_number(low, decimals) + "\u2013" + text_number(high, decimals);
        const double end = right - canvas.text_width(beside, t) - gap;
        if (end - canvas.text_width(text, band_size) < left + gap) return;
        canvas.colour(band_grey);
        canvas.text(text, end, y, band_size, Align::right);
    };
    const bool any_band = band && std::any_of(band->range.begin(), band->range.end(), [](const auto& r) { return r; });
    if (any_band) {
        const std::string key = formatted("grey: 95 %% band, \u00b1%g", band->band);
        // The key shares its line with the column headings, so it is left out when it would come
        // within a gap of the word "front".
        if (box.x + canvas.text_width(key, band_size) + gap < front_x - canvas.text_width("front", t, Weight::bold)) {
            canvas.colour(band_grey);
            canvas.text(key, box.x, baseline(box, layout, 1), band_size);
        }
    }
    int line = 2;
    std::size_t figure = 0;   // the column's front figure among the tolerance figures
    for (const EndColumn& column : end_columns) {
        // A mark colours both ends, since an imbalance belongs to the pair; columns with another
        // mark or none stay black.
        const bool marked = (column.mark == ImbalanceMark::cutoff && found.cutoff) ||
            (column.mark == ImbalanceMark::lead && found.lead);
        const double y = baseline(box, layout, line++);
        canvas.colour(black);
        canvas.text(column.name, box.x, y, t);
        const std::string front_text = text_number(end_figure(row, row.front, column), column.decimals);
        const std::string back_text = text_number(end_figure(row, row.back, column), column.decimals);
        canvas.colour(marked ? red : black);
        canvas.text(front_text, front_x, y, t, Align::right);
        canvas.text(back_text, back_x, y, t, Align::right);
        draw_band(figure, column.decimals, front_x, front_text, box.x + canvas.text_width(column.name, t), y);
        // The tolerance figures are read as five for the front and then five for the back, in the
        // order of the columns: column 2 takes ranges 2 and 7. A column added or moved without the
        // same change there would set a band beside the wrong figure.
        draw_band(figure + 5, column.decimals, back_x, back_text, front_x, y);
        ++figure;
    }

    // Each port's over-travel beside the events, then the die block's and the valve's travel two to
    // a line.
    const TravelColumn* over[2] = {nullptr, nullptr};
    std::vector<std::string> pairs;
    for (const TravelColumn& column : travel_columns) {
        const std::string name = column.name;
        if (name == "front_overtravel" || name == "back_overtravel") {
            // The comparison serves as the index: false, 0, for the front port and true, 1, for
            // the back.
            over[name == "back_overtravel"] = &column;
            continue;
        }
        pairs.push_back(std::string(column.upper) + " " + column.lower + " " + travel_cell(row, column));
    }
    // Without both columns the line is left out and the counter stays, so no blank line appears.
    if (over[0] && over[1]) {
        const double y = baseline(box, layout, line++);
        canvas.colour(black);
        canvas.text("overtravel", box.x, y, t);
        canvas.text(travel_cell(row, *over[0]), front_x, y, t, Align::right);
        canvas.text(travel_cell(row, *over[1]), back_x, y, t, Align::right);
    }
    canvas.colour(black);
    // An odd last entry stands alone on the left: three entries take two lines. The loop moves the
    // counter itself and leaves it at the next free line.
    for (std::size_t k = 0; k < pairs.size(); k += 2, ++line) {
        const double y = baseline(box, layout, line);
        canvas.text(pairs[k], box.x, y, t);
        if (k + 1 < pairs.size()) canvas.text(pairs[k + 1], back_x, y, t, Align::right);
    }

    // A failed row ends the panel here, so neither the difference nor the note is written under
    // the reason.
    if (row.failure) {
        // The reason in place of the difference the failure leaves without figures.
        canvas.colour(red);
        for (const std::string& part : wrapped(canvas, row.failure->text(), box.w, t))
            canvas.text(part, box.x, baseline(box, layout, line++), t);
        canvas.colour(black);
        return;
    }
    const std::optional<double> front = cut_of(row, row.front), back = cut_of(row, row.back);
    canvas.colour(found.cutoff ? red : black);
    // Needs both cut-offs; with one missing an empty value is passed on instead of a number. The
    // sign tells which end cuts off later: 72.5 in front and 70.0 at the back give 2.5, the
    // reverse -2.5.
    const std::string difference =
        "cut-off front - back " + text_number(front && back ? std::optional(*front - *back) : std::nullopt, 1) +
        " % of the stroke";
    const double y = baseline(box, layout, line++);
    canvas.text(difference, box.x, y, t);
    // This band follows its sentence instead of standing before a figure, so its room is measured
    // to the right edge of the box.
    if (band && band->range[imbalance_figure]) {
        const auto [low, high] = *band->range[imbalance_figure];
        const std::string text = text_number(low, 1) + " to " + text_number(high, 1);
        const double x = box.x + canvas.text_width(difference, t) + gap;
        if (x + canvas.text_width(text, band_size) <= box.x + box.w) {
            canvas.colour(band_grey);
            canvas.text(text, x, y, band_size);
        }
    }
    canvas.colour(black);
    canvas.text(row_note(row, frame.design), box.x, baseline(box, layout, line), t);
}

void draw_view_dimensions(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame)
{
    const Box& box = layout.dimensions;
    const double t = layout.text;
    canvas.colour(black);
    canvas.text("Dimensions", box.x, baseline(box, layout, 0), t, Align::left, Weight::bold);
    // The selection is an index kept apart from the list, so it is checked against the list's size
    // before it is used.
    const bool selected_in_list = frame.selected >= 0 && frame.selected < static_cast<int>(frame.dimensions.size());
    if (selected_in_list && frame.dimensions[static_cast<std::size_t>(frame.selected)].computable)
        canvas.text("0 computes " + frame.dimensions[static_cast<std::size_t>(frame.selected)].name, box.x + box.w,
                    baseline(box, layout, 0), 0.85 * t, Align::right);
    const std::size_t count = frame.dimensions.size();
    const int rows = static_cast<int>(std::floor(box.h / layout.line)) - 1;
    // Leaving here also keeps the divisions below from dividing by zero rows or zero columns.
    if (count == 0 || rows < 1) return;
    const std::size_t per_column = static_cast<std::size_t>(rows);
    // Rounds up, so a partly filled last column counts: 25 dimensions in 10 rows give (25 + 9) /
    // 10 = 3 columns.
    const std::size_t columns = (count + per_column - 1) / per_column;
    const double column_w = box.w / static_cast<double>(columns);
    for (std::size_t k = 0; k < count; ++k) {
        const ViewDimensionLine& dimension = frame.dimensions[k];
        const double x = box.x + static_cast<double>(k / per_column) * column_w;
        const double y = baseline(box, layout, 1 + static_cast<int>(k % per_column));
        const bool selected = static_cast<int>(k) == frame.selected;
        // Painted before the text, which would otherwise be covered. The bar begins one text size
        // above the baseline and reaches 0.3 below it, and it extends 0.2 of the text size past
        // the name and the value on either side.
        if (selected) {
            canvas.colour(selected_band);
            canvas.fill_rectangle(x - 0.2 * t, y - 1.0 * t, column_w - 0.4 * t, 1.3 * t);
        }
        canvas.colour(black);
        const Weight weight = selected ? Weight::bold : Weight::regular;
        canvas.text(dimension.name, x, y, t, Align::left, weight);
        canvas.text(formatted("%.6f", dimension.value), x + column_w - 0.8 * t, y, t, Align::right, weight);
    }
}

void draw_view_checks(Canvas& canvas, const ViewLayout& layout, const ViewFigures& figures,
                      const std::optional<std::vector<std::string>>& balance)
{
    const Box& box = layout.checks;
    const double t = layout.text;
    canvas.colour(black);
    canvas.text("Angle checks", box.x, baseline(box, layout, 0), t, Align::left, Weight::bold);
    // One line a check: its name, then its value against its limit; a failed one red, with the
    // dialogue's warning on a line of its own.
    int line = 1;
    for (const AngleCheck& check : figures.checks) {
        canvas.colour(check.passes ? black : red);
        // The sign follows the check's own verdict, not a second comparison, so it cannot disagree
        // with the colour.
        const std::string against =
            figure(check.value, 0, 4) + (check.passes ? " \u2264 " : " > ") + formatted("%.4f", check.limit);
        canvas.text(check.name, box.x, baseline(box, layout, line), t);
        // On the name's line when both fit, else under it.
        if (canvas.text_width(check.name, t) + canvas.text_width(against, t) + t > box.w) ++line;
        canvas.text(against, box.x + box.w, baseline(box, layout, line++), t, Align::right);
        if (!check.passes)
            canvas.text(std::string("fails: ") + check.warning, box.x + t, baseline(box, layout, line++), t);
    }

    canvas.colour(black);
    canvas.text("Balance at the target cut-offs", box.x, baseline(box, layout, line++), t, Align::left, Weight::bold);
    std::vector<std::string> lines;
    // Three cases: no list yet means the balance is still being computed, an empty list means
    // nothing was found to report, and otherwise its sentences are shown.
    if (!balance)
        lines = {"balance: working..."};
    else if (balance->empty())
        lines = {"none: the ends cut off within 3 % of the stroke of each other, and their leads within 10 %"};
    else
        lines = *balance;
    // As many lines as the panel holds; what does not fit is said to be there.
    const double size = 0.85 * t;
    std::vector<std::string> parts;
    for (const std::string& sentence : lines)
        for (const std::string& part : wrapped(canvas, sentence, box.w, size))
            parts.push_back(part);
    const int room = static_cast<int>(std::floor((box.y + box.h - baseline(box, layout, line)) / layout.line)) + 1;
    // The note takes the place of the last line kept: nine parts in room for six show five and the
    // note. The test for room above zero matters, since an empty list has no last element to
    // replace.
    if (static_cast<int>(parts.size()) > room && room > 0) {
        parts.resize(static_cast<std::size_t>(room));
        parts.back() = "(more in the report: r)";
    }
    // Red is for findings only; the working and none texts stay black.
    canvas.colour(balance && !balance->empty() ? red : black);
    for (const std::string& part : parts)
        canvas.text(part, box.x, baseline(box, layout, line++), size);
    canvas.colour(black);
}

void draw_view_foot(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame)
{
    const Box& box = layout.status;
    const double t = layout.text;
    canvas.colour(panel_rule);
    canvas.width(1);
    canvas.line(box.x, box.y, box.x + box.w, box.y);
    canvas.colour(black);
    // State, message and prompt have fixed lines, so an empty message leaves its line blank and
    // the help line does not jump as messages come and go.
    std::string state = formatted("speed %s rev/min, ", formatted("%g", frame.speed_rpm).c_str()) +
        (frame.paused ? "paused (, and . step one degree)" : "running");
    if (frame.unsaved) state += "   changed, not saved";
    if (frame.ghost) state += "   ghost: the starting design in grey";
    canvas.text(state, box.x, baseline(box, layout, 0), t);
    if (!frame.message.empty()) {
        canvas.colour(frame.message_is_error ? red : black);
        canvas.text(frame.message, box.x, baseline(box, layout, 1), t);
    }
    canvas.colour(black);
    // A prompt takes the place of the help line until it is empty again.
    if (!frame.prompt.empty())
        canvas.text(frame.prompt, box.x, baseline(box, layout, 2), t, Align::left, Weight::bold);
    else
        canvas.text(help_line(canvas, box.w, t), box.x, baseline(box, layout, 2), t);
}

void draw_view_help(Canvas& canvas, const ViewLayout& layout, int width, int height)
{
    std::vector<const ViewKeyRow*> keys;
    for (const ViewKeyRow& row : view_key_rows())
        if (row.help) keys.push_back(&row);
    const double t = layout.text, line = layout.line;
    double key_w = 0, words_w = 0;  // the widest key and the widest words
    for (const ViewKeyRow* row : keys) {
        // Measured in bold because the keys are drawn in bold, which may be wider than regular
        // text.
        key_w = std::max(key_w, canvas.text_width(row->keys, t, Weight::bold));
        words_w = std::max(words_w, canvas.text_width(row->help, t));
    }
    // The two extra lines are the title's and the space under the last row. The three text sizes
    // of width are the left margin, the gap between keys and words, and the right margin.
    const double h = static_cast<double>(keys.size() + 2) * line, w = key_w + words_w + 3 * t;
    // Centred, but never above or left of the window: when the list is larger than the window, its
    // title and first rows still show.
    const double x = std::max(0.0, (width - w) / 2), y = std::max(0.0, (height - h) / 2);
    cairo_t* cr = canvas.context();
    // Nearly opaque white, so the picture shows through only faintly. It covers just what is
    // already painted, so this panel has to be drawn after the others.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.94);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    canvas.colour(black);
    canvas.width(1);
    canvas.rectangle(x, y, w, h);
    canvas.text("Keys", x + t, y + line, t, Align::left, Weight::bold);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const double row_y = y + static_cast<double>(k + 2) * line;
        canvas.text(keys[k]->keys, x + t, row_y, t, Align::left, Weight::bold);
        canvas.text(keys[k]->help, x + 2 * t + key_w, row_y, t);
    }
}
