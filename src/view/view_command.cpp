// zovkcal view [design options] [--angle A] [--size WxH] [--headless [--screenshot FILE.png]
// [--transcript FILE]]: the design of the options in a resizable window, or headless with the
// script on standard input.
#include "view/view_command.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/command_error.h"
#include "cli/design_source.h"
#include "analysis/clearance.h"
#include "cli/engine_source.h"
#include "platform/replace_file.h"
#include "platform/shown_text.h"
#include "view/view_run.h"
#include "view/view_script.h"

namespace {

// Registers the view subcommand and, when it is chosen, turns its options into a running view. The
// parser fills one ViewCommandOptions; run_view then checks it, loads the design and the engine,
// completes the nested ViewRunOptions and hands over to the window or the headless run. Options
// refused by these checks raise CommandError before either run starts.
struct ViewCommandOptions {
    DesignOptions design;
    std::string engine;  // the engine file; empty: none
    std::optional<double> valve_offset;
    bool headless = false;
    std::string size;
    double angle = 0;
    // Tells a typed angle of 0 from the default 0, which matters when a design text brings its own
    // angle.
    bool angle_given = false;
    ViewRunOptions run;
};

void read_size(const std::string& text, ViewRunOptions& run)
{
    int w = 0, h = 0;
    char end = 0;
    // The trailing %c catches anything after the height: "800x600" converts two items and passes,
    // "800x600px" converts three and "800" one, so both are refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 200 || h < 150 || w > largest_window_side ||
        h > largest_window_side)
        throw CommandError("--size needs WxH, from 200x150 to 8192x8192, not '" + text + "'");
    run.width = w;
    run.height = h;
}

std::string standard_input()
{
    std::string text;
    char buffer[4096];
    // Appending by count keeps zero bytes and a short last block.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        text.append(buffer, n);
    return text;
}

int run_view(ViewCommandOptions& options)
{
    if (!options.size.empty()) read_size(options.size, options.run);
    // The finite test is needed because a NaN compares false with 89 and would pass the range
    // test.
    if (!std::isfinite(options.angle) || std::fabs(options.angle) > 89)
        throw CommandError("--angle must be a slide angle from -89 to 89 degrees");
    if (!options.headless && (!options.run.screenshot.empty() || !options.run.transcript.empty()))
        throw CommandError("--screenshot and --transcript go with --headless");
    const LoadedDesign loaded = load_design(options.design);
    // A design text carries the slide angle it was shared at: the view starts there unless told.
    options.run.slide_angle = loaded.from_text && !options.angle_given ? loaded.text_slide_angle : options.angle;
    options.run.engine = load_engine(options.engine);
    // The engine has to be loaded first, since the valve offset is worked out from the design, the
    // offset asked for and the engine together.
    options.run.valve_offset = design_as_built(loaded.record, options.valve_offset, options.run.engine).valve_offset();
    // An empty text from engine_layout_fault means there is no fault.
    if (options.run.engine && !engine_layout_fault(*options.run.engine).empty())
        throw CommandError(shown_text(options.engine) + ": " + engine_layout_fault(*options.run.engine));
    const std::string data_file = data_file_named(options.design);
    // Checked before the run so that neither output is written over the designs file, even when it
    // is named by another path.
    for (const std::string* path : {&options.run.screenshot, &options.run.transcript})
        if (!path->empty() && same_file(*path, data_file))
            throw CommandError(shown_text(*path) + " is the designs file " + shown_text(data_file) +
                               "; name another file");
    // Standard input is read to its end only here, so the window never waits for it.
    if (options.headless) return run_view_headless(loaded, data_file, options.run, standard_input());
    return run_view_window(loaded, data_file, options.run);
}

}  // namespace

Command add_live_view_command(CLI::App& app)
{
    // The parser keeps references to these fields and uses them after this function has returned,
    // so the options live on the heap, shared with the callbacks.
    auto options = std::make_shared<ViewCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "view",
        "The gear live in a resizable window: the moving gear, the oval diagram and valve travel of the "
        "slide angle, the event row, the dimensions and the angle checks; every key changes the design "
        "or the slide angle and the figures follow (F1 lists the keys)");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    add_valve_offset_option(*command, options->valve_offset);
    // The each callback runs only when --angle is given, which is how angle_given gets set.
    command
        ->add_option("--angle", options->angle,
                     "the slide angle to start at, degrees (default 0, or the slide angle of --design-text)")
        ->each([options](const std::string&) { options->angle_given = true; });
    command->add_option("--size", options->size, "WxH: the window's size in pixels (default 1280x800)");
    command->add_flag("--headless", options->headless,
                      "no window: the events are a script on standard input, one a line (see the manual page)");
    command->add_option("--screenshot", options->run.screenshot, "with --headless: the picture at the end, as a PNG");
    command->add_option("--transcript", options->run.transcript,
                        "with --headless: what the view shows after every line of the script");
    // The returned action holds its own share of the options, keeping them alive until it runs.
    return {command, [options] { return run_view(*options); }};
}
