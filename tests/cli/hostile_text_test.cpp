// Titles and arguments with terminal controls and bytes that are not UTF-8, through every
// subcommand and every format: nothing that a terminal takes as a control reaches standard output
// or standard error, each refusal stays one line, the CSV and JSON answers stay whole, the SVG
// report is well-formed XML and the PDF and PNG reports are made.
#include <gtest/gtest.h>

#include <expat.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/control_bytes.h"
#include "support/program.h"

namespace {

// ESC and a colour, BEL, U+009B (the one-character CSI) in UTF-8, and a byte that is never UTF-8.
const std::string hostile_title = "Bad\x1b[31m\x07\xc2\x9b" "9m\xff";
const std::string dimensions = "-1 8 43 21.9375 5.5 0.5 0.875 12 40 12.6875 3.75 16.4375 1.8125 0 40 21.25\n";


std::string shown_args(const std::vector<std::string>& args)
{
    std::string shown;
    for (const std::string& a : args)
        for (char c : a + " ")
            shown += static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127
                         ? "\\x" + std::to_string(static_cast<unsigned char>(c))
                         : std::string(1, c);
    return shown;
}

bool well_formed_xml(const std::string& text, std::string& error)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    if (!parsed)
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return parsed;
}

TEST(HostileText, ATitleWithControlsAndABrokenByteComesOutOfNoSubcommandRaw)
{
    const std::string dir = fresh_workdir("title");
    const std::string file = dir + "/zovkdat";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs((hostile_title + " " + dimensions).c_str(), out);
        std::fclose(out);
    }
    const std::vector<std::vector<std::string>> commands = {
        {"designs"},
        {"design"},
        {"events", "--angles", "10"},
        {"cutoff", "50"},
        {"sensitivity", "--angles", "10"},
        {"tune", "--vary", "cd", "--cutoffs", "50", "--max-evals", "5"},
        {"setting"},
        {"indicator", "--bore", "10", "--pressure", "175", "--back-pressure", "17", "--cutoffs", "50"},
        {"compare", "--with", "default", "--angles", "10"},
    };
    for (std::vector<std::string> args : commands) {
        args.insert(args.end(), {"--file", file});
        for (const char* format : {"text", "csv", "json"}) {
            if (args.front() == "tune" && std::string(format) == "csv")
                continue;   // tune answers in text or JSON
            std::vector<std::string> run_args = args;
            run_args.insert(run_args.end(), {"--format", format});
            SCOPED_TRACE(shown_args(run_args));
            const ProgramRun run = run_command(run_args, "", dir);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(control_at(run.out), std::string::npos) << run.out;
            EXPECT_EQ(control_at(run.err), std::string::npos) << run.err;
            if (std::string(format) == "json") {
                ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
                // Read back, the title holds its controls, escaped, and U+FFFD for the broken byte.
                const nlohmann::json answer = nlohmann::json::parse(run.out);
                const std::string title = args.front() == "designs"   ? answer["designs"][0]["title"].get<std::string>()
                                          : args.front() == "compare" ? answer["A"]["design"]["title"].get<std::string>()
                                                                      : answer["design"]["title"].get<std::string>();
                EXPECT_EQ(title, "Bad\x1b[31m\x07\xc2\x9b" "9m\xef\xbf\xbd");
                EXPECT_NE(run.out.find("\\u001b[31m\\u0007\\u009b9m"), std::string::npos) << run.out;
            } else if (args.front() == "designs" || args.front() == "design" || args.front() == "tune" ||
                       (args.front() == "setting" && std::string(format) == "text")) {
                // The answers that name the design, in text and CSV.
                EXPECT_NE(run.out.find("Bad?[31m??9m\xff"), std::string::npos) << run.out;
            }
        }
    }

    for (const char* name : {"page.svg", "page.pdf", "page.png"}) {
        const std::vector<std::string> args{"report", "--file", file, "--angles", "10", "--cutoffs", "50", "-o", name};
        SCOPED_TRACE(name);
        const ProgramRun run = run_command(args, "", dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string page = read_text_file(dir + "/" + name);
        ASSERT_FALSE(page.empty());
        if (std::string(name) == "page.svg") {
            std::string error;
            EXPECT_TRUE(well_formed_xml(page, error)) << error;
            EXPECT_NE(page.find(">Bad?[31m??9m\xef\xbf\xbd</text>"), std::string::npos);
        } else if (std::string(name) == "page.pdf") {
            EXPECT_EQ(page.rfind("%PDF-", 0), 0u);
        } else {
            EXPECT_EQ(page.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
        }
    }
}

// Arguments that are echoed in the refusal: each refusal is one line, without a control byte.
TEST(HostileText, ArgumentsWithControlsAreEchoedInOneLineWithoutThem)
{
    const std::vector<std::string> cases[] = {
        {"events", "--design", "a\nb\x1b[2J"},
        {"events", "--design", "\r\x1b]0;owned\x07"},
        {"events", "--format", "\x1b]0;owned\x07"},
        {"events", "--set", "ab=\x1b[31m"},
        {"events", "--set", "\xc2\x9b" "31m=1"},
        {"events", "--angles", "1,\x9b" "2J"},
        {"events", "--range", "1:\x7f:\n"},
        {"events", "--file", "/nonexistent/\x1b[2J\nzovkdat"},
        {"report", "-o", "page\x1b[2J.txt"},
        {"tune", "--vary", "\x1b[2J"},
        {"designs", "--bogus\x1b[2J"},
        {"--transcript", "/nonexistent/\x1b[2J"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(shown_args(args));
        expect_refused_in_one_line(args);
        const ProgramRun run = run_command(args, "", fresh_workdir("argument"));
        EXPECT_EQ(control_at(run.err), std::string::npos) << run.err;
    }
}

}  // namespace
