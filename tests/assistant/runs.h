// Running the program's subcommands for the design assistant's tests: without a display, each in a
// work directory of its own, with figures passed on exactly as the program printed them.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gcc12_restrict.h"
#include "support/program.h"

inline const std::string analysis_designs = std::string(ZOVK_TEST_DATA) + "/analysis_designs";

inline ProgramRun zovkcal(const std::vector<std::string>& args, const std::string& name)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    return run_command(args, "", fresh_workdir(name));
}

inline nlohmann::json json_of(const ProgramRun& run) { return nlohmann::json::parse(run.out); }

// A double as the command line takes it back unchanged.
inline std::string exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The list joined as "," + number draws GCC 12's false -Wrestrict.
GCC12_FALSE_RESTRICT_BEGIN
inline std::string exact_list(const std::vector<double>& values)
{
    std::string list;
    for (double v : values)
        list += (list.empty() ? "" : ",") + exact(v);
    return list;
}
GCC12_FALSE_RESTRICT_END

inline std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
