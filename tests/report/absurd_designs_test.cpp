// Designs of absurd dimensions (1e308 and 1e-308, alone and in pairs), as a data file can carry
// them, through every drawing: the live view, the report, the page of a comparison and the
// indicator diagram. Each must end in bounded time (cairo once took for ever over an arc of radius
// 9e200 pixels), with a status of its own, and no text placed at a coordinate that is no number.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += a + " ";
    return text;
}

TEST(AbsurdDesigns, EveryDrawingEndsInBoundedTime)
{
    std::vector<std::vector<std::string>> sets;
    for (const char* name : {"ab", "cb", "fg", "af", "lap", "pw", "aq", "pn", "at", "dg", "gh", "mh", "mn", "rs", "cd"})
        for (const char* value : {"1e308", "1e-308"})
            sets.push_back({"--set", std::string(name) + "=" + value});
    for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
             {"fg=1e308", "rs=1e200"}, {"ab=1e308", "cb=1e308"}, {"cb=1e308", "ab=1e-308"}, {"pn=1e-308", "aq=1e308"},
             {"at=1e308", "cd=1e-308"}, {"gh=1e-308", "mh=1e308"}, {"dg=1e308", "af=1e308"}, {"lap=1e308", "pw=1e308"},
             {"rs=1e-308", "cd=1e308"}})
        sets.push_back({"--set", a, "--set", b});
    const std::vector<std::vector<std::string>> commands = {
        {"view", "--headless", "--size", "800x600", "--screenshot", "v.png", "--transcript", "t.txt"},
        {"report", "-o", "r.png"},
        {"report", "-o", "r.pdf", "--angles", "-20,0,20"},
        {"compare", "--with", "default", "-o", "c.png"},
        {"indicator", "--bore", "10", "--pressure", "170", "--back-pressure", "17", "-o", "i.png"},
    };
    std::vector<std::vector<std::string>> runs;
    for (const auto& command : commands)
        for (const auto& set : sets) {
            std::vector<std::string> args = command;
            args.insert(args.end(), set.begin(), set.end());
            runs.push_back(args);
        }
    const std::string script = "key Right\nkey Space\nframes 3\nkey Up\nkey PageUp\nscreenshot w.png\n";
    const std::string base = fresh_workdir("absurd");
    std::mutex failures;
    in_parallel(static_cast<int>(runs.size()), [&](int i) {
        const std::string dir = base + "/" + std::to_string(i);
        RunningProgram program(runs[i], runs[i][0] == "view" ? script : "", dir + "/out", dir);
        const int status = program.wait(60);
        const std::string transcript = read_text_file(dir + "/out/t.txt");
        const std::lock_guard<std::mutex> lock(failures);
        EXPECT_NE(status, -1) << joined(runs[i]) << ": still drawing after 60 s";
        EXPECT_TRUE(status >= 0 && status <= 2) << joined(runs[i]) << ": status " << status << "\n" << program.err();
        for (const char* word : {"nan", "inf"})
            EXPECT_EQ(transcript.find(word), std::string::npos) << joined(runs[i]);
    });
}

}  // namespace
