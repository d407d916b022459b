// CSV fields, figures with their decimals and aligned text tables of the subcommands' answers.
#include "cli/figures_text.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cmath>

#include "platform/formatted.h"

// Reads numbers strictly and writes figures as CSV fields, fixed-decimal texts and aligned tables.
// A TextTable needs its columns added before its rows, because add_row cuts or fills each row to
// the column count and widens the columns as it goes. Output comes last, when the widths are
// final; render and print share write_lines and so give the same lines.
bool parse_number(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // An underflow (1e-310, below the smallest normal double) is still the nearest number there is,
    // a subnormal one or zero: finite, and taken. An overflow is not finite.
    const bool underflow = errno == ERANGE && std::fabs(value) <= DBL_MIN;
    // The end must be that of the whole string, so "1.5x" is refused. strtod takes "inf" and "nan"
    // without an error, which is why isfinite is asked too. The value has been overwritten even
    // when the answer is false.
    return end == text.c_str() + text.size() && (errno == 0 || underflow) && std::isfinite(value);
}

std::string csv_field(const std::string& text)
{
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return text;
    std::string field = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled, so that a reader does not take it for the end
        // of the field.
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

std::string csv_line(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += csv_field(fields[i]);
    }
    return line + '\n';
}

std::string csv_number(std::optional<double> value)
{
    // A missing figure becomes an empty field, not a dropped one, so later fields keep their
    // columns.
    if (!value || !std::isfinite(*value))
        return {};
    return fixed_decimals(*value, 6);
}

std::string text_number(std::optional<double> value, int decimals)
{
    if (!value || !std::isfinite(*value))
        return "---";
    return fixed_decimals(*value, decimals);
}

std::vector<std::string> told_apart(const std::vector<double>& values, int decimals)
{
    // Bounds the widening so that the passes end; values that still read alike at this many
    // decimals keep like texts.
    constexpr int most_decimals = 17;
    std::vector<int> places(values.size(), decimals);
    std::vector<std::string> texts(values.size());
    std::vector<double> reads(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        texts[k] = text_number(values[k], decimals);
        reads[k] = std::strtod(texts[k].c_str(), nullptr);
    }
    // The rows in the order of the numbers their texts read as, so that rows that read alike
    // ("0.0000" reads as "0.000" does) stand together; a list of indices, not a copy of the texts.
    std::vector<std::size_t> order(values.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // Each pass gives one more decimal to every inexact value that reads as another value does.
    for (bool widened = true; widened;) {
        widened = false;
        // Sorted anew on each pass, since a widened text may read as a different number and leave
        // its group.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return reads[a] < reads[b]; });
        for (std::size_t first = 0; first < order.size();) {
            std::size_t last = first;
            bool all_alike = true;
            while (last + 1 < order.size() && reads[order[last + 1]] == reads[order[first]]) {
                ++last;
                // A group of equal values needs no telling apart, so repeated angles keep their
                // short texts.
                all_alike = all_alike && values[order[last]] == values[order[first]];
            }
            if (!all_alike)
                for (std::size_t j = first; j <= last; ++j) {
                    const std::size_t k = order[j];
                    // A text that already reads back as its exact value stays. With 3 decimals, 1
                    // and 1.0004 both give "1.000"; only the second is widened, to "1.0004", and
                    // the next pass finds no group left.
                    if (places[k] < most_decimals && reads[k] != values[k]) {
                        texts[k] = text_number(values[k], ++places[k]);
                        reads[k] = std::strtod(texts[k].c_str(), nullptr);
                        widened = true;
                    }
                }
            first = last + 1;
        }
    }
    return texts;
}

void TextTable::add_column(const std::string& upper, const std::string& lower, bool left)
{
    upper_.push_back(upper);
    lower_.push_back(lower);
    left_.push_back(left);
    width_.push_back(std::max(upper.size(), lower.size()));
}

void TextTable::add_row(std::vector<std::string> cells)
{
    cells.resize(lower_.size());
    // Reserved to its length, so that a long table's rows take no more than their text.
    std::size_t length = 0;
    for (const std::string& cell : cells)
        length += cell.size() + 1;
    std::string packed;
    packed.reserve(length);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        width_[c] = std::max(width_[c], cells[c].size());
        packed += cells[c];
        // Every cell ends with a NUL, the last and the empty ones too, so cells_of finds an end
        // for each and gets back the same count. A cell must therefore hold no NUL itself.
        packed += '\0';
    }
    rows_.push_back(std::move(packed));
}

std::vector<std::string> TextTable::cells_of(std::size_t row) const
{
    std::vector<std::string> cells;
    const std::string& packed = rows_[row];
    for (std::size_t from = 0; from < packed.size();) {
        const std::size_t end = packed.find('\0', from);
        cells.push_back(packed.substr(from, end - from));
        from = end + 1;
    }
    return cells;
}

std::vector<std::vector<std::string>> TextTable::rows() const
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        rows.push_back(cells_of(r));
    return rows;
}

template <typename Sink>
void TextTable::write_lines(Sink&& sink) const
{
    const std::size_t columns = lower_.size();
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string& cell = cells[c];
            // Cannot go below zero, because the width is the largest size among the column's
            // headings and cells.
            const std::string pad(width_[c] - cell.size(), ' ');
            if (c > 0)
                text += "  ";
            text += left_aligned(c) ? cell + pad : pad + cell;
        }
        // Padding after a left-aligned or empty last cell would leave spaces at the line's end.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        sink(text + '\n');
    };
    // The upper heading line is left out when no column has one.
    if (std::any_of(upper_.begin(), upper_.end(), [](const std::string& s) { return !s.empty(); }))
        line(upper_);
    line(lower_);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        line(cells_of(r));
}

std::string TextTable::render() const
{
    std::string text;
    write_lines([&](const std::string& line) { text += line; });
    return text;
}

void TextTable::print(const std::function<void(const std::string&)>& out) const
{
    // Passes on one line at a time, so a long table is never built up as a single string.
    write_lines([&](const std::string& line) { out(line); });
}
