// Text from outside the program (a title from the data file, a file name or a value typed on the
// command line) made safe to show: on a terminal no byte of it may move, clear or retitle the
// screen, and in a file written for people or programs no byte of it may break a line or the format.
#pragma once

#include <string>
#include <string_view>

// `text` with every control character as '?': the bytes below 32 (line feed and carriage return
// too, so a shown text stays on its line), 127, the C1 controls U+0080 to U+009F written in UTF-8
// (one '?' for the two bytes), and the bytes 128 to 159 that are no part of a UTF-8 character,
// which terminals that are not in UTF-8 take as the same controls. Every other character and byte
// is kept: text in UTF-8 reads as before, and so does text in an 8-bit encoding but for those.
std::string shown_text(std::string_view text);

// `text` with its lines kept: shown_text of each line, the line feeds between them left in place.
std::string shown_lines(std::string_view text);

// `text` as valid UTF-8, for a library that refuses anything else: every byte that does not begin
// a whole, shortest-form sequence of a character (not a surrogate, at most U+10FFFF) is replaced by
// U+FFFD, the replacement character.
std::string valid_utf8(std::string_view text);
