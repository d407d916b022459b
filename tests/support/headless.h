// The fixture of every test that draws or reads keys: the in-memory screen with a fresh graphics
// state, scripted key bytes (which also feed the console's line input), and the console output and
// the transcript of texts drawn, captured in memory. One per test; the destructor puts everything
// back as in a fresh process.
#pragma once

#include "platform/framebuffer.h"

#include <cstdio>
#include <string>
#include <vector>

struct Headless {
    explicit Headless(std::string keys = {}, unsigned key_hold_ms = 1000, bool open_graphics = true);
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    std::vector<std::string> transcript() const;   // "X Y C TEXT" lines of the texts drawn so far
    std::string console_output() const;            // what the console functions wrote
    const Framebuffer& frame() const;
    int pixel(int x, int y) const;                 // colour at screen (x, y)
    bool keys_left() const;                        // scripted keys not yet taken

private:
    std::FILE* keys_ = nullptr;
    std::FILE* console_ = nullptr;
    std::FILE* transcript_ = nullptr;
    char* console_buffer_ = nullptr;
    std::size_t console_size_ = 0;
    char* transcript_buffer_ = nullptr;
    std::size_t transcript_size_ = 0;
};
