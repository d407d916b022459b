// The options that say how a design is toleranced, shared by `zovkcal tolerance` and the report's
// tolerance page: the bands of the made dimensions, the pins' play, the spread, the samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "assistant/tolerance.h"
#include "locodata/locodata.h"

struct ToleranceChoices {
    std::string tolerance;                  // empty: 1/1000 of the crank radius
    std::vector<std::string> tolerance_of;  // NAME=T
    bool normal = false;
    std::string pin_play = "0";
    std::vector<std::string> play_of;       // LINK=P
    int samples = default_tolerance_samples;
    std::string seed = "1";               // a whole number from 0 to 2^64 - 1
    unsigned threads = 0;
};

// --tolerance T (with `optional_value`, --tolerance alone takes the default band: the report's
// switch), --tolerance-of, --normal, --pin-play, --play-of, --samples, --seed, --threads. Returns
// the --tolerance option.
CLI::Option* add_tolerance_options(CLI::App& command, ToleranceChoices& choices, bool optional_value);
// Throws CommandError for a count of samples or threads out of range.
void check_tolerance_choices(const ToleranceChoices& choices);
// The request the choices make for `record`, without its notches; throws CommandError for a band
// that is negative or not a finite number, or a name that is not a made dimension or pinned link.
ToleranceRequest tolerance_request(const ToleranceChoices& choices, const locodata& record);
