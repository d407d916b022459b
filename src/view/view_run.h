// Running the live view: in a window of the desktop, the crank turned in real time; or headless,
// the window in memory, its events from a script on standard input (view_script.h) and its time
// advanced only by the script's frames, so that a run repeats exactly. Both draw every picture the
// same way, so a headless screenshot is the window's picture of the same events.
#pragma once

#include <optional>
#include <string>

#include "cli/design_source.h"
#include "engine/engine_file.h"

struct ViewRunOptions {
    int width = 1280, height = 800;
    double slide_angle = 0;
    std::string screenshot;  // headless: the picture at the end; empty: none
    std::string transcript;  // headless: the transcript; empty: none
    std::optional<EngineData> engine;  // the engine file given; none: the gear alone
    double valve_offset = 0;  // the valve's as-built offset, design units, + towards the crank
};

// The exit status: 0, 1 when the window cannot open, 4 when the screenshot or the transcript could
// not be written. A script that is not one throws CommandError before anything is done.
int run_view_headless(const LoadedDesign& loaded, const std::string& data_file, const ViewRunOptions& options,
                      const std::string& script);
int run_view_window(const LoadedDesign& loaded, const std::string& data_file, const ViewRunOptions& options);
