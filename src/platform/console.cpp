// The text console of the preface and the text-mode dialogues: colours and clear-screen as ANSI
// codes when the output is a terminal (plain text otherwise), formatted output, and line input. In
// line input a carriage return ends the line like a line feed does.
#include "platform/console.h"

#include "platform/formatted.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "platform/internal.h"
#include "platform/process.h"

#include <unistd.h>

#include <csignal>
#include <cstdarg>

namespace {

std::FILE* in_stream = nullptr;
std::FILE* out_stream = nullptr;
bool colours_changed = false;
// The terminal whose colours a fatal signal puts back, -1 for none (the rescue only calls write).
volatile std::sig_atomic_t coloured_fd = -1;

void rescue_colours()
{
    const int fd = coloured_fd;
    if (fd >= 0)
        (void)::write(fd, "\033[0m", 4);
}

std::FILE* in() { return in_stream ? in_stream : stdin; }
std::FILE* out() { return out_stream ? out_stream : stdout; }

bool out_is_terminal() { return ::isatty(::fileno(out())) == 1; }

// ANSI colour numbers of the 16 console colours (the console numbers run blue-green-cyan-red, the
// ANSI ones red-green-yellow-blue).
int ansi_colour(int colour)
{
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[colour & 7];
}

void note_colours_changed()
{
    colours_changed = true;
    coloured_fd = ::fileno(out());
    set_colour_rescue(rescue_colours);
}

}  // namespace

void set_console_streams(std::FILE* in_file, std::FILE* out_file)
{
    in_stream = in_file;
    out_stream = out_file;
}

std::FILE* console_in() { return in(); }
std::FILE* console_out() { return out(); }

void platform::reset_console()
{
    colours_changed = false;
    coloured_fd = -1;
}

void platform::console_restore()
{
    if (colours_changed && out_is_terminal()) {
        std::fputs("\033[0m", out());
        std::fflush(out());
    }
    colours_changed = false;
    coloured_fd = -1;
}

void clrscr()
{
    if (!out_is_terminal())
        return;
    std::fputs("\033[2J\033[H", out());
    std::fflush(out());
}

void textcolor(int colour)
{
    if (!out_is_terminal())
        return;
    // Colours 8..15 are the bright ones.
    std::fprintf(out(), "\033[%dm", (colour & 8 ? 90 : 30) + ansi_colour(colour));
    note_colours_changed();
}

void textbackground(int colour)
{
    if (!out_is_terminal())
        return;
    std::fprintf(out(), "\033[%dm", 40 + ansi_colour(colour));
    note_colours_changed();
}

namespace {

int first_output_error = 0;

void note_output_error()
{
    if (first_output_error == 0)
        first_output_error = errno != 0 ? errno : EIO;
}

}  // namespace

int platform::console_output_error() { return first_output_error; }

int con_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Through the program's own formatting, so that a default offered as -0.0 reads 0.000000.
    const std::string text = vformatted(format, args);
    va_end(args);
    errno = 0;
    if (std::fputs(text.c_str(), out()) == EOF) {
        note_output_error();
        return -1;
    }
    return static_cast<int>(text.size());
}

int con_puts(const char* text)
{
    errno = 0;
    if (std::fputs(text, out()) == EOF || std::fputc('\n', out()) == EOF) {
        note_output_error();
        return EOF;
    }
    return 1;
}

int con_scanf(const char* format, ...)
{
    con_flush();
    va_list args;
    va_start(args, format);
    const int assigned = std::vfscanf(in(), format, args);
    va_end(args);
    leave_if_signalled();   // a read cut short by a signal that ends the program
    host().line_input_taken();
    return assigned;
}

// Keys that kbhit looked at before the line input began come first; then the stream.
int con_getchar()
{
    con_flush();
    auto& pending = platform::pending_keys();
    int c;
    if (!pending.empty()) {
        c = pending.front();
        pending.pop_front();
    } else {
        c = read_stream_byte(in());
    }
    if (c == EOF)
        return EOF;
    host().line_input_taken();
    return c == '\r' ? '\n' : c;
}

char* con_fgets(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return nullptr;
    int n = 0;
    while (n < size - 1) {
        const int c = con_getchar();
        if (c == EOF)
            break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (n == 0)
        return nullptr;
    buffer[n] = '\0';
    return buffer;
}

void con_flush()
{
    errno = 0;
    if (std::fflush(out()) != 0)
        note_output_error();
}
