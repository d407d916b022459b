// Writing a design as the data file's lines, one a field, and reading such lines back.
#include "locodata/records.h"

#include "locodata/int16.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skip_space(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && is_space(text[pos]))
        ++pos;
}

// How many of the `length` bytes at `title` a cut at `kept` bytes keeps, so that it never splits
// a UTF-8 character: a cut inside one (its first byte before the cut announces bytes past it) goes
// back to that first byte. Bytes that are not UTF-8 are cut where they stand.
std::size_t whole_characters(const char* title, std::size_t length, std::size_t kept)
{
    if (kept >= length)
        return length;
    auto byte = [title](std::size_t i) { return static_cast<unsigned char>(title[i]); };
    for (std::size_t back = 1; back <= 3 && back <= kept; ++back) {
        const unsigned char lead = byte(kept - back);
        if ((lead & 0xC0) == 0x80)
            continue;   // a continuation byte: the character began earlier
        const std::size_t size = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
        if (size <= back)
            return kept;   // that character ends before the cut
        for (std::size_t i = kept - back + 1; i < kept - back + size && i < length; ++i)
            if ((byte(i) & 0xC0) != 0x80)
                return kept;   // not a UTF-8 character after all
        return kept - back;
    }
    return kept;
}

// Title: the next run of characters up to white space, of which the name field keeps 19 bytes,
// less the bytes of a UTF-8 character that would be cut.
bool scan_title(const std::string& text, std::size_t& pos, char (&name)[sizeof(locodata::name)])
{
    skip_space(text, pos);
    const std::size_t start = pos;
    while (pos < text.size() && !is_space(text[pos]))
        ++pos;
    if (pos == start)
        return false;
    const std::size_t kept =
        whole_characters(text.data() + start, pos - start, pos - start < title_length ? pos - start : title_length);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data() + start, kept);
    return true;
}

// The std::string keeps a terminator after its last character, so strtol and strtod stop there at
// the latest; an embedded zero byte stops them as any other character that is not part of a number.
bool scan_slide(const std::string& text, std::size_t& pos, std::int16_t& slide)
{
    skip_space(text, pos);
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start)
        return false;
    slide = nearest_int16(value);
    pos += static_cast<std::size_t>(end - start);
    return true;
}

// A dimension is a finite number: "nan", "inf" or a figure beyond the range of a double in a
// hand-edited file does not convert, so no such design reaches the table or the gear solver.
bool scan_real(const std::string& text, std::size_t& pos, double& value)
{
    skip_space(text, pos);
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    value = std::strtod(start, &end);
    if (end == start || !std::isfinite(value))
        return false;
    pos += static_cast<std::size_t>(end - start);
    return true;
}

}  // namespace

std::string stored_title(const locodata& record)
{
    std::string title(record.name, strnlen(record.name, title_length));
    for (char& c : title)
        if (is_space(c))
            c = '_';
    if (title.empty())
        title.push_back('_');
    return title;
}

std::string format_record(const locodata& record)
{
    std::string text = formatted_as_printf("%s\n%d\n", stored_title(record).c_str(), static_cast<int>(record.slide));
    for (const DimensionField& field : dimension_fields)
        text += formatted_as_printf(dimension_file_form, record.*field.member);
    return text;
}

bool scan_record(const std::string& text, std::size_t& pos, locodata& out)
{
    locodata record{};
    std::size_t at = pos;
    if (!scan_title(text, at, record.name) || !scan_slide(text, at, record.slide))
        return false;
    for (const DimensionField& field : dimension_fields)
        if (!scan_real(text, at, record.*field.member))
            return false;
    out = record;
    pos = at;
    return true;
}

RecordScan scan_records(const std::string& text, std::size_t most)
{
    RecordScan scan;
    std::size_t pos = 0;
    locodata record;
    while (scan.records.size() < most) {
        std::size_t start = pos;
        skip_space(text, start);
        if (!scan_record(text, pos, record))
            break;
        scan.records.push_back(record);
        scan.starts.push_back(start);
        scan.ends.push_back(pos);
    }
    scan.rest = pos;
    return scan;
}

std::string text_keeping(const std::string& text, const RecordScan& scan,
                         const std::vector<std::size_t>& kept)
{
    const std::size_t count = scan.starts.size();
    // Record i runs from its title to the next title or, after the last one, to the unread part.
    std::size_t unread = scan.rest;
    skip_space(text, unread);
    const auto end_of = [&](std::size_t i) { return i + 1 < count ? scan.starts[i + 1] : unread; };

    std::string content = text.substr(0, count > 0 ? scan.starts.front() : unread);
    std::size_t next = 0;   // the record that followed the last piece in the file
    const auto add = [&](std::size_t from, std::size_t to, std::size_t original_place) {
        if (original_place != next && !content.empty() && !is_space(content.back()) && from < to &&
            !is_space(text[from]))
            content += line_end_of(text);
        content.append(text, from, to - from);
    };
    for (const std::size_t i : kept) {
        add(scan.starts[i], end_of(i), i);
        next = i + 1;
    }
    add(unread, text.size(), count);
    return content;
}

std::string record_text(const std::string& text, const RecordScan& scan, std::size_t i)
{
    return text.substr(scan.starts[i], scan.ends[i] - scan.starts[i]);
}

std::string unread_rest(const std::string& text, std::size_t rest)
{
    std::size_t start = rest < text.size() ? rest : text.size();
    skip_space(text, start);
    if (start == text.size())
        return {};
    return text.substr(start);
}

const DimensionField* dimension_field(const std::string& name)
{
    for (const DimensionField& field : dimension_fields)
        if (name == field.name)
            return &field;
    return nullptr;
}

const char* sign_rule_words(SignRule rule)
{
    switch (rule) {
    case SignRule::above_zero: return "above 0";
    case SignRule::not_negative: return "0 or more";
    case SignRule::any: return "either sign";
    }
    return "either sign";
}

bool keeps_sign_rule(const DimensionField& field, double value)
{
    switch (field.sign) {
    case SignRule::above_zero: return value > 0;
    case SignRule::not_negative: return value >= 0;
    case SignRule::any: return true;
    }
    return true;
}

std::string sign_rule_refusal(const DimensionField& field, double value, const std::string& written)
{
    if (keeps_sign_rule(field, value)) return "";
    return std::string(field.name) + " must be " + sign_rule_words(field.sign) + ", not " + written;
}

std::string settable_names()
{
    std::string names = "slide";
    for (const DimensionField& field : dimension_fields) {
        names += ' ';
        names += field.name;
    }
    return names;
}

std::string shown_title(const char* name) { return shown_text(std::string_view(name, strnlen(name, title_length + 1))); }

std::string line_end_of(const std::string& text)
{
    const std::size_t first = text.find('\n');
    return first != std::string::npos && first > 0 && text[first - 1] == '\r' ? "\r\n" : "\n";
}

std::string with_line_ends(const std::string& lines, const std::string& line_end)
{
    if (line_end == "\n")
        return lines;
    std::string out;
    out.reserve(lines.size() + lines.size() / 8);
    for (char c : lines) {
        if (c == '\n')
            out += line_end;
        else
            out += c;
    }
    return out;
}

PlacedRecord place_record(const std::string& text, const std::string& record_lines)
{
    PlacedRecord placed;
    const std::string line_end = line_end_of(text);
    const std::string record = with_line_ends(record_lines, line_end);
    // The reading stops at the first record that cannot be read whole, so a design added after it
    // would never be offered again: it goes in front of that part instead.
    const RecordScan scan = scan_records(text, static_cast<std::size_t>(-1));
    placed.number = scan.records.size() + 1;
    const std::string unread = unread_rest(text, scan.rest);
    if (unread.empty()) {
        // A hand-edited file may end without a line end; the new title must not join its last field.
        placed.added = !text.empty() && !std::isspace(static_cast<unsigned char>(text.back())) ? line_end + record : record;
        placed.text = text + placed.added;
        return placed;
    }
    placed.at_end = false;
    const std::size_t at = text.size() - unread.size();
    placed.text = text.substr(0, at);
    if (!placed.text.empty() && placed.text.back() != '\n')
        placed.text += line_end;
    placed.text += record;
    placed.text.append(unread);
    return placed;
}
