// The transcript of a headless run: one line "X Y C TEXT" for every text drawn on the graphics
// screen, which tests and scripts read as what the user saw. A line that cannot be written makes
// the run a failed one; the exit actions report it.
#include "platform/harness.h"
#include "platform/internal.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::FILE* transcript = nullptr;
bool owned = false;     // opened by open_transcript, so closed by the exit actions
int first_error = 0;    // errno of the first write that failed, 0 while all went well
std::string name;       // for the messages: the path given to open_transcript

}  // namespace

void set_transcript(std::FILE* file)
{
    transcript = file;
    owned = false;
    first_error = 0;
    name = "the transcript";
}

bool open_transcript(const char* path, std::string& error)
{
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    set_transcript(file);
    owned = true;
    name = path;
    return true;
}

// Once a line has failed the rest are not tried: the transcript is incomplete either way.
void platform::transcribe(int x, int y, int colour, const char* text)
{
    if (transcript == nullptr || first_error != 0)
        return;
    if (std::fprintf(transcript, "%d %d %d %s\n", x, y, colour, text) < 0 || std::fflush(transcript) != 0)
        first_error = errno != 0 ? errno : EIO;
}

bool platform::finish_transcript(std::string& error)
{
    if (transcript == nullptr)
        return true;
    if (first_error == 0 && std::fflush(transcript) != 0)
        first_error = errno != 0 ? errno : EIO;
    if (owned) {
        if (std::fclose(transcript) != 0 && first_error == 0)
            first_error = errno != 0 ? errno : EIO;
        transcript = nullptr;
        owned = false;
    }
    if (first_error == 0)
        return true;
    error = name + ": " + std::strerror(first_error);
    return false;
}
