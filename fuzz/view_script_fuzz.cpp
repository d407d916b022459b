// Fuzz target for the live view's scripts, in process: the bytes are a headless run's script, read
// by the view's own parser and played into a view session of one of a few designs (the built-in
// one, the example designs, and designs of absurd dimensions, as a data file can carry them). Keys,
// typed text, the mouse, the wheel, frames of the moving gear and window sizes all reach the view
// as they would from a window.
// A script that is not one must be refused by std::invalid_argument alone; after every step the
// picture is drawn, and every text it places must stand at a finite position and hold nothing that
// a terminal takes as a control, as must the transcript's lines. The view's saves and reports go
// into a scratch folder of its own; nothing is written elsewhere (typed text never names a folder).
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/design_source.h"
#include "locodata/locodata.h"
#include "support/control_bytes.h"
#include "view/view_script.h"
#include "view/view_state.h"
#include "view/view_transcript.h"

namespace {

std::string current_script;

void check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "view_script_fuzz: %s; the script, %zu bytes:\n", what, current_script.size());
    std::fwrite(current_script.data(), 1, current_script.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

[[noreturn]] void uncaught()
{
    check(false, "an exception that the view does not catch");
    std::abort();
}

// The scratch folder, made once and entered, where `s` appends and a report is written. It is
// emptied before every run and removed when the fuzzer ends.
struct Scratch {
    std::string dir;
    Scratch()
    {
        const char* base = std::getenv("ZOVK_FUZZ_DIR");
        if (base == nullptr)
            base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        dir = std::string(base) + "/zovk-view-fuzz-XXXXXX";
        check(mkdtemp(dir.data()) != nullptr, "cannot make the scratch folder");
        check(chdir(dir.c_str()) == 0, "cannot enter the scratch folder");
    }
    ~Scratch()
    {
        if (chdir("/") == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
    void empty() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
};

Scratch& scratch()
{
    static Scratch place;
    return place;
}

// The designs a script is played on: the first byte of the input chooses.
LoadedDesign design_numbered(unsigned char choice)
{
    LoadedDesign loaded;
    fill_defaults(loaded.record);
    switch (choice % 8) {
    case 0: break;
    case 1: loaded.record.fg = 1e308; loaded.record.rs = 1e200; break;
    case 2: loaded.record.cb = 1e-308; break;
    case 3: loaded.record.ab = 1e308; loaded.record.cb = 1e308; break;
    case 4: loaded.record.slide = 1; loaded.record.rs = 0; break;
    case 5: loaded.record.pn = -1e200; break;
    case 6: loaded.record.dg = 0; loaded.record.lap = 0; break;
    default: loaded.record.gh = 1e-310; break;
    }
    return loaded;
}

// What a run may cost: a window no larger than this many pixels, and no more frames in all (the
// parser takes up to 8192 x 8192 and 100,000 frames a line, which are a matter of patience only).
constexpr long long most_pixels = 1600LL * 1200;
constexpr int most_frames = 3000;
constexpr std::size_t most_steps = 200;

// Draws the view and checks what it placed.
void draw_and_check(const ViewSession& view, const std::string& line)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.width(), view.height());
    cairo_t* cr = cairo_create(surface);
    const std::vector<PlacedText> texts = view.draw(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    for (const PlacedText& text : texts) {
        check(std::isfinite(text.x) && std::isfinite(text.y), "a text placed at a position that is no number");
        check(control_at(text.text) == std::string::npos, "a control byte in a text of the picture");
    }
    check(control_at(view_transcript_entry(view, line, texts)) == std::string::npos,
          "a control byte in the transcript");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Scratch& place = scratch();
    place.empty();
    std::set_terminate(uncaught);
    current_script.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<ScriptStep> steps;
    try {
        steps = parse_view_script(current_script);
    } catch (const std::invalid_argument& refused) {
        check(std::strncmp(refused.what(), "line ", 5) == 0, "a refusal that names no line");
        return 0;
    }
    const LoadedDesign loaded = design_numbered(data[0]);
    ViewSession view(loaded, place.dir + "/zovkdat", 0, 800, 600);
    draw_and_check(view, "start");
    int frames = 0;
    std::size_t done = 0;
    for (const ScriptStep& step : steps) {
        if (view.ended() || ++done > most_steps)
            break;
        switch (step.kind) {
        case ScriptStep::Kind::event:
            for (const WindowEvent& event : step.events) {
                if (event.kind == WindowEvent::Kind::resize &&
                    static_cast<long long>(event.width) * event.height > most_pixels)
                    continue;
                // Typed text never names a folder: a report or a save stays in the scratch folder.
                if (event.kind == WindowEvent::Kind::character && event.character == '/')
                    continue;
                view.handle(event);
                if (view.ended())
                    break;
            }
            break;
        case ScriptStep::Kind::frames:
            frames += step.frames;
            if (frames > most_frames)
                return 0;
            view.advance(step.frames);
            view.settle();
            break;
        case ScriptStep::Kind::screenshot:
            break;   // the picture is drawn after every step anyway
        }
        draw_and_check(view, step.line);
    }
    view.settle();
    draw_and_check(view, "end");
    return 0;
}
