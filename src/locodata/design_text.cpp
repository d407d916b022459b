// Writing a design as one line of text and reading such a line back, strictly; and lengths typed
// as decimals or fractions of an inch ("3/16", "1 1/2").
#include "locodata/design_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "locodata/records.h"
#include "platform/formatted.h"

namespace {

// Turns a design into one blank-separated line, parses that line back, and parses typed lengths.
// The number parsers check shape first: digits moves an index over each run of digits, and text is
// accepted only if the index finishes at its end; strtod then converts it. read_design_text checks
// the line as a whole, then its words from left to right, and leaves through refused at the first
// failure. Writer and reader both walk dimension_fields, which keeps their field order the same.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits from `pos`, at least one; `pos` moves past them.
bool digits(const std::string& text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && is_digit(text[pos]))
        ++pos;
    return pos > start;
}

// A plain decimal, the whole of `text`: an optional sign, digits with an optional point and
// digits, or a point and digits. No exponent, no "inf" or "nan", no hexadecimal.
bool parse_plain_decimal(const std::string& text, double& value)
{
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    const bool whole = digits(text, pos);
    bool fraction = false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        fraction = digits(text, pos);
    }
    // "5." passes through its whole part and ".5" through its fraction, while "." has neither;
    // "1e3" stops at the e and is refused.
    if (pos != text.size() || !(whole || fraction))
        return false;
    // Written before the finite check, since a long run of digits can overflow to infinity; value
    // means something only when the result is true.
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Without this return, substr would throw on text that is empty or all blanks.
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> blank_separated(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ')
            ++pos;
        if (pos > start)
            words.push_back(text.substr(start, pos - start));
    }
    return words;
}

// Builds a fresh result, so fields already parsed never leave with a refusal.
DesignTextRead refused(std::string why)
{
    DesignTextRead read;
    read.refusal = "the design text " + why;
    return read;
}

}  // namespace

std::string design_text(const locodata& record, double w)
{
    // The reader splits at blanks, so the line reads back only if stored_title gives exactly one
    // word.
    std::string line = std::string(design_text_prefix) + ' ' + stored_title(record) +
                       formatted_as_printf(" %d", static_cast<int>(record.slide));
    for (const DimensionField& field : dimension_fields)
        line += formatted_as_printf(" %f", record.*field.member);
    return line + formatted(" %.3f", w);
}

DesignTextRead read_design_text(const std::string& given)
{
    const std::string line = trimmed(given);
    // Trimming has already removed a final line end, so only inner tabs and line breaks are
    // refused. The cast keeps bytes from 0x80 up from comparing as negative where char is signed.
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return refused("holds a control character: it is one line of printable characters");
    if (line.size() > design_text_longest)
        return refused(formatted("is %zu characters long, at most %zu", line.size(), design_text_longest));
    const std::vector<std::string> words = blank_separated(line);
    if (words.empty() || words[0] != design_text_prefix)
        return refused(std::string("begins with ") + design_text_prefix);
    // The fixed indexes below rest on this count: 0 prefix, 1 title, 2 slide kind, 3 to 17
    // dimensions, 18 angle.
    if (words.size() != static_cast<std::size_t>(design_text_fields))
        return refused(formatted("has %d fields (%s, the title, the slide kind, the 15 dimensions and the slide "
                                 "angle), not %zu",
                                 design_text_fields, design_text_prefix, words.size()));
    DesignTextRead read;
    const std::string& title = words[1];
    if (title.size() > title_length)
        return refused(formatted("has a title of %zu characters, at most %zu", title.size(), title_length));
    // Copies no terminator; the rest of name stays as the value-initialised record left it.
    std::memcpy(read.record.name, title.data(), title.size());
    if (words[2] == "-1" || words[2] == "1")
        read.record.slide = static_cast<std::int16_t>(words[2] == "1" ? 1 : -1);
    else
        return refused("has a slide kind of 1 (straight) or -1 (curved) after the title");
    std::size_t at = 3;
    for (const DimensionField& field : dimension_fields) {
        double value = 0;
        if (!parse_plain_decimal(words[at++], value))
            return refused(std::string("has ") + field.name + " not a decimal number");
        if (std::fabs(value) > design_text_largest)
            return refused(formatted("has %s beyond %.0f in size", field.name, design_text_largest));
        read.record.*field.member = value;
    }
    double w = 0;
    if (!parse_plain_decimal(words[at], w) || !(std::fabs(w) < 90))
        return refused("ends with a slide angle in degrees between -90 and 90");
    read.slide_angle = w;
    read.ok = true;
    return read;
}

// For "-1 1/2", whole is 1, numerator 1 and denominator 2; the sign is applied last, to the sum
// 1.5, giving -1.5. On failure value is untouched.
bool parse_fraction(const std::string& given, double& value)
{
    const std::string text = trimmed(given);
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    // A whole number, then blanks, before the fraction; or the fraction alone.
    const std::size_t first = pos;
    if (!digits(text, pos))
        return false;
    double whole = 0;
    // Without a whole part the first digits are the numerator: "3/16" gives 0.1875.
    std::size_t numerator_at = first;
    if (pos < text.size() && text[pos] == ' ') {
        whole = std::strtod(text.substr(first, pos - first).c_str(), nullptr);
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        numerator_at = pos;
        if (!digits(text, pos))
            return false;
    }
    if (pos >= text.size() || text[pos] != '/')
        return false;
    const double numerator = std::strtod(text.substr(numerator_at, pos - numerator_at).c_str(), nullptr);
    const std::size_t denominator_at = ++pos;
    if (!digits(text, pos) || pos != text.size())
        return false;
    const double denominator = std::strtod(text.substr(denominator_at).c_str(), nullptr);
    // No sign can get here, so this stops zero before the division.
    if (!(denominator > 0))
        return false;
    const double size = whole + numerator / denominator;
    // Overlong digit runs can produce infinity, or NaN from infinity over infinity.
    if (!std::isfinite(size))
        return false;
    value = negative ? -size : size;
    return true;
}

bool parse_length(const std::string& text, double& value)
{
    return parse_plain_decimal(trimmed(text), value) || parse_fraction(text, value);
}
