// The 640 x 480 screen in memory, its one pixel writer (with its form for a run of one row), and the
// screen as a 16-colour PNG file.
#include "platform/framebuffer.h"

#include "platform/internal.h"
#include "platform/replace_file.h"
#include "platform/signal_hold.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

Framebuffer the_screen;

constexpr int fastest_compression = 1;   // zlib's best speed

// Where libpng's output goes, and what went wrong: libpng reports through these callbacks instead
// of printing on standard error, and the reason of a failed write is the system's.
struct PngSink {
    std::FILE* file;
    int error;             // errno of the write that failed, 0 when none did
    char message[128];     // libpng's own reason
};

PngSink& sink_of(png_structp png) { return *static_cast<PngSink*>(png_get_io_ptr(png)); }

void write_to_sink(png_structp png, png_bytep data, std::size_t length)
{
    PngSink& sink = sink_of(png);
    if (std::fwrite(data, 1, length, sink.file) != length) {
        sink.error = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

void flush_sink(png_structp png)
{
    PngSink& sink = sink_of(png);
    if (std::fflush(sink.file) != 0) {
        sink.error = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

void on_png_error(png_structp png, png_const_charp message)
{
    PngSink& sink = *static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink.message, sizeof sink.message, "%s", message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

const Framebuffer& screen() { return the_screen; }

// The standard 16 colours of the EGA/VGA text and graphics modes.
const std::uint32_t palette_rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void platform::put_pixel(int x, int y, int colour)
{
    const Viewport& vp = state().viewport;
    const int sx = x + vp.left;
    const int sy = y + vp.top;
    if (vp.clip && (sx < vp.left || sx > vp.right || sy < vp.top || sy > vp.bottom))
        return;
    if (sx < 0 || sx >= Framebuffer::width || sy < 0 || sy >= Framebuffer::height)
        return;
    the_screen.pixels[static_cast<std::size_t>(sy) * Framebuffer::width + static_cast<std::size_t>(sx)] =
        static_cast<std::uint8_t>(colour & 15);
}

void platform::fill_row(int y, int x1, int x2, int colour)
{
    // The pixels put_pixel would write for x1..x2 on row y, at once: the same origin and clips.
    const Viewport& vp = state().viewport;
    const int sy = y + vp.top;
    long from = static_cast<long>(x1) + vp.left, to = static_cast<long>(x2) + vp.left;
    if (vp.clip) {
        if (sy < vp.top || sy > vp.bottom)
            return;
        from = std::max<long>(from, vp.left);
        to = std::min<long>(to, vp.right);
    }
    if (sy < 0 || sy >= Framebuffer::height)
        return;
    from = std::max<long>(from, 0);
    to = std::min<long>(to, Framebuffer::width - 1);
    if (from > to)
        return;
    auto row = the_screen.pixels.begin() + static_cast<std::ptrdiff_t>(sy) * Framebuffer::width;
    std::fill(row + from, row + to + 1, static_cast<std::uint8_t>(colour & 15));
}

namespace {

// Writes `frame` as a PNG to `file`: 0, or the errno of the write that failed, or -1 with libpng's
// own reason in `message`. The file stays open.
int write_png_to(const Framebuffer& frame, std::FILE* file, char (&message)[128])
{
    PngSink sink{file, 0, "the PNG could not be written"};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::snprintf(message, sizeof message, "out of memory for the PNG writer");
        return -1;
    }
    // libpng reports its own failures by long jump; nothing with a destructor lives in this frame
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::memcpy(message, sink.message, sizeof message);
        return sink.error != 0 ? sink.error : -1;
    }
    png_set_write_fn(png, &sink, write_to_sink, flush_sink);
    // Four bits a pixel hold the 16 colours; the screen's long runs of one colour compress well at
    // the fastest level, and unfiltered rows suit palette pixels best.
    png_set_IHDR(png, info, Framebuffer::width, Framebuffer::height, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, fastest_compression);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i].red = static_cast<png_byte>(palette_rgb[i] >> 16);
        palette[i].green = static_cast<png_byte>(palette_rgb[i] >> 8);
        palette[i].blue = static_cast<png_byte>(palette_rgb[i]);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // Two pixels a byte, the left one in the high half.
    png_byte packed[Framebuffer::width / 2];
    for (int y = 0; y < Framebuffer::height; ++y) {
        const std::uint8_t* row = &frame.pixels[static_cast<std::size_t>(y) * Framebuffer::width];
        for (int i = 0; i < Framebuffer::width / 2; ++i)
            packed[i] = static_cast<png_byte>((row[2 * i] & 15) << 4 | (row[2 * i + 1] & 15));
        png_write_row(png, packed);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

// The new file of a screenshot: "." and the screenshot's name, ".", six characters made unique.
constexpr NewFileName screenshot_new_file{".", "."};

}  // namespace

// Through a new file and a rename, so that a full disk or a kill leaves the old file or the new one
// whole, never a PNG cut short.
bool write_png(const Framebuffer& frame, const char* path, std::string& error)
{
    if (path == nullptr || *path == '\0') {
        error = "no file name";
        return false;
    }
    const std::string target = replaced_file(path);
    char message[128] = "";
    bool libpng_failed = false;
    int failure = may_replace(target);
    if (failure == 0)
        failure = replace_through_new_file(target, screenshot_new_file, [&](int fd) {
            const int own = ::dup(fd);
            std::FILE* file = own >= 0 ? ::fdopen(own, "wb") : nullptr;
            if (file == nullptr) {
                const int saved = errno;
                if (own >= 0)
                    ::close(own);
                return saved;
            }
            int result = write_png_to(frame, file, message);
            if (std::fclose(file) != 0 && result == 0)
                result = errno != 0 ? errno : EIO;
            libpng_failed = result == -1;
            return libpng_failed ? EIO : result;
        });
    if (failure == 0)
        return true;
    error = std::string(path) + ": " + (libpng_failed ? message : std::strerror(failure));
    return false;
}

int write_new_png(const Framebuffer& frame, const char* path, std::string& error)
{
    const ExitSignalsHeld held;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int refused = errno;
        if (refused != EEXIST)
            error = std::string(path) + ": " + std::strerror(refused);
        return refused;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int saved = errno;
        ::close(fd);
        ::unlink(path);
        error = std::string(path) + ": " + std::strerror(saved);
        return saved;
    }
    char message[128] = "";
    int result = write_png_to(frame, file, message);
    const bool libpng_failed = result == -1;
    if (result == 0 && std::fflush(file) != 0)
        result = errno != 0 ? errno : EIO;
    if (result == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        result = errno;
    if (std::fclose(file) != 0 && result == 0)
        result = errno != 0 ? errno : EIO;
    if (result == 0)
        return 0;
    ::unlink(path);
    error = std::string(path) + ": " + (libpng_failed ? message : std::strerror(result));
    return libpng_failed ? EIO : result;
}

bool read_png(const char* path, Framebuffer& frame, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        error = std::string(path) + ": " + image.message;
        return false;
    }
    if (image.width != Framebuffer::width || image.height != Framebuffer::height) {
        error = std::string(path) + ": " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + " pixels, not 640 x 480";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = std::string(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint32_t colour = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                                     std::uint32_t{rgb[3 * i + 2]};
        int index = -1;
        for (int c = 0; c < 16; ++c)
            if (palette_rgb[c] == colour)
                index = c;
        if (index < 0) {
            char where[80];
            std::snprintf(where, sizeof where, ": colour %06X at (%zu, %zu) is none of the 16", colour,
                          i % Framebuffer::width, i / Framebuffer::width);
            error = std::string(path) + where;
            return false;
        }
        frame.pixels[i] = static_cast<std::uint8_t>(index);
    }
    return true;
}
