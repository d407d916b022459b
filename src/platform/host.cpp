// The back end in use, and the headless back end: the graphics screen lives only in memory, the keys
// are the bytes of a stream (standard input in a headless run), and time passes only in delay, so a
// script behaves the same on every run, like a person typing at a fixed pace.
#include "platform/host.h"

#include "platform/graphics.h"
#include "platform/harness.h"
#include "platform/process.h"

namespace {

Host* current = nullptr;

class HeadlessHost final : public Host {
public:
    HeadlessHost(std::FILE* keys, unsigned key_hold_ms) : keys_(keys), hold_(key_hold_ms) {}

    int open_graphics(std::string&) override { return grOk; }
    void close_graphics() override {}
    void present() override {}

    // A line feed of the script is RETURN; the byte after a 0 is a scan code and passes unchanged.
    int read_key() override
    {
        const int c = read_stream_byte(keys_);
        delayed_ = 0;
        if (c == EOF) {
            after_zero_ = false;
            return -1;
        }
        const bool scan_code = after_zero_;
        after_zero_ = !scan_code && c == 0;
        if (!scan_code && c == '\n')
            return 13;
        return c;
    }

    // A key counts as waiting only once the program has held still in delay for the hold time
    // since it last took one. A script that has run dry by then ends the run.
    bool key_waiting() override
    {
        if (delayed_ < hold_)
            return false;
        const int c = read_stream_byte(keys_);
        if (c == EOF)
            input_ended_while_waiting();
        std::ungetc(c, keys_);
        return true;
    }

    void delay(unsigned milliseconds) override { delayed_ += milliseconds; }
    void line_input_taken() override
    {
        delayed_ = 0;
        after_zero_ = false;
    }
    void shutdown() override {}

private:
    std::FILE* keys_;
    unsigned long long hold_;
    unsigned long long delayed_ = 0;   // virtual milliseconds spent in delay since the last key
    bool after_zero_ = false;          // the last byte was the 0 of an extended key
};

}  // namespace

void install_host(std::unique_ptr<Host> host)
{
    // The host is kept past the end of main, for the exit actions; it is replaced, never freed
    // while in use by them.
    delete current;
    current = host.release();
}

Host& host()
{
    if (current == nullptr)
        current = make_headless_host(stdin, 1000).release();
    return *current;
}

std::unique_ptr<Host> make_headless_host(std::FILE* keys, unsigned key_hold_ms)
{
    return std::make_unique<HeadlessHost>(keys, key_hold_ms);
}
