// CSV fields, figures with their decimals and aligned text tables of the subcommands' answers.
#include "cli/figures_text.h"

#include <algorithm>
#include <cmath>

#include "platform/formatted.h"

std::string csv_field(const std::string& text)
{
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return text;
    std::string field = "\"";
    for (char c : text) {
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
    if (!value || !std::isfinite(*value))
        return {};
    return formatted("%.6f", *value);
}

std::string text_number(std::optional<double> value, int decimals)
{
    if (!value || !std::isfinite(*value))
        return "---";
    return formatted("%.*f", decimals, *value);
}

void TextTable::add_column(const std::string& upper, const std::string& lower)
{
    upper_.push_back(upper);
    lower_.push_back(lower);
}

void TextTable::add_row(std::vector<std::string> cells)
{
    cells.resize(lower_.size());
    rows_.push_back(std::move(cells));
}

std::string TextTable::render() const
{
    const std::size_t columns = lower_.size();
    std::vector<std::size_t> width(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        width[c] = std::max(upper_[c].size(), lower_[c].size());
        for (const auto& row : rows_)
            width[c] = std::max(width[c], row[c].size());
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string& cell = cells[c];
            const std::string pad(width[c] - cell.size(), ' ');
            if (c > 0)
                text += "  ";
            text += c + 1 == columns ? cell : pad + cell;
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + '\n';
    };
    std::string text;
    if (std::any_of(upper_.begin(), upper_.end(), [](const std::string& s) { return !s.empty(); }))
        text += line(upper_);
    text += line(lower_);
    for (const auto& row : rows_)
        text += line(row);
    return text;
}
