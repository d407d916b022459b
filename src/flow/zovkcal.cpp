// The program's entry: the command line (a normal run has none; the headless options serve tests
// and scripts, the subcommands answer without a display), the back end for the screen and keys,
// the exit actions, then the start-up order.
#include "cli/command_line.h"
#include "cli/commands.h"
#include "flow/startup.h"
#include "flow/datafile.h"
#include "platform/exit_status.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/replace_file.h"
#include "platform/shown_text.h"
#include "platform/view_window.h"
#include "platform/window/sdl_view_window.h"
#include "view/view_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    prepare_standard_streams();
    // The live view stands above the command line, and its window is the program's own.
    fill_view_command(add_live_view_command);
    install_view_window_maker(make_sdl_view_window);
    int status = 0;
    const std::optional<InteractiveOptions> options = parse_command_line(argc, argv, status);
    if (!options)
        return status;

    // The transcript is opened and the screenshot written over whatever is there: never over the
    // designs file, which would be lost before it was read.
    const std::string data_file = options->data_file.empty() ? data_file_path("zovkdat") : options->data_file;
    for (const auto& [option, path] : {std::pair{"--transcript", &options->transcript},
                                       std::pair{"--screenshot", &options->screenshot}}) {
        if (!path->empty() && same_file(*path, data_file)) {
            std::fprintf(stderr, "zovkcal: %s %s is the designs file %s; name another file\n", option,
                         shown_text(*path).c_str(), shown_text(data_file).c_str());
            return exit_code(ExitStatus::usage);
        }
    }
    std::string error;
    if (!options->transcript.empty() && !open_transcript(options->transcript.c_str(), error)) {
        std::fprintf(stderr, "zovkcal: %s\n", shown_text(error).c_str());
        return exit_code(ExitStatus::usage);
    }
    // The screenshot is written only on the way out; a place where it cannot be written is told
    // now, as for the transcript, and not after the whole run has been spent for nothing.
    if (!options->screenshot.empty()) {
        if (const int refused = may_make_or_replace(replaced_file(options->screenshot)); refused != 0) {
            std::fprintf(stderr, "zovkcal: %s: %s\n", shown_text(options->screenshot).c_str(), std::strerror(refused));
            return exit_code(ExitStatus::usage);
        }
    }
    if (!options->data_file.empty())
        use_data_file(options->data_file);
    set_exit_screenshot(options->screenshot.empty() ? nullptr : options->screenshot.c_str());
    install_host(options->headless ? make_headless_host(stdin, options->key_hold_ms) : make_window_host());
    install_exit_handlers();

    run_startup_order();
    return exit_code(ExitStatus::ok);
}
