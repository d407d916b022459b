// The always-on check: a message on standard error, then abort().
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>

void check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "zovkcal: internal error: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
