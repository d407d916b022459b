// Helpers of the design tests, over the default design in the current record.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "locodata/locodata.h"
#include "support/default_design.h"

