// The comparison's tables and CSV, shared by `zovkcal compare` and the browser page's module.
#include "cli/comparison_tables.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "analysis/full_gear.h"
#include "cli/analysis_tables.h"
#include "platform/formatted.h"

// Turns a finished Comparison into text tables or long-form CSV, and picks the default sweep
// angles from the two designs themselves. For text, figures are first printed to strings, and B -
// A is then taken from those strings by printed_difference. Event and cut-off tables are built
// once per design and woven together by side_by_side. The CSV path skips the tables and writes the
// figures through csv_number, without differences. Text rows of A and B are paired by position, so
// a Comparison must hold its events, cut-offs and checks in the same order for both designs.
std::vector<double> default_compare_angles(const Design& a, const Design& b)
{
    const FullGear fa = full_gear(a), fb = full_gear(b);
    // The wider span: the lower of the two backward angles and the higher of the two forward ones.
    const double backward = std::fmin(fa.backward, fb.backward), forward = std::fmax(fa.forward, fb.forward);
    std::vector<double> angles = {fa.backward, fb.backward, fa.forward, fb.forward};
    // Starts at the first multiple of 5 above the backward end: -27.3 gives 5 * -6 + 5 = -25, and
    // exactly -25 gives -20, as the end itself is already in the list. The forward end is left out
    // by w < forward for the same reason.
    for (double w = 5 * std::floor(backward / 5) + 5; w < forward; w += 5)
        if (w > backward) angles.push_back(w);
    // unique drops only neighbours that are equal, so the sort must come first. Full-gear angles
    // that the designs share, or that fall on a multiple of 5, then appear once; angles that
    // differ even slightly both stay.
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    return angles;
}

std::string shown_figure(double value, int decimals)
{
    // Catches infinities as well as NaN, which printf would otherwise print as words in a numeric
    // column.
    return std::isfinite(value) ? formatted("%.*f", decimals, value) : std::string("---");
}

std::string printed_difference(const std::string& a, const std::string& b)
{
    // Works on the printed strings, so the row agrees with the figures above it: 1.004 and 1.006
    // shown as 1.00 and 1.01 differ by 0.01, not 0.00.
    double x = 0, y = 0;
    if (!parse_number(a, x) || !parse_number(b, y)) return "";
    const std::size_t point = a.find('.');
    // Counts the characters after the point: "1.250" has 5 - 1 - 1 = 3 decimals, and a figure
    // without a point has 0.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(a.size() - point - 1);
    // Adding 0.0 turns a negative zero into a plain one, so "0.00" against "-0.00" does not print
    // as "-0.00".
    return shown_figure(y - x + 0.0, decimals);
}

TextTable side_by_side(const TextTable& a, const TextTable& b, std::size_t key_columns)
{
    TextTable table;
    // Headings come from A alone, so both tables need the same columns. key_columns must be less
    // than the column count, or no "design" column is added here or in the rows.
    for (std::size_t c = 0; c < a.lower().size(); ++c) {
        if (c == key_columns) table.add_column("", "design");
        table.add_column(a.upper()[c], a.lower()[c]);
    }
    const std::vector<std::vector<std::string>> rows_a = a.rows(), rows_b = b.rows();
    // Stops at the shorter table; rows beyond it are dropped. Row r of both tables must stand for
    // the same key, as nothing here compares the key cells.
    for (std::size_t r = 0; r < rows_a.size() && r < rows_b.size(); ++r) {
        const std::vector<std::string>& ra = rows_a[r];
        const std::vector<std::string>& rb = rows_b[r];
        std::vector<std::string> da, db, dd;
        // Indexes B's row by A's width, so B's row must be at least as wide.
        for (std::size_t c = 0; c < ra.size(); ++c) {
            if (c == key_columns) {
                da.push_back("A");
                db.push_back("B");
                dd.push_back("B - A");
            }
            da.push_back(ra[c]);
            db.push_back(rb[c]);
            // Key cells are copied from A into the difference row; a later cell that is not a
            // number in both rows comes out blank.
            dd.push_back(c < key_columns ? ra[c] : printed_difference(ra[c], rb[c]));
        }
        table.add_row(da);
        table.add_row(db);
        table.add_row(dd);
    }
    return table;
}

namespace {

// The quantities of the design subcommand, printed as it prints them: name, A, B.
struct Quantity {
    // Points at a string literal, so it needs no owner.
    const char* name;
    std::string a, b;
};
std::vector<Quantity> quantities(const Comparison& c)
{
    return {{"w_mid", text_number(c.a.mid_gear, 6), text_number(c.b.mid_gear, 6)},
            {"lead", shown_figure(c.a.lead, 6), shown_figure(c.b.lead, 6)},
            {"75% slide angle", shown_figure(c.a.cutoff_75_slide_angle, 1),
             shown_figure(c.b.cutoff_75_slide_angle, 1)}};
}

std::string check_result(const AngleCheck& check)
{
    return check.passes ? "pass" : std::string("fails: ") + check.warning;
}

}  // namespace

TextTable dimensions_table(const Comparison& c)
{
    TextTable table({{"", "dimension"}, {"", "A"}, {"", "B"}, {"", "B - A"}});
    for (const DimensionChange& change : c.dimensions) {
        // The slide is a whole number, 1 or -1, so %g prints it without decimals and the
        // difference follows suit: "1" to "-1" reads "-2". Other dimensions keep six decimals.
        const bool slide = change.name == "slide";
        const std::string va = slide ? formatted("%g", change.a) : formatted("%.6f", change.a);
        const std::string vb = slide ? formatted("%g", change.b) : formatted("%.6f", change.b);
        table.add_row({change.name, va, vb, printed_difference(va, vb)});
    }
    return table;
}

TextTable quantities_table(const Comparison& c)
{
    TextTable table({{"", "quantity"}, {"", "A"}, {"", "B"}, {"", "B - A"}});
    for (const Quantity& q : quantities(c))
        table.add_row({q.name, q.a, q.b, printed_difference(q.a, q.b)});
    return table;
}

TextTable events_side_by_side(const Comparison& c)
{
    // Each side gets its own Design, as a row's text can depend on the design and not just on the
    // result. The slide angle is the one key column.
    return side_by_side(events_table(c.a.events, Design(c.a.record)), events_table(c.b.events, Design(c.b.record)), 1);
}

TextTable cutoffs_side_by_side(const Comparison& c)
{
    // Two key columns, target and gear, precede the "design" column.
    return side_by_side(cutoff_table(c.a.cutoffs), cutoff_table(c.b.cutoffs), 2);
}

TextTable checks_table(const Comparison& c)
{
    TextTable table({{"", "check"},
                     {"", "measure"},
                     {"A", "value"},
                     {"B", "value"},
                     {"", "B - A"},
                     {"A", "result"},
                     {"B", "result"}});
    // Name and measure are taken from A, so check k must be the same check for B.
    for (std::size_t k = 0; k < c.a.checks.size() && k < c.b.checks.size(); ++k) {
        const AngleCheck &ca = c.a.checks[k], &cb = c.b.checks[k];
        const std::string va = shown_figure(ca.value, 4), vb = shown_figure(cb.value, 4);
        table.add_row({ca.name, ca.measure, va, vb, printed_difference(va, vb), check_result(ca), check_result(cb)});
    }
    return table;
}

std::string comparison_text(const Comparison& c)
{
    std::string out = "summary: " + c.summary + "\n\n";
    out +=
        "dimensions that differ:\n" + (c.dimensions.empty() ? std::string("  none\n") : dimensions_table(c).render());
    out += "\nmid gear and lead:\n" + quantities_table(c).render();
    out += "\nvalve events:\n" + events_side_by_side(c).render();
    out += "\nslide angle for each cut-off:\n" + cutoffs_side_by_side(c).render();
    out += "\nangle checks:\n" + checks_table(c).render();
    return out;
}

std::string comparison_csv(const Comparison& c)
{
    std::string out = "table,design,slide_angle,target,gear,quantity,value\n";
    // Points into c without copying the figures. The letter also serves as the design column and,
    // in the dimension rows, selects change.a or change.b.
    const std::pair<const char*, const DesignFigures*> designs[] = {{"A", &c.a}, {"B", &c.b}};
    for (const auto& [which, figures] : designs) {
        for (const DimensionChange& change : c.dimensions)
            out += csv_line(
                {"dimensions", which, "", "", "", change.name, csv_number(which[0] == 'A' ? change.a : change.b)});
        // Written under "dimensions" even when no dimension differs, so these figures are there
        // for both designs.
        out += csv_line({"dimensions", which, "", "", "", "w_mid", csv_number(figures->mid_gear)});
        out += csv_line({"dimensions", which, "", "", "", "lead", csv_number(figures->lead)});
        out += csv_line(
            {"dimensions", which, "", "", "", "cutoff_75_slide_angle", csv_number(figures->cutoff_75_slide_angle)});
    }
    const std::vector<std::string> event_names = events_csv_names();
    for (const auto& [which, figures] : designs)
        for (const SlideAngleResult& r : figures->events) {
            const std::vector<std::string> fields =
                events_csv_fields(r, csv_number(r.slide_angle), Design(figures->record));
            // Field 0 is the slide angle and has its own column, so the quantities start at 1. The
            // names must run parallel to the fields, index for index.
            for (std::size_t k = 1; k < fields.size(); ++k)
                out += csv_line({"events", which, fields[0], "", "", event_names[k], fields[k]});
        }
    const std::vector<std::string> cutoff_names = cutoff_csv_names();
    for (const auto& [which, figures] : designs)
        for (const CutoffRow& row : figures->cutoffs) {
            const std::vector<std::string> fields = cutoff_csv_fields(row);
            // Fields 0 and 1 are the target and gear columns, so the quantities start at 2.
            for (std::size_t k = 2; k < fields.size(); ++k)
                out += csv_line({"cutoff", which, "", fields[0], fields[1], cutoff_names[k], fields[k]});
        }
    for (const auto& [which, figures] : designs)
        for (const AngleCheck& check : figures->checks) {
            // One check makes three rows told apart by the suffix on its name; the result row puts
            // a word in the value column where the other two hold numbers.
            out += csv_line({"checks", which, "", "", "", check.name, csv_number(check.value)});
            out += csv_line({"checks", which, "", "", "", std::string(check.name) + " limit", csv_number(check.limit)});
            out += csv_line(
                {"checks", which, "", "", "", std::string(check.name) + " result", check.passes ? "pass" : "fail"});
        }
    return out;
}
