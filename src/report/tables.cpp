// Tables and short lists of text on a report page: headings of one or two lines over right-aligned
// columns (words left-aligned), as the command line prints them, with marked cells in red.
#include <algorithm>

#include "report/drawings.h"

namespace {

// Lays out tables and headed text blocks in two passes: measuring first, then drawing onto the
// canvas. measure_table finds the column widths that draw_table later places cells by, so both
// calls need the same table and text size. The height functions add up the same heading and row
// steps that the drawing functions take, so a caller can reserve room before anything is drawn. A
// long table can be drawn in pieces, each a range of rows under its own repeated headings.
constexpr double heading_height = 11;   // points: the table's bold heading line
double row_height(double size) { return size * 1.3; }
double column_gap(double size) { return size * 1.1; }

// An upper heading line whose strings are all empty counts as absent, so it takes up no height and
// is not drawn.
bool has_upper(const ReportTable& table)
{
    return std::any_of(table.upper.begin(), table.upper.end(), [](const std::string& s) { return !s.empty(); });
}

// The marks may be shorter than the table: a row or cell beyond their end is unmarked.
bool is_marked(const ReportTable& table, std::size_t row, std::size_t column)
{
    return row < table.marked.size() && column < table.marked[row].size() && table.marked[row][column];
}

}  // namespace

TableMeasure measure_table(const Canvas& canvas, const ReportTable& table, double size)
{
    TableMeasure measure;
    measure.columns.assign(table.lower.size(), 0);
    for (std::size_t c = 0; c < table.lower.size(); ++c) {
        double& w = measure.columns[c];
        // Upper is indexed by lower's columns, so it needs at least as many entries, empty ones
        // included.
        w = std::max(canvas.text_width(table.upper[c], size), canvas.text_width(table.lower[c], size));
        for (const auto& row : table.rows)
            if (c < row.size()) w = std::max(w, canvas.text_width(row[c], size));
        measure.width += w + (c > 0 ? column_gap(size) : 0);
    }
    return measure;
}

// Here rows is the number drawn in one piece, not the table's total. At size 7 with one heading
// line and 10 rows: 11 + 9.1 * 11 + 3 = 114.1.
double table_height(const ReportTable& table, double size, std::size_t rows)
{
    return heading_height + row_height(size) * ((has_upper(table) ? 2 : 1) + rows) + 3;
}

void draw_table(Canvas& canvas, const ReportTable& table, const TableMeasure& measure, double size, double x,
                double y, std::size_t first, std::size_t last, bool continued)
{
    canvas.colour(black);
    canvas.text(continued ? table.heading + " (continued)" : table.heading, x, y + 8, 8, Align::left, Weight::bold);
    double baseline = y + heading_height + size;
    auto line = [&](const std::vector<std::string>& cells, std::size_t row, bool body) {
        double left = x;
        for (std::size_t c = 0; c < measure.columns.size() && c < cells.size(); ++c) {
            // The last column is left-aligned whatever table.left says; other columns missing from
            // table.left are right-aligned, ending at the column's right edge.
            const bool left_aligned = c + 1 == measure.columns.size() || (c < table.left.size() && table.left[c]);
            canvas.colour(body && is_marked(table, row, c) ? red : black);
            if (left_aligned)
                canvas.text(cells[c], left, baseline, size);
            else
                canvas.text(cells[c], left + measure.columns[c], baseline, size, Align::right);
            left += measure.columns[c] + column_gap(size);
        }
        baseline += row_height(size);
    };
    if (has_upper(table)) line(table.upper, 0, false);
    line(table.lower, 0, false);
    canvas.colour(black);
    canvas.width(0.3);
    // The baseline has already moved on to the first body row, so one row is taken back; at size 7
    // the rule lies 2.45 below the headings' baseline.
    const double rule = baseline - row_height(size) + size * 0.35;   // under the column headings
    canvas.line(x, rule, x + measure.width, rule);
    for (std::size_t r = first; r < last && r < table.rows.size(); ++r)
        line(table.rows[r], r, true);
    canvas.colour(black);
}

double text_block_height(std::size_t lines, double size) { return heading_height + row_height(size) * lines + 3; }

void draw_text_block(Canvas& canvas, const std::string& heading, const std::vector<std::string>& lines, double size,
                     double x, double y, Rgb colour)
{
    canvas.colour(black);
    canvas.text(heading, x, y + 8, 8, Align::left, Weight::bold);
    canvas.colour(colour);
    double baseline = y + heading_height + size;
    for (const std::string& line : lines) {
        canvas.text(line, x, baseline, size);
        baseline += row_height(size);
    }
    canvas.colour(black);
}
