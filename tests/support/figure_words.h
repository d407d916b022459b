// Checks of a program's answers as text, shared by the tests that run hostile designs through every
// subcommand and drawing: a command line joined for a failure's message, and a `nan` or `inf`
// standing where a figure should be.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

// The arguments with a blank after each, for a test's message.
inline std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += a + " ";
    return text;
}

// "nan" or "inf" as a word of its own (no letter either side, as in "-nan" or "inf)"), in any case,
// never a part of "information" or "finite"; the words around it in `found`.
inline bool shows_not_a_figure(const std::string& text, std::string& found)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto letter = [&](std::size_t at) { return std::isalpha(static_cast<unsigned char>(lower[at])) != 0; };
    for (const char* word : {"nan", "inf"})
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1))
            if ((at == 0 || !letter(at - 1)) && (at + 3 >= lower.size() || !letter(at + 3))) {
                found = text.substr(at > 30 ? at - 30 : 0, 60);
                return true;
            }
    return false;
}
