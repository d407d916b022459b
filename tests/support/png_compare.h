// Golden screens: a framebuffer compared exactly with a PNG kept in the golden directory. On a
// mismatch NAME.out.png (what was drawn) and NAME.diff.png (differing pixels in light red on
// black) go into the work directory. ZOVK_UPDATE_GOLDEN=1 writes the golden instead; that is a
// deliberate command, never part of a normal test run.
#pragma once

#include "platform/framebuffer.h"

#include <gtest/gtest.h>

#include <string>

::testing::AssertionResult matches_golden(const Framebuffer& frame, const std::string& name,
                                          const std::string& workdir);
