// The headless run's transcript: after every step of the script, what the view shows, in lines a
// test reads back: the state, the design's changes from the start, the event row as
// `zovkcal events --format csv` gives it for the same design and slide angle, the cut-off
// difference, the message, the prompt line, (once made) the balance sentences, and every text the
// picture shows, at its window position.
#pragma once

#include <string>

#include "view/view_state.h"

// The transcript's lines for the view after the step `step` (the script's line), whose picture
// showed `texts`.
std::string view_transcript_entry(const ViewSession& view, const std::string& step,
                                  const std::vector<PlacedText>& texts);
