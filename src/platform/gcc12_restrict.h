// GCC 12 at -O3 inlines a std::string built as "text" + string and then warns that a memcpy may
// copy over itself: a false -Wrestrict of that compiler (GCC bug 105651). The code that draws it
// is put between these two marks, which keep that one warning quiet there, under GCC 12 only.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define GCC12_FALSE_RESTRICT_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define GCC12_FALSE_RESTRICT_END _Pragma("GCC diagnostic pop")
#else
#define GCC12_FALSE_RESTRICT_BEGIN
#define GCC12_FALSE_RESTRICT_END
#endif
