// The live view's two runs. The window's loop waits for events until the next animation frame is
// due, handles all that came, turns the crank by the frames the clock has passed and draws once;
// when the keys have been quiet a while it makes the balance sentences, which are too slow for the
// path of a key.
#include "view/view_run.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "cli/command_error.h"
#include "platform/exit_status.h"
#include "platform/replace_file.h"
#include "platform/shown_text.h"
#include "platform/view_window.h"
#include "view/view_script.h"
#include "view/view_state.h"
#include "view/view_transcript.h"

namespace {

// The keys have gone quiet after this long without an event.
constexpr int quiet_ms = 300;

// The picture of the view at its size, kept between frames while the size stays.
class Picture {
public:
    ~Picture()
    {
        if (surface_) cairo_surface_destroy(surface_);
    }
    cairo_surface_t* draw(const ViewSession& view)
    {
        if (!surface_ || width_ != view.width() || height_ != view.height()) {
            if (surface_) cairo_surface_destroy(surface_);
            width_ = view.width();
            height_ = view.height();
            surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        }
        cairo_t* cr = cairo_create(surface_);
        texts_ = view.draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
        return surface_;
    }

    // The texts of the last picture drawn.
    const std::vector<PlacedText>& texts() const { return texts_; }

private:
    cairo_surface_t* surface_ = nullptr;
    std::vector<PlacedText> texts_;
    int width_ = 0, height_ = 0;
};

// The new file of a screenshot: "." and the screenshot's name, ".", six characters made unique, as
// the report's and the interactive program's.
constexpr NewFileName screenshot_new_file{".", "."};

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The picture as a PNG at `path`, through a new file and a rename, so that a full disk or a signal
// leaves the old file or the new one whole, never a PNG cut short. One line on standard error with
// the reason when it cannot be written.
bool write_png(Picture& picture, const ViewSession& view, const std::string& path)
{
    std::string png;
    const cairo_status_t encoded = cairo_surface_write_to_png_stream(picture.draw(view), append_to_string, &png);
    if (encoded != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "zovkcal: cannot write the screenshot %s: %s\n", shown_text(path).c_str(),
                     cairo_status_to_string(encoded));
        return false;
    }
    const std::string target = replaced_file(path);
    remove_stale_replacements(target, screenshot_new_file, std::time(nullptr));
    int error = may_replace(target);
    if (error == 0)
        error = replace_through_new_file(target, screenshot_new_file, [&](int fd) { return write_whole(fd, png); });
    if (error != 0) {
        std::fprintf(stderr, "zovkcal: cannot write the screenshot %s: %s\n", shown_text(path).c_str(),
                     std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace

int run_view_headless(const LoadedDesign& loaded, const std::string& data_file, const ViewRunOptions& options,
                      const std::string& script)
{
    std::vector<ScriptStep> steps;
    try {
        steps = parse_view_script(script);
    } catch (const std::invalid_argument& error) {
        throw CommandError(std::string("view script ") + error.what());
    }
    // A screenshot never goes over the designs file, which would be lost.
    for (const ScriptStep& step : steps)
        if (step.kind == ScriptStep::Kind::screenshot && same_file(step.file, data_file))
            throw CommandError("view script line " + std::to_string(step.number) + ": " + shown_text(step.file) +
                               " is the designs file " + shown_text(data_file) + "; name another file");
    std::FILE* transcript = nullptr;
    if (!options.transcript.empty()) {
        transcript = std::fopen(options.transcript.c_str(), "w");
        if (!transcript) throw CommandError("cannot write the transcript " + shown_text(options.transcript));
    }
    bool outputs_ok = true;
    bool transcript_ok = true;
    int transcript_error = 0;
    ViewSession view(loaded, data_file, options.slide_angle, options.width, options.height, options.valve_offset);
    if (options.engine) view.use_engine(*options.engine);
    Picture picture;
    // The picture is drawn after every step the transcript records, for the texts it shows.
    auto record = [&](const ViewSession& view, const std::string& step) {
        if (!transcript) return;
        picture.draw(view);
        if (std::fputs(view_transcript_entry(view, step, picture.texts()).c_str(), transcript) < 0 && transcript_ok) {
            transcript_error = errno;
            transcript_ok = false;
        }
    };
    record(view, "start");
    for (const ScriptStep& step : steps) {
        if (view.ended()) break;
        switch (step.kind) {
        case ScriptStep::Kind::event:
            for (const WindowEvent& event : step.events) {
                view.handle(event);
                if (view.ended()) break;
            }
            break;
        case ScriptStep::Kind::frames:
            view.advance(step.frames);
            view.settle();
            break;
        case ScriptStep::Kind::screenshot:
            if (!write_png(picture, view, step.file)) outputs_ok = false;
            break;
        }
        record(view, step.line);
    }
    // The end of the script is a quiet moment too: the picture left has the balance.
    if (view.settle()) record(view, "end");
    if (!options.screenshot.empty() && !write_png(picture, view, options.screenshot)) outputs_ok = false;
    if (transcript && std::fclose(transcript) != 0 && transcript_ok) {
        transcript_error = errno;
        transcript_ok = false;
    }
    if (!transcript_ok)
        std::fprintf(stderr, "zovkcal: cannot write the transcript %s: %s\n", shown_text(options.transcript).c_str(),
                     std::strerror(transcript_error != 0 ? transcript_error : EIO));
    if (!outputs_ok || !transcript_ok) return exit_code(ExitStatus::output_failed);
    return exit_code(ExitStatus::ok);
}

int run_view_window(const LoadedDesign& loaded, const std::string& data_file, const ViewRunOptions& options)
{
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<ViewWindow> window = make_view_window();
    std::string reason = "this program has no window back end";
    if (!window || !window->open(options.width, options.height, reason)) {
        std::fprintf(stderr, "zovkcal: the view's window cannot open: %s\n", shown_text(reason).c_str());
        return exit_code(ExitStatus::failure);
    }
    int width = options.width, height = options.height;
    window->size(width, height);
    ViewSession view(loaded, data_file, options.slide_angle, width, height, options.valve_offset);
    if (options.engine) view.use_engine(*options.engine);
    Picture picture;
    const auto frame_period = std::chrono::duration<double>(1 / view_frames_per_second);
    Clock::time_point last_frame = Clock::now(), last_event = Clock::now();
    bool dirty = true;
    while (!view.ended()) {
        if (dirty) {
            cairo_surface_t* surface = picture.draw(view);
            window->show(cairo_image_surface_get_data(surface), view.width(), view.height(),
                         cairo_image_surface_get_stride(surface));
            dirty = false;
        }
        const Clock::time_point now = Clock::now();
        int timeout = -1;
        if (!view.frame().paused)
            timeout = std::max(
                0,
                static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(last_frame + frame_period - now).count()));
        else if (!view.settled())
            timeout = std::max(
                0,
                quiet_ms -
                    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last_event).count()));
        // Every event already there is handled before the next picture is drawn.
        for (std::optional<WindowEvent> event = window->next_event(timeout); event; event = window->next_event(0)) {
            view.handle(*event);
            last_event = Clock::now();
            dirty = true;
            if (view.ended()) break;
        }
        const Clock::time_point after = Clock::now();
        if (view.frame().paused) {
            last_frame = after;
        } else if (after - last_frame >= frame_period) {
            const int frames = static_cast<int>((after - last_frame) / frame_period);
            view.advance(frames);
            last_frame += std::chrono::duration_cast<Clock::duration>(frames * frame_period);
            dirty = true;
        }
        if (after - last_event >= std::chrono::milliseconds(quiet_ms) && view.settle()) dirty = true;
    }
    return exit_code(ExitStatus::ok);
}
