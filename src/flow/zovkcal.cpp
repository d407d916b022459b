// The program's entry: the command line (a normal run has none; the headless options serve tests
// and scripts), the back end for the screen and keys, the exit actions, then the start-up order.
#include "flow/startup.h"
#include "platform/harness.h"
#include "platform/host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const usage_line =
    "usage: zovkcal [--headless [--key-hold MS]] [--screenshot FILE.png] [--transcript FILE] | --help | --version";

void print_help()
{
    std::printf(
        "%s\n"
        "\n"
        "Design and analysis of the outside Joy valve gear of a steam locomotive. With no options the\n"
        "program starts on the text console and opens its graphics window.\n"
        "\n"
        "  --headless         the graphics screen lives in memory; every key, of the text and of the\n"
        "                     graphics screen, is read from standard input as raw bytes (0 and a\n"
        "                     scan code for an extended key, line feed as RETURN)\n"
        "  --key-hold MS      with --headless: a waiting key is reported only after MS milliseconds\n"
        "                     of delay since the last key was taken (default 1000)\n"
        "  --screenshot FILE  writes the graphics screen to FILE as a PNG when the program ends\n"
        "  --transcript FILE  writes a line \"X Y C TEXT\" to FILE for every text drawn on the\n"
        "                     graphics screen\n"
        "  --help             shows this text\n"
        "  --version          shows the version\n"
        "\n"
        "F12 saves the graphics screen as zovkshot-NNN.png in the working directory.\n"
        "Exit status 3: in a headless run, the key script ended while the program waited for a key.\n",
        usage_line);
}

[[noreturn]] void usage_error(const std::string& what)
{
    std::fprintf(stderr, "zovkcal: %s; %s\n", what.c_str(), usage_line);
    std::exit(2);
}

bool parse_milliseconds(const char* text, unsigned& value)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed > 3600000UL)
        return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    bool hold_given = false;
    unsigned key_hold_ms = 1000;
    const char* screenshot = nullptr;
    const char* transcript = nullptr;

    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                usage_error("option " + option + " needs a value");
            return argv[++i];
        };
        if (option == "--help") {
            print_help();
            return 0;
        } else if (option == "--version") {
            std::printf("zovkcal %s\n", ZOVK_VERSION);
            return 0;
        } else if (option == "--headless") {
            headless = true;
        } else if (option == "--screenshot") {
            screenshot = value();
            if (*screenshot == '\0')
                usage_error("--screenshot needs a file name");
        } else if (option == "--transcript") {
            transcript = value();
            if (*transcript == '\0')
                usage_error("--transcript needs a file name");
        } else if (option == "--key-hold") {
            const char* text = value();
            if (!parse_milliseconds(text, key_hold_ms))
                usage_error(std::string("--key-hold needs whole milliseconds, not '") + text + "'");
            hold_given = true;
        } else {
            usage_error("unknown option " + option);
        }
    }
    if (hold_given && !headless)
        usage_error("--key-hold goes only with --headless");

    std::FILE* transcript_file = nullptr;
    if (transcript != nullptr) {
        transcript_file = std::fopen(transcript, "w");
        if (transcript_file == nullptr) {
            std::fprintf(stderr, "zovkcal: %s: %s\n", transcript, std::strerror(errno));
            return 2;
        }
        set_transcript(transcript_file);
    }
    // The screenshot is written only on the way out; a place where it cannot be written is told
    // now, as for the transcript, and not after the whole run has been spent for nothing.
    if (screenshot != nullptr) {
        std::FILE* probe = std::fopen(screenshot, "ab");
        if (probe == nullptr) {
            std::fprintf(stderr, "zovkcal: %s: %s\n", screenshot, std::strerror(errno));
            return 2;
        }
        std::fclose(probe);
    }
    set_exit_screenshot(screenshot);
    install_host(headless ? make_headless_host(stdin, key_hold_ms) : make_window_host());
    install_exit_handlers();

    run_startup_order();
    return 0;
}
