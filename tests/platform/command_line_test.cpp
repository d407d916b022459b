// Files named on the command line that cannot be written are reported before the run starts.
#include "support/program.h"

#include <gtest/gtest.h>

TEST(CommandLineFiles, UnwritableScreenshotIsReportedAtOnce)
{
    const ProgramRun run = run_command({"--headless", "--screenshot", "no/such/dir/s.png"}, "q",
                                       fresh_workdir("bad-screenshot"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no/such/dir/s.png"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "the run went ahead";
}
