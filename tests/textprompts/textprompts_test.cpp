// Console prompts with defaults, fed through a pipe-like stream: what RETURN, letters, long lines and
// the end of input do to the value, and what a prompt leaves in the input for the next one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/textprompts.h"
#include "platform/harness.h"

namespace {

// The console reads `typed` and writes into memory for the length of a test.
class TypedConsole {
public:
    explicit TypedConsole(const std::string& typed)
    {
        in_ = std::tmpfile();
        std::fwrite(typed.data(), 1, typed.size(), in_);
        std::rewind(in_);
        out_ = open_memstream(&buffer_, &size_);
        set_console_streams(in_, out_);
    }
    ~TypedConsole()
    {
        set_console_streams(stdin, stdout);
        std::fclose(in_);
        std::fclose(out_);
        std::free(buffer_);
    }
    std::string output()
    {
        std::fflush(out_);
        return std::string(buffer_, size_);
    }
    // What is still waiting in the input.
    std::string unread()
    {
        std::string rest;
        int c;
        while ((c = std::fgetc(in_)) != EOF)
            rest.push_back(static_cast<char>(c));
        return rest;
    }

private:
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

TEST(TextPrompts, PromptsShowTheCurrentValueAsTheirDefault)
{
    TypedConsole console("\n\n\n\n");
    std::int16_t i = -7;
    double d = 1.5;
    float f = 0.25f;
    char s[28] = "Dyak";
    assign_i(&i);
    assign_d(&d);
    assign_f(&f);
    assign_s(s);
    EXPECT_EQ(console.output(), "(default = -7 )\n  "
                                " ( default  = 1.500000 )\n  "
                                " ( default  = 0.250000 )\n  "
                                " ( default  = Dyak )\n  ");
}

// RETURN alone and the end of input both keep the value, in every prompt, and neither asks again.
TEST(TextPrompts, ReturnAloneOrEndOfInputKeepsTheValue)
{
    for (const char* typed : {"\n", ""}) {
        SCOPED_TRACE(*typed ? "RETURN" : "end of input");
        std::int16_t i = -7;
        double d = 2.75;
        float f = -1.0f;
        char s[28] = "Lyn";
        {
            TypedConsole console(typed);
            assign_i(&i);
            EXPECT_EQ(console.output(), "(default = -7 )\n  ");
        }
        {
            TypedConsole console(typed);
            assign_d(&d);
            EXPECT_EQ(console.output(), " ( default  = 2.750000 )\n  ");
        }
        {
            TypedConsole console(typed);
            assign_f(&f);
            EXPECT_EQ(console.output(), " ( default  = -1.000000 )\n  ");
        }
        {
            TypedConsole console(typed);
            assign_s(s);
            EXPECT_EQ(console.output(), " ( default  = Lyn )\n  ");
        }
        EXPECT_EQ(i, -7);
        EXPECT_EQ(d, 2.75);
        EXPECT_EQ(f, -1.0f);
        EXPECT_STREQ(s, "Lyn");
    }
}

TEST(TextPrompts, AnAnswerThatIsNotANumberBringsTheSamePromptBack)
{
    const struct {
        const char* what;
        const char* typed;
    } cases[] = {{"letter", "x\n42\n"}, {"blanks", "   \n42\n"}, {"sign alone", "-\n42\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TypedConsole console(c.typed);
            std::int16_t i = 5;
            assign_i(&i);
            EXPECT_EQ(i, 42);
            EXPECT_EQ(console.output(), "(default = 5 )\n  (default = 5 )\n  ");
        }
        {
            TypedConsole console(c.typed);
            double d = 5;
            assign_d(&d);
            EXPECT_EQ(d, 42.0);
            EXPECT_EQ(console.output(), " ( default  = 5.000000 )\n   ( default  = 5.000000 )\n  ");
        }
        {
            TypedConsole console(c.typed);
            float f = 5;
            assign_f(&f);
            EXPECT_EQ(f, 42.0f);
            EXPECT_EQ(console.output(), " ( default  = 5.000000 )\n   ( default  = 5.000000 )\n  ");
        }
    }
}

TEST(TextPrompts, LetterAfterTheNumberIsIgnored)
{
    TypedConsole console("12x\n");
    std::int16_t i = 0;
    assign_i(&i);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(console.unread(), "");
}

// One read takes at most 8 characters; the rest of the line, with its line end, is what the next
// prompt takes at once, without waiting for a line of its own.
TEST(TextPrompts, LongNumberLeavesItsLastDigitsForTheNextPrompt)
{
    TypedConsole console("3.14159265\n7\n");
    double first = 0;
    double second = 0;
    assign_d(&first);
    assign_d(&second);
    EXPECT_EQ(first, 3.141592);
    EXPECT_EQ(second, 65.0);
    EXPECT_EQ(console.unread(), "7\n");
}

TEST(TextPrompts, NumberOfEightCharactersLeavesItsLineEndSoTheNextPromptKeepsItsDefault)
{
    TypedConsole console("12345678\n9\n");
    float first = 0;
    std::int16_t second = 3;
    assign_f(&first);
    assign_i(&second);
    EXPECT_EQ(first, 12345678.0f);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(console.unread(), "9\n");
}

TEST(TextPrompts, IntegerBeyond16BitsIsHeldAtTheNearestValue)
{
    const struct {
        const char* typed;
        std::int16_t stored;
    } cases[] = {{"40000\n", 32767}, {"-40000\n", -32768}, {"32767\n", 32767}, {"-32768\n", -32768},
                 {"9999999\n", 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypedConsole console(c.typed);
        std::int16_t i = 0;
        assign_i(&i);
        EXPECT_EQ(i, c.stored);
    }
}

TEST(TextPrompts, TextPromptKeepsUpTo27CharactersWithoutTheLineEnd)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh";
    const struct {
        const char* what;
        std::string typed;
        std::string kept;
    } cases[] = {
        {"short", "Dyak\n", "Dyak"},
        {"blanks kept", "Lynton & Barnstaple\n", "Lynton & Barnstaple"},
        {"27 characters", letters.substr(0, 27) + "\n", letters.substr(0, 27)},
        {"28 characters", letters.substr(0, 28) + "\n", letters.substr(0, 27)},
        {"34 characters", letters + "\n", letters.substr(0, 27)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TypedConsole console(c.typed + "next\n");
        char s[28];
        std::memset(s, '#', sizeof s);
        std::strcpy(s, "old");
        assign_s(s);
        EXPECT_EQ(std::string(s), c.kept);
        // Whatever did not fit is dropped with its line; the next line is left for the next prompt.
        EXPECT_EQ(console.unread(), "next\n");
    }
}

TEST(TextPrompts, LastLineWithoutALineEndIsTakenWhole)
{
    TypedConsole console("Dyak");
    char s[28] = "old";
    assign_s(s);
    EXPECT_STREQ(s, "Dyak");
    double d = 0;
    TypedConsole numbers("2.5");
    assign_d(&d);
    EXPECT_EQ(d, 2.5);
}

TEST(TextPrompts, TextPromptDoesNotAskAgain)
{
    TypedConsole console("   \n");
    char s[28] = "old";
    assign_s(s);
    EXPECT_STREQ(s, "   ");
    EXPECT_EQ(console.output(), " ( default  = old )\n  ");
}

// Before any name is read the shared buffer holds 24 dots, and the end of input leaves it so. The
// check runs in a freshly started copy of the test program, so that no earlier call (another test,
// a repeated run) has filled the buffer.
TEST(TextPrompts, FileNameBufferHoldsTwentyFourDotsUntilANameIsRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TypedConsole console("");
            const bool dots = std::strcmp(filename(), "........................") == 0;
            const bool prompt = console.output() == "enter filename :";
            std::exit(dots && prompt ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TextPrompts, FileNameIsOneWordOfAtMost24CharactersAndTheRestOfTheLineIsDropped)
{
    const struct {
        const char* what;
        const char* typed;
        const char* name;
    } cases[] = {
        {"plain", "loco.dat\n", "loco.dat"},
        {"blank lines and blanks first", "\n\n   loco.dat\n", "loco.dat"},
        {"second word dropped", "loco.dat other words\n", "loco.dat"},
        {"30 characters cut to 24", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 tail\n", "ABCDEFGHIJKLMNOPQRSTUVWX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TypedConsole console(std::string(c.typed) + "next\n");
        char* name = filename();
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(console.unread(), "next\n");
        EXPECT_EQ(console.output(), "enter filename :");
    }
    // Every call returns the same buffer, holding the last name read.
    TypedConsole console("a\nb\n");
    char* first = filename();
    char* second = filename();
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "b");
}

}  // namespace
