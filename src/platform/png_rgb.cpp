// A true-colour picture as PNG bytes in memory, written fast: a report page is mostly white paper
// and thin lines, which zlib's fastest level without row filters packs at a fraction of the time
// the default level and adaptive filters take, for a somewhat larger file.
#include "platform/png_rgb.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int fastest_compression = 1;   // zlib's best speed

struct MemorySink {
    std::string* bytes;
    char message[128];   // libpng's reason, when it gives up
};

void append_to_sink(png_structp png, png_bytep data, std::size_t length)
{
    static_cast<MemorySink*>(png_get_io_ptr(png))->bytes->append(reinterpret_cast<const char*>(data), length);
}

void flush_nothing(png_structp) {}

void on_error(png_structp png, png_const_charp message)
{
    MemorySink& sink = *static_cast<MemorySink*>(png_get_error_ptr(png));
    std::snprintf(sink.message, sizeof sink.message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// One row of 0x00RRGGBB words as R, G, B bytes.
void unpack_row(const unsigned char* from, int width, png_byte* to)
{
    for (int x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + 4 * static_cast<std::size_t>(x), sizeof pixel);
        to[3 * x] = static_cast<png_byte>(pixel >> 16);
        to[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
        to[3 * x + 2] = static_cast<png_byte>(pixel);
    }
}

}  // namespace

bool encode_rgb_png(const unsigned char* pixels, int width, int height, int stride, std::string& png_bytes,
                    std::string& error)
{
    png_bytes.clear();
    MemorySink sink{&png_bytes, "the PNG could not be made"};
    std::vector<png_byte> row(3 * static_cast<std::size_t>(width > 0 ? width : 0));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory for the PNG writer";
        return false;
    }
    // libpng reports its failures by long jump; what has a destructor (the row, the bytes) was made
    // before this frame's jump point and is only used through pointers after it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = sink.message;
        png_bytes.clear();
        return false;
    }
    png_set_write_fn(png, &sink, append_to_sink, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, fastest_compression);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_byte* out = row.data();
    for (int y = 0; y < height; ++y) {
        unpack_row(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), width, out);
        png_write_row(png, out);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
