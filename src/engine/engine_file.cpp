// Reading and writing the engine file: one line a name, walked from the table engine_fields.
#include "engine/engine_file.h"
#include "platform/gcc12_restrict.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Trims both ends and gives "" for a line of blanks only, which the reader relies on to skip lines
// and to notice a missing name or value. Carriage return is among the blanks, so a file with CRLF
// line ends reads the same.
std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    // Without this return, `first` would go to substr as npos, and substr throws for a start
    // beyond the end.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A finite number that is the whole word.
bool number_word(const std::string& word, double& value)
{
    // strtod consumes nothing of "" and leaves `end` at the start, so the whole-word test below
    // would accept it as 0.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it, so an old value would refuse a good
    // number.
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    // Three refusals: "12mm" stops strtod before the word's end, "1e999" sets errno, and "inf" or
    // "nan" parse whole but are not finite.
    return end == word.c_str() + word.size() && errno == 0 && std::isfinite(value);
}

std::vector<std::string> words_of(const std::string& value)
{
    std::vector<std::string> words;
    std::istringstream in(value);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The value's numbers, exactly `fewest` to `most` of them; false for anything else.
bool numbers_of(const std::string& value, std::size_t fewest, std::size_t most, std::vector<double>& numbers)
{
    // The count is settled before any number is parsed. When a later word fails, `numbers` keeps
    // those before it, so callers use it only after true.
    const std::vector<std::string> words = words_of(value);
    if (words.size() < fewest || words.size() > most) return false;
    numbers.clear();
    for (const std::string& word : words) {
        double number = 0;
        if (!number_word(word, number)) return false;
        numbers.push_back(number);
    }
    return true;
}

// What a value of this row must be, for the message that refuses one.
std::string wanted(const EngineField& field)
{
    switch (field.kind) {
    case EngineKind::word: return std::string("one of ") + field.words;
    case EngineKind::length: return "a finite length";
    case EngineKind::positive_length: return "a length above 0";
    case EngineKind::angle: return "a finite angle in degrees";
    case EngineKind::count: return "a whole number from 1";
    case EngineKind::lateral_range: return "one or two finite lengths across the engine, from and to";
    case EngineKind::axle: return "two lengths: x from the driving axle, then a wheel diameter above 0";
    }
    return "";
}

// Walks the bar-separated list piece by piece. With "in|mm" and "mm", the piece from 0 to 2
// differs, `start` moves to 3, no further bar is found, and the piece from 3 to 5 matches. Case
// counts.
bool word_allowed(const char* words, const std::string& word)
{
    std::string all = words;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t bar = all.find('|', start);
        // The last word has no bar after it and runs to the end; `start` then becomes size + 1,
        // which ends the loop.
        if (bar == std::string::npos) bar = all.size();
        if (all.compare(start, bar - start, word) == 0 && bar - start == word.size()) return true;
        start = bar + 1;
    }
    return false;
}

// Stores `value` into `engine` by `field`'s kind; false when the value is not of that kind.
bool store(const EngineField& field, const std::string& value, EngineData& engine)
{
    std::vector<double> numbers;
    switch (field.kind) {
    case EngineKind::word: {
        const std::vector<std::string> words = words_of(value);
        if (words.size() != 1 || !word_allowed(field.words, words[0])) return false;
        engine.*field.word = words[0];
        return true;
    }
    case EngineKind::length:
    case EngineKind::angle:
        if (!numbers_of(value, 1, 1, numbers)) return false;
        engine.*field.number = numbers[0];
        return true;
    case EngineKind::positive_length:
        if (!numbers_of(value, 1, 1, numbers) || !(numbers[0] > 0)) return false;
        engine.*field.number = numbers[0];
        return true;
    case EngineKind::count: {
        // The bound of 1e6 keeps the cast to int in range, and the floor test refuses 2.5. The
        // test is on the value, not its spelling, so "1e3" is taken as 1000.
        if (!numbers_of(value, 1, 1, numbers) || numbers[0] < 1 || numbers[0] > 1e6 ||
            numbers[0] != std::floor(numbers[0]))
            return false;
        engine.*field.count = static_cast<int>(numbers[0]);
        return true;
    }
    case EngineKind::lateral_range:
        if (!numbers_of(value, 1, 2, numbers)) return false;
        // A single number is a thin part: "5" is stored as from 5 to 5.
        if (numbers.size() == 1) numbers.push_back(numbers[0]);
        // The two ends may come in either order: "8 3" is stored as from 3 to 8, so `from` never
        // exceeds `to`.
        engine.*field.range = LateralRange{std::fmin(numbers[0], numbers[1]), std::fmax(numbers[0], numbers[1])};
        return true;
    case EngineKind::axle:
        // Only the wheel diameter must be above 0; x may have either sign. Each accepted line
        // appends an axle, where the other kinds assign their one value.
        if (!numbers_of(value, 2, 2, numbers) || !(numbers[1] > 0)) return false;
        (engine.*field.axles).push_back(CoupledAxle{numbers[0], numbers[1]});
        return true;
    }
    return false;
}

// The shortest of the forms %.1g to %.17g that reads back as the same number.
std::string number_text(double value)
{
    char buffer[40];
    // Seventeen significant digits are enough to bring back any finite double, so the loop ends
    // with an exact text. 12.5 fails as "1e+01" and "12" and stops at three digits; 100 stops at
    // once as "1e+02", which number_word reads.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace

// An absent unit compares unequal to both words and so gives none.
LengthUnit length_unit(const EngineData& engine)
{
    if (engine.unit == "in") return LengthUnit::in;
    if (engine.unit == "mm") return LengthUnit::mm;
    return LengthUnit::none;
}

const char* unit_word(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::in: return "in";
    case LengthUnit::mm: return "mm";
    case LengthUnit::none: break;
    }
    return "";
}

// The pointer is into the static table, so it stays valid and the caller doesn't own it.
const EngineField* engine_field(const std::string& name)
{
    for (const EngineField& field : engine_fields)
        if (name == field.name) return &field;
    return nullptr;
}

// Each line is cut at its comment, trimmed, split at '=', looked up in the table and stored by its
// kind. The first bad line throws, so a caller gets a complete EngineData or none.
EngineData read_engine_text(const std::string& text, const std::string& file_name)
{
    EngineData engine;
    std::set<std::string> given;
    std::size_t start = 0;
    int line_number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++line_number;
        // Never returns. The code after each check depends on that: `equals` is then a real
        // position and `field` is not null.
        const auto fail = [&](const std::string& what) {
            throw EngineFileError(file_name + ", line " + std::to_string(line_number) + ": " + what, line_number);
        };
        // Tested before the comment is cut off, so a NUL inside a comment is refused too.
        if (line.find('\0') != std::string::npos) fail("a NUL byte; an engine file is text");
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trimmed(line);
        if (line.empty()) continue;
        // Splits at the first '='; a later one stays in the value, where the kind's own check
        // meets it.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) fail("'" + line + "' is not NAME = VALUE");
        const std::string name = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (name.empty()) fail("no name before '='");
        const EngineField* field = engine_field(name);
        if (field == nullptr) fail("unknown name '" + name + "'");
        // insert reports false for a name already in the set. Axles are exempt because each line
        // adds another one.
        if (field->kind != EngineKind::axle && !given.insert(name).second) fail(name + " is given twice");
        if (value.empty()) fail(name + " has no value (it takes " + wanted(*field) + ")");
        if (!store(*field, value, engine))
            fail(name + " = " + value + ": not " + wanted(*field) + " (" + field->meaning + ")");
    }
    return engine;
}

// Its strings of text and numbers meet a false warning of GCC 12 at -O3 (platform/gcc12_restrict.h).
GCC12_FALSE_RESTRICT_BEGIN
std::string format_engine(const EngineData& engine)
{
    std::string out = "# zovkcal engine file: NAME = VALUE, one a line; # begins a comment\n";
    // Absent fields write no line, so reading the text back leaves them absent as well.
    for (const EngineField& field : engine_fields) {
        const std::string name = field.name;
        switch (field.kind) {
        case EngineKind::word:
            if (engine.*field.word) out += name + " = " + *(engine.*field.word) + "\n";
            break;
        case EngineKind::length:
        case EngineKind::positive_length:
        case EngineKind::angle:
            if (engine.*field.number) out += name + " = " + number_text(*(engine.*field.number)) + "\n";
            break;
        case EngineKind::count:
            if (engine.*field.count) out += name + " = " + std::to_string(*(engine.*field.count)) + "\n";
            break;
        case EngineKind::lateral_range:
            if (const auto& range = engine.*field.range) {
                out += name + " = " + number_text(range->from);
                // A thin part is written as one number, which the reader doubles again into equal
                // ends.
                if (range->to != range->from) out += " " + number_text(range->to);
                out += "\n";
            }
            break;
        case EngineKind::axle:
            for (const CoupledAxle& axle : engine.*field.axles)
                out += name + " = " + number_text(axle.x) + " " + number_text(axle.wheel) + "\n";
            break;
        }
    }
    return out;
}
GCC12_FALSE_RESTRICT_END
