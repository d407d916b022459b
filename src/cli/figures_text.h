// Figures as text: CSV fields and lines (RFC 4180), a figure with its decimals, and aligned text
// tables under a heading. Nothing here needs the command-line or the JSON library, so the page's
// module formats its figures with the very same code as the subcommands.
#pragma once

#include <cstdio>
#include <optional>
#include <functional>
#include <string>
#include <vector>

// One CSV field, quoted when it holds a comma, a quote, a line break or leading/trailing blanks;
// quotes inside doubled.
std::string csv_field(const std::string& text);
// The fields joined by commas, with a line end.
std::string csv_line(const std::vector<std::string>& fields);
// A finite number that is the whole text, as strtod reads it (a --set or --bounds value, a printed
// figure read back).
bool parse_number(const std::string& text, double& value);

// A figure with six decimals, or the empty field for one not found.
std::string csv_number(std::optional<double> value);

// A figure with `decimals` decimals, or "---" as the screen shows an event not found.
std::string text_number(std::optional<double> value, int decimals);

// Each value with `decimals` decimals, or with as many more (up to 17) as it takes to read
// differently from every other value of the list that differs from it: a mid-gear angle of
// -0.0000003 beside 0 prints as "-0.0000003", the 0 as "0.000". A value that its text already
// gives exactly keeps the decimals asked for.
std::vector<std::string> told_apart(const std::vector<double>& values, int decimals);

// Aligned columns under a heading of one or two lines; figures right-aligned, words (a column
// marked left, and always the last) left-aligned.
class TextTable {
public:
    // A column's heading: the upper line (may be empty) and the lower line.
    struct Heading {
        std::string upper, lower;
        bool left = false;   // a column of words, left-aligned
    };
    TextTable() = default;
    explicit TextTable(std::vector<Heading> headings)
    {
        for (const Heading& heading : headings)
            add_column(heading.upper, heading.lower, heading.left);
    }
    void add_column(const std::string& upper, const std::string& lower, bool left = false);
    void add_row(std::vector<std::string> cells);
    std::string render() const;
    // The same text handed to `out` a line at a time, without the whole of it held at once.
    void print(const std::function<void(const std::string&)>& out) const;
    // The headings and cells as added, for a page that lays the columns out itself.
    const std::vector<std::string>& upper() const { return upper_; }
    const std::vector<std::string>& lower() const { return lower_; }
    // Whether column c is left-aligned: marked so, or the last.
    bool left_aligned(std::size_t c) const { return left_[c] || c + 1 == lower_.size(); }
    std::vector<std::vector<std::string>> rows() const;

private:
    template <typename Sink>
    void write_lines(Sink&& sink) const;
    std::vector<std::string> cells_of(std::size_t row) const;

    std::vector<std::string> upper_, lower_;
    std::vector<bool> left_;
    // A row's cells in one string, each ended by a NUL: a table of many thousand rows (a notching
    // table at a fine step) then takes about the size of its text.
    std::vector<std::string> rows_;
    std::vector<std::size_t> width_;   // the widest heading or cell of each column so far
};
