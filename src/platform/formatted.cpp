// printf formatting into a text of the length it needs, with no negative zero: a figure that prints
// as a minus and only zeros ("-0.000", from -0.0004 at three decimals or from -0.0 itself) is
// printed as the zero it reads as, in the same width.
#include "platform/formatted.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// One conversion, its `*` widths and precisions already taken from the arguments.
template <typename Value>
std::string piece(const char* directive, int stars, const int* star, Value value)
{
    char small[128];
    auto print = [&](char* to, std::size_t size) {
        // snprintf needs its arguments spelled out in the call, so the number of stars picks the
        // form; width, precision and value go in printf's own order.
        switch (stars) {
        case 0: return std::snprintf(to, size, directive, value);
        case 1: return std::snprintf(to, size, directive, star[0], value);
        default: return std::snprintf(to, size, directive, star[0], star[1], value);
        }
    };
    const int length = print(small, sizeof small);
    // A conversion that snprintf refuses adds nothing to the line.
    if (length < 0)
        return {};
    // The returned length leaves out the terminator, so 127 characters still fit the 128 bytes and
    // 128 take the second pass.
    if (static_cast<std::size_t>(length) < sizeof small)
        return std::string(small, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length), '\0');
    // The size is one more than the text's, because snprintf also writes a terminator, which lands
    // on the string's own.
    print(text.data(), text.size() + 1);
    return text;
}

// True when the text of a floating conversion has no digit but 0 before its exponent: the zero
// that a negative value too small for the precision, or -0.0, prints as with its minus.
bool reads_as_zero(const std::string& text, bool hexadecimal)
{
    const std::size_t start = hexadecimal ? text.find_first_of("xX") + 1 : 0;
    // In hexadecimal the letters a to f count as digits, so e ends the scan only for the decimal
    // forms and p only for the hexadecimal ones.
    for (std::size_t k = start; k < text.size(); ++k) {
        const char c = text[k];
        if (hexadecimal ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E'))
            break;
        if (c >= '1' && c <= '9')
            return false;
        if (hexadecimal && std::isxdigit(static_cast<unsigned char>(c)) && c != '0')
            return false;
    }
    return true;
}

template <typename Floating>
std::string floating_piece(const char* directive, int stars, const int* star, Floating value, bool hexadecimal)
{
    std::string text = piece(directive, stars, star, value);
    // The finite test must stay: "-inf" has no digit 1 to 9 either and would turn into a zero.
    // Printing again from zero, rather than cutting the minus out, lets printf redo the padding
    // and the sign flags: "%8.3f" of -0.0004 goes from two spaces and "-0.000" to three spaces and
    // "0.000".
    if (std::isfinite(value) && std::signbit(value) && reads_as_zero(text, hexadecimal))
        text = piece(directive, stars, star, Floating{0});
    return text;
}

}  // namespace

// Walks the format once, copying plain text and rebuilding each conversion as a small format of
// its own for piece or floating_piece. Arguments must be taken from the list in exactly the order
// and types the format names, since a wrong type would upset those after it.
std::string vformatted(const char* format, va_list args)
{
    std::string out;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            // Without a further percent sign the rest of the format is copied and p lands on its
            // terminator, which ends the loop.
            const char* next = std::strchr(p, '%');
            const std::size_t plain = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, plain);
            p += plain;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion, each `*` taken from the arguments.
        std::string directive(1, *p++);
        // Two places are enough: number_or_star runs once for the width and once for the
        // precision, and takes at most one star each time.
        int star[2] = {0, 0};
        int stars = 0;
        // The test of *p comes first because strchr also finds the terminator, and the loop would
        // then run past the end of the format.
        while (*p && std::strchr("-+ #0'", *p))
            directive += *p++;
        auto number_or_star = [&] {
            if (*p == '*') {
                // The star stays in the directive and its value is kept for snprintf, so a
                // negative width or precision keeps printf's meaning.
                star[stars++] = va_arg(args, int);
                directive += *p++;
            }
            while (std::isdigit(static_cast<unsigned char>(*p)))
                directive += *p++;
        };
        number_or_star();
        if (*p == '.') {
            directive += *p++;
            number_or_star();
        }
        std::string length;
        while (*p && std::strchr("hlLjzt", *p))
            length += *p++;
        directive += length;
        const char conversion = *p;
        if (conversion == '\0') {
            std::fputs("formatted: a format ends inside a conversion\n", stderr);
            std::abort();
        }
        directive += *p++;
        const char* s = directive.c_str();
        switch (conversion) {
        case 'd':
        case 'i':
            // The lengths h and hh fall to the last branch, since such arguments are promoted to
            // int in the call; the directive still carries the length, so snprintf narrows the
            // value.
            if (length == "l") out += piece(s, stars, star, va_arg(args, long));
            else if (length == "ll") out += piece(s, stars, star, va_arg(args, long long));
            else if (length == "z") out += piece(s, stars, star, va_arg(args, std::make_signed_t<std::size_t>));
            else if (length == "j") out += piece(s, stars, star, va_arg(args, std::intmax_t));
            else if (length == "t") out += piece(s, stars, star, va_arg(args, std::ptrdiff_t));
            else out += piece(s, stars, star, va_arg(args, int));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (length == "l") out += piece(s, stars, star, va_arg(args, unsigned long));
            else if (length == "ll") out += piece(s, stars, star, va_arg(args, unsigned long long));
            else if (length == "z") out += piece(s, stars, star, va_arg(args, std::size_t));
            else if (length == "j") out += piece(s, stars, star, va_arg(args, std::uintmax_t));
            else if (length == "t") out += piece(s, stars, star, va_arg(args, std::make_unsigned_t<std::ptrdiff_t>));
            else out += piece(s, stars, star, va_arg(args, unsigned));
            break;
        case 'c': out += piece(s, stars, star, va_arg(args, int)); break;
        case 's': out += piece(s, stars, star, va_arg(args, const char*)); break;
        case 'p': out += piece(s, stars, star, va_arg(args, void*)); break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            const bool hexadecimal = conversion == 'a' || conversion == 'A';
            if (length == "L") out += floating_piece(s, stars, star, va_arg(args, long double), hexadecimal);
            else out += floating_piece(s, stars, star, va_arg(args, double), hexadecimal);
            break;
        }
        default:
            std::fprintf(stderr, "formatted: the conversion %%%c is not one it formats\n", conversion);
            // The type of an unknown conversion's argument is unknown too, so neither it nor the
            // ones after it could be read.
            std::abort();
        }
    }
    return out;
}

std::string formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatted(format, args);
    va_end(args);
    return text;
}

std::string formatted_as_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up its argument list, so the writing call needs a copy made
    // beforehand.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string fixed_decimals(double value, int decimals)
{
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // std::to_chars converts a finite value as printf does in the C locale with the same
    // precision; any other value, or a figure too long for the buffer, takes printf's way.
    if (std::isfinite(value) && decimals >= 0) {
        // The largest double has 309 digits before the point, so with a sign and a point 89
        // decimals still fit; beyond that to_chars reports an error and printf's way is taken.
        char text[400];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        if (error == std::errc{}) {
            const bool negative_zero =
                text[0] == '-' && std::find_if(text, end, [](char c) { return c >= '1' && c <= '9'; }) == end;
            // With no width to keep, dropping the first character is enough: "-0.000" becomes
            // "0.000". to_chars writes no terminator, hence the strings built from two pointers.
            return negative_zero ? std::string(text + 1, end) : std::string(text, end);
        }
    }
#endif
    // A negative decimals counts as an omitted precision here, which gives six places.
    return formatted("%.*f", decimals, value);
}

double shown_rounded(double value, int decimals)
{
    // "inf" and "nan" hold no digit 1 to 9 and would otherwise come back as 0.
    if (!std::isfinite(value)) return value;
    // The printed digits decide, so the rounding is exactly printf's own.
    const std::string text = formatted_as_printf("%.*f", decimals, value);
    // At one decimal -0.04 prints "-0.0" and gives +0, while -0.06 prints "-0.1" and comes back as
    // -0.06, not rounded.
    return std::strpbrk(text.c_str(), "123456789") == nullptr ? 0.0 : value;
}

std::string figure(double value, int width, int decimals)
{
    if (!std::isfinite(value)) return formatted("%*s", width, "---");
    return formatted("%*.*f", width, decimals, value);
}

std::string grouped(long long count)
{
    // The sign is kept apart from the digits so that it never counts in the grouping: -123456
    // gives "-123,456", with no comma after the minus.
    const std::string digits = std::to_string(count < 0 ? -count : count);
    std::string out = count < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567
        // before the 2 (six left) and the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
