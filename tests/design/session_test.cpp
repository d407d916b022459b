// The design dialogue in the whole program, run headless as a new user's session would go: the
// preface key, the key after the missing data file, the dialogue, then the main loop; checked by the
// texts drawn and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

// Keys of one pass through the fields of the default design (a curved slide): RETURN for every
// field except those typed, and a key after the slide angle for 75 % cut-off and after the angles
// the cut-off solve finds, once the pass is complete.
std::string pass(const std::map<std::string, std::string>& typed)
{
    std::string keys;
    for (const char* field : {"slide", "ab", "cb", "cd", "lap", "port width", "aq", "dg", "af", "at", "fg",
                              "gh", "mh", "", "pn", "slide radius"}) {
        const std::string name = field;
        if (name.empty()) {
            keys += " ";
            continue;
        }
        const auto found = typed.find(name);
        keys += found == typed.end() ? "\r" : found->second + "\r";
    }
    return keys;
}

// The key after the solved angles: a pass whose linkage cannot close never comes to them.
std::string complete_pass(const std::map<std::string, std::string>& typed)
{
    return pass(typed) + " ";
}

// Past the preface and the missing data file, Y to "Any changes?".
const std::string into_the_fields = "  Y";
// No more changes, no save, oval diagrams for 25 degrees, then the end.
const std::string to_the_diagrams = "NNO25\r99\r ";

bool drawn(const ProgramRun& run, const std::string& line)
{
    return std::find(run.transcript.begin(), run.transcript.end(), line) != run.transcript.end();
}

std::string transcript_of(const ProgramRun& run)
{
    std::string text;
    for (const std::string& line : run.transcript)
        text += line + "\n";
    return text;
}

// Decimals written with a leading point, as model engineers write them, are the values meant.
TEST(DesignSession, DecimalsTypedWithALeadingPointAreTakenAsWritten)
{
    const ProgramRun run =
        // The spindle line so low solves 75 % cut-off at 25.1 degrees forward: Y to its warning.
        run_program(into_the_fields + pass({{"lap", ".125"}, {"aq", "-.5"}}) + "Y" + to_the_diagrams,
                    fresh_workdir("design-session-point"));
    EXPECT_EQ(run.status, 0) << run.err;
    // The echo shows the zero the point stands for (the lap on the row under its hint).
    EXPECT_TRUE(drawn(run, "400 340 1 0.125")) << transcript_of(run);
    EXPECT_TRUE(drawn(run, "400 325 1 -0.5"));
    EXPECT_TRUE(drawn(run, "50 390 1 aq=  -0.500  at=  12.688  jt=  21.750  lap=   0.125"))
        << transcript_of(run);
    EXPECT_TRUE(drawn(run, "0 200 1 oval diagrams (O) or moving picture (M)"));
}

// A rod cb shorter than the crank cannot close the linkage (at dead centre already, where it brings
// d so near f that the anchor link reaches past dg's circle all round): the solver's reason stands in the
// dialogue area until a key, the fields come again from the first with the typed values as their
// defaults, and once cb is mended the design reaches the diagrams.
TEST(DesignSession, LinkageThatCannotCloseIsRefusedAndTheFieldsAreWalkedAgain)
{
    const ProgramRun run = run_program(into_the_fields + pass({{"cb", "5"}}) + " " + complete_pass({{"cb", "43"}}) +
                                           to_the_diagrams,
                                       fresh_workdir("design-session-no-close"));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string>& lines = run.transcript;
    const auto refusal = std::find(lines.begin(), lines.end(), "0 325 1 link fg too long");
    ASSERT_NE(refusal, lines.end()) << transcript_of(run);
    ASSERT_NE(refusal + 1, lines.end());
    EXPECT_EQ(*(refusal + 1), "0 340 1 Any key to continue");
    // The walk again starts at the slide kind and offers the 5 typed for cb.
    const auto again = std::find(refusal, lines.end(), "0 325 1 slide straight (+1) or curved (-1)      -1");
    EXPECT_NE(again, lines.end());
    EXPECT_NE(std::find(again, lines.end(), "0 325 1 cb      5.000"), lines.end()) << transcript_of(run);
    // No table and no question of more changes before the refusal: the design never left the fields.
    EXPECT_EQ(std::find(lines.begin(), refusal, "50 435 1 Any more changes?"), refusal);
    EXPECT_TRUE(drawn(run, "50 360 1 ab=   8.000  cb=  43.000  cd=  21.250  dg=   3.750  fg=  21.938"));
    EXPECT_TRUE(drawn(run, "0 200 1 oval diagrams (O) or moving picture (M)"));
    EXPECT_EQ(run.err.find("link fg too long"), std::string::npos);
}

}  // namespace
