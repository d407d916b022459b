// printf formatting into a text of the length it needs.
#include "platform/formatted.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

std::string formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

double shown_rounded(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    // The printed digits decide, so the rounding is exactly printf's own.
    const std::string text = formatted("%.*f", decimals, value);
    return std::strpbrk(text.c_str(), "123456789") == nullptr ? 0.0 : value;
}

std::string figure(double value, int width, int decimals)
{
    if (!std::isfinite(value)) return formatted("%*s", width, "---");
    return formatted("%*.*f", width, decimals, value);
}
