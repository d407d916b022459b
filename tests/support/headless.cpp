// The headless test fixture: scripted keys from a temporary file, console and transcript into
// memory streams.
#include "support/headless.h"

#include "platform/graphics.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "platform/internal.h"

#include <gtest/gtest.h>

#include <sstream>

// The steps run in a fixed order: the streams exist before the platform is pointed at them, and
// graphics open last, so anything drawn or printed from then on is captured.
Headless::Headless(std::string keys, unsigned key_hold_ms, bool open_graphics)
{
    keys_ = std::tmpfile();
    // The stream keeps the addresses of these two fields and updates them on each flush or close,
    // so the fixture must stay where it was built.
    console_ = open_memstream(&console_buffer_, &console_size_);
    transcript_ = open_memstream(&transcript_buffer_, &transcript_size_);
    // A constructor has no result to return, and the test would go on with null streams, so the
    // process ends here.
    if (keys_ == nullptr || console_ == nullptr || transcript_ == nullptr) {
        ADD_FAILURE() << "the headless fixture could not make its streams";
        std::abort();
    }
    if (!keys.empty())
        std::fwrite(keys.data(), 1, keys.size(), keys_);
    // Back to the first key; C also requires a reposition between writing and reading one stream.
    std::rewind(keys_);

    reset_graphics();
    // Host and console share this one FILE and its position, so a byte taken by one is gone for
    // the other.
    install_host(make_headless_host(keys_, key_hold_ms));
    set_console_streams(keys_, console_);
    set_transcript(transcript_);
    if (open_graphics) {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        EXPECT_EQ(graphresult(), grOk);
    }
}

Headless::~Headless()
{
    // Everything is pointed away from the fixture's streams before they are closed, so the
    // platform is not left with a closed FILE.
    closegraph();
    set_transcript(nullptr);
    set_console_streams(stdin, stdout);
    install_host(make_headless_host(stdin, 1000));
    reset_graphics();
    std::fclose(keys_);
    std::fclose(console_);
    std::fclose(transcript_);
    // Freed only after fclose, which may still flush into the buffer and move it.
    std::free(console_buffer_);
    std::free(transcript_buffer_);
}

std::vector<std::string> Headless::transcript() const
{
    // Buffer and size are current only after a flush.
    std::fflush(transcript_);
    std::vector<std::string> lines;
    std::istringstream text(std::string(transcript_buffer_ ? transcript_buffer_ : "", transcript_size_));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::string Headless::console_output() const
{
    std::fflush(console_);
    return std::string(console_buffer_ ? console_buffer_ : "", console_size_);
}

const Framebuffer& Headless::frame() const { return screen(); }

int Headless::pixel(int x, int y) const
{
    if (x < 0 || x >= Framebuffer::width || y < 0 || y >= Framebuffer::height)
        return -1;
    return screen().at(x, y);
}

bool Headless::keys_left() const
{
    // Keys may already have moved from the file into the pending queue, so the file alone could
    // look empty too early.
    if (!platform::pending_keys().empty())
        return true;
    // Peeks one byte and puts it back, so asking does not use up a key.
    const int c = std::getc(keys_);
    if (c == EOF)
        return false;
    std::ungetc(c, keys_);
    return true;
}
