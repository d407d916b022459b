// Console prompts with defaults: the text-mode counterparts of the graphics-mode entry fields.
#include "input/textprompts.h"

#include <cstdio>
#include <cstring>

#include "locodata/int16.h"
#include "platform/console.h"

namespace {

// A number prompt reads at most 8 characters at a time, the line end included.
constexpr int number_read = 8;
// A text prompt reads at most 28 characters at a time; the text keeps at most 27 of them.
constexpr int text_read = 28;
constexpr std::size_t text_kept = 27;

char filenm[25] = "........................";

void drop_rest_of_line()
{
    int c;
    while ((c = con_getchar()) != EOF && c != '\n') {
    }
}

// Reads the next piece of an answer into `line`: false at the end of input with nothing read, or
// when RETURN alone was typed, so that the caller keeps its value.
bool read_answer(char* line, int size)
{
    if (!con_fgets(line, size))
        return false;
    return line[0] != '\n';
}

bool scan_real(const char* line, double* value) { return std::sscanf(line, "%lf", value) == 1; }
bool scan_real(const char* line, float* value) { return std::sscanf(line, "%f", value) == 1; }

// A real in double or single precision: the prompt shows the default with six decimals, and an
// answer that does not begin with a number asks again.
template <typename Real>
void assign_real(Real* def)
{
    char line[10] = {};
    for (;;) {
        con_printf(" ( default  = %f )\n  ", static_cast<double>(*def));
        con_flush();
        if (!read_answer(line, number_read + 1))
            return;
        if (scan_real(line, def))
            return;
    }
}

}  // namespace

void assign_i(std::int16_t* def)
{
    char line[10] = {};
    for (;;) {
        con_printf("(default = %d )\n  ", static_cast<int>(*def));
        con_flush();
        if (!read_answer(line, number_read + 1))
            return;
        int value = 0;   // 8 characters cannot overflow an int
        if (std::sscanf(line, "%d", &value) == 1) {
            *def = nearest_int16(value);
            return;
        }
    }
}

void assign_d(double* def) { assign_real(def); }

void assign_f(float* def) { assign_real(def); }

void assign_s(char* def)
{
    char line[30] = {};
    con_printf(" ( default  = %s )\n  ", def);
    con_flush();
    if (!read_answer(line, text_read + 1))
        return;
    std::size_t length = std::strcspn(line, "\n");
    if (line[length] != '\n' && length == static_cast<std::size_t>(text_read)) {
        // No line end among the characters read: the line is longer than the text can hold.
        length = text_kept;
        drop_rest_of_line();
    }
    std::memcpy(def, line, length);
    def[length] = '\0';
}

char* filename()
{
    con_printf("enter filename :");
    con_flush();
    if (con_scanf("%24s", filenm) == 1)
        drop_rest_of_line();
    return filenm;
}
