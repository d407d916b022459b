// The event rows a user reads under the oval diagram of the default design, for the slide angles
// the main loop tests type.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Event rows of the default design (mid gear about 3.1), worked out apart from the program from the
// solver's geometry and the event search, in the direction the loop must turn the crank: forwards
// from mid gear up, backwards below it. At slide angle 0 the die moves at most 3.955 from the slide
// centre.
inline std::string event_row(double w)
{
    struct Row {
        double w;
        const char* columns;
    };
    static const Row rows[] = {
        {25, "    0.107    1.519     90.4    0.115    1.375     93.3    4.436"},
        {12, "    0.106    0.459     65.4    0.110    0.419     65.0    4.060"},
        {5, "    0.106    0.129     20.5    0.108    0.130     18.7    3.979"},
        {4, "    0.106    0.112     14.4    0.107    0.115     13.3    3.972"},
        {3, "    0.106    0.106      8.7    0.107    0.107      7.4    3.966"},
        {2, "    0.106    0.109     13.0    0.106    0.109     11.0    3.962"},
        {1, "    0.106    0.122     18.6    0.106    0.120     16.1    3.958"},
        {0, "    0.106    0.143     25.4    0.106    0.141     22.4    3.955"},
        {-10, "    0.105    0.629     79.1    0.101    0.695     75.8    4.048"},
    };
    for (const Row& row : rows)
        if (row.w == w) return std::string("     ") + row.columns;
    ADD_FAILURE() << "no event row for slide angle " << w;
    return {};
}
