// The stored form of a design in the data file: the title as one word, the slide kind and each
// dimension with six decimals, one field per line; and the reading of a file's text back into records,
// field by field, where any white space separates fields and line breaks carry no meaning.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "locodata/locodata.h"

// Longest title a record holds (the name field keeps room for the terminator).
constexpr std::size_t title_length = sizeof(locodata::name) - 1;

// The title as a record stores it, as one word: blanks in it are written as underscores (the
// default title "Lynton & Barnstaple" has two), and an empty title as a single underscore.
std::string stored_title(const locodata& record);
// One record in the writing form: the stored title, slide kind, then the dimensions, each on its own
// line.
std::string format_record(const locodata& record);

// Reads one whole record from `text` at `pos`, as one formatted scan of the title word, an integer
// and a real for each dimension would: leading white space is skipped before every field, a number ends at the
// first character that cannot continue it. A dimension must be a finite number. A title word
// longer than the name field is cut to its first 19 characters; a slide kind beyond 16 bits is held
// at the nearest 16-bit value.
// True when every field converted: then `out` holds the record and `pos` is just past its
// last field. False otherwise, with `out` and `pos` unchanged.
bool scan_record(const std::string& text, std::size_t& pos, locodata& out);

// The records at the start of a data file's text, at most `most` of them, in file order.
struct RecordScan {
    std::vector<locodata> records;
    // Where the title of each record begins in the text, and where its last field ends.
    std::vector<std::size_t> starts, ends;
    // Where the part of the text begins that was not read into `records`: the records after the
    // last one taken, or the first record that cannot be read whole and everything after it.
    std::size_t rest = 0;
};
RecordScan scan_records(const std::string& text, std::size_t most);

// The text of record `i` of `scan` as `text` holds it, from its title to the end of its last field.
std::string record_text(const std::string& text, const RecordScan& scan, std::size_t i);

// The unread part of a file's text as it is to be carried into a rewritten file: from `rest` on,
// without the white space that ended the last record read; empty when nothing but white space is
// left.
std::string unread_rest(const std::string& text, std::size_t rest);

// A title as it may be shown on the console or drawn: shown_text of its bytes, every control
// character as '?', so that a title from a file cannot move, clear or retitle the terminal. The
// record itself keeps its bytes.
std::string shown_title(const char* name);

// What a dimension's sign may be. The lengths of links and of the port are above 0; a height, an
// offset or a radius about a point may lie either way, and its table line says which way is which.
enum class SignRule {
    above_zero,    // a length: above 0
    not_negative,  // 0 or more
    any,           // either sign, as its line says
};

// The dimensions of a record, in the order of the data file: the one list that saving, loading,
// the --set names, the report's "what it is" column, the assistant's dimensions and the sign rules
// of --set, the page and the live view all walk. A new dimension is a member of locodata and one
// line here. The README's table of sign rules is this table's (a test reads both).
struct DimensionField {
    const char* name;          // the two-letter link name of the sketch
    double locodata::*member;
    const char* meaning;       // what it is, in the sketch's letters
    SignRule sign;
    const char* sign_meaning;  // what its sign means, or for a length that it is one
};
inline constexpr DimensionField dimension_fields[] = {
    {"ab", &locodata::ab, "crank radius, a to b", SignRule::above_zero, "a length"},
    {"cb", &locodata::cb, "connecting rod, c to b", SignRule::above_zero, "a length"},
    {"fg", &locodata::fg, "anchor link, f to g", SignRule::above_zero, "a length"},
    {"af", &locodata::af, "anchor radius about a", SignRule::any,
     "+ f on the crank pin's side of a, - on the far side, 0 f at a"},
    {"lap", &locodata::lap, "lap of the valve", SignRule::not_negative,
     "0 a valve line and line at mid travel; below 0 the port would stand open there"},
    {"pw", &locodata::pw, "port width", SignRule::above_zero, "a length"},
    {"aq", &locodata::aq, "valve spindle line height", SignRule::any,
     "+ above the line of stroke, - below"},
    {"pn", &locodata::pn, "valve rod, n to p", SignRule::above_zero, "a length"},
    {"at", &locodata::at, "slide centre height", SignRule::any, "+ above the line of stroke, - below"},
    {"dg", &locodata::dg, "link, d to g", SignRule::above_zero, "a length"},
    {"gh", &locodata::gh, "vibrating lever, g to h", SignRule::above_zero, "a length"},
    {"mh", &locodata::mh, "lever beyond h, h to m", SignRule::any,
     "+ m beyond h, away from g; - m back from h towards g"},
    {"mn", &locodata::mn, "offset of n from m", SignRule::any,
     "+ n on the cylinder side of the lever (seen from g to h), - on the crank side, 0 n at m"},
    {"rs", &locodata::rs, "radius of the slide arc", SignRule::above_zero, "a length (of a curved slide)"},
    {"cd", &locodata::cd, "crosshead to d along the rod", SignRule::not_negative,
     "0 d at the crosshead; from there along the rod towards the crank pin"},
};

// The words of a sign rule: "above 0", "0 or more", "either sign".
const char* sign_rule_words(SignRule rule);
// Whether `value` keeps the sign rule of `field`.
bool keeps_sign_rule(const DimensionField& field, double value);
// The refusal of a value against its field's rule, "pw must be above 0, not -1" (the value as the
// user wrote it); empty when the value keeps the rule.
std::string sign_rule_refusal(const DimensionField& field, double value, const std::string& written);

// How the data file writes each dimension: six decimals, one a line.
inline constexpr const char* dimension_file_form = "%f\n";

// The field of that name, or nullptr.
const DimensionField* dimension_field(const std::string& name);
// "slide ab cb fg af lap pw aq pn at dg gh mh mn rs cd": every name --set takes.
std::string settable_names();

// The line end a data file's text uses: "\r\n" when its first line ends so (a file written on
// Windows), else "\n" (also for a text with no line end yet).
std::string line_end_of(const std::string& text);
// `lines` (line ends "\n", as format_record writes them) with `line_end` in their place.
std::string with_line_ends(const std::string& lines, const std::string& line_end);

// A record placed into a data file's text as a save places it, so that the next reading offers
// it: at the end of a text that reads whole (after a line end, should the text end without white
// space), or, where reading stops at a record that cannot be read whole, in front of that part,
// which follows it unchanged. `record` is in the writing form, and goes in with the text's own
// line ends (line_end_of), so a file kept with CRLF line ends stays so.
struct PlacedRecord {
    std::string text;          // the whole new text
    bool at_end = true;        // the old text is its beginning: `added` appended to it gives `text`
    std::string added;         // when at_end: the bytes appended
    std::size_t number = 0;    // the record's number in the list next time
};
PlacedRecord place_record(const std::string& text, const std::string& record);

// The text of a data file with only the records `kept` of `scan` (indices in file order, rising)
// left in it, for a rewrite after deletions: whatever stands before the first record, each kept
// record exactly as the file holds it with the white space that follows it, then the unread part
// unchanged. Where two records that did not follow each other come to touch with no white space
// between them, a line end is put in, so every kept record reads back as it was.
std::string text_keeping(const std::string& text, const RecordScan& scan,
                         const std::vector<std::size_t>& kept);
