// The failures of the circle meetings, the root finders and the gear solver: a linkage that cannot
// close, a circle meeting that does not exist, a root search that does not converge. In the
// interactive program each ends the program (the endings live with the program's other exits);
// under the analysis layer the same failure becomes the result of the question asked.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

// A failure turned into a value: the message as the program words it, without its request for a
// key and without its line end ("crank ab longer than rod cb"), and the crank angle (degrees) of
// the position being solved, when the caller that met it knows it.
class GearFailure : public std::runtime_error {
public:
    explicit GearFailure(const std::string& reason, std::optional<double> crank = std::nullopt)
        : std::runtime_error(reason), crank_(crank) {}
    std::string reason() const { return what(); }
    std::optional<double> crank() const { return crank_; }

private:
    std::optional<double> crank_;
};

// While one of these lives, every failure throws GearFailure instead of ending the program. Only the
// analysis layer and the design dialogue's check that the linkage closes, which catch it, make one.
class FailuresAsValues {
public:
    FailuresAsValues();
    ~FailuresAsValues();
    FailuresAsValues(const FailuresAsValues&) = delete;
    FailuresAsValues& operator=(const FailuresAsValues&) = delete;
};

// Numeric failures: on the text console, the message written as it is (never used as a format),
// then "any key to quit", a key, exit status 1.
[[noreturn]] void fail_text(const char* message);

// Failures of the gear on the graphics screen: the message as graphics text at the current
// drawing position, a key, then graphics close and exit status 1.
[[noreturn]] void fail_graphics(const char* message);

// The message of a failure as a value: the line end and the request for a key taken off.
std::string failure_reason(const char* message);

// The failures in plain words, one row each: the reason as the solver and the root finders word it
// for the interactive screen, which keeps those texts, and as the subcommands, the report, the live
// view and the page say it. Every reason a GearFailure can carry is a row; a reason already in
// plain words is its own plain words.
struct FailureWording {
    const char* program;  // failure_reason of the screen's message
    const char* plain;
};
inline constexpr FailureWording failure_wordings[] = {
    {"rod cb of zero length", "rod cb of zero length"},
    {"crank ab longer than rod cb", "crank ab longer than rod cb"},
    {"link  fg too short", "link fg too short"},
    {"link dg of zero length", "link dg of zero length"},
    {"joints d and f at one place", "joints d and f at one place"},
    {"lever gh cannot reach the straight slide", "lever gh cannot reach the straight slide"},
    {"joint g at the centre of the slide arc", "joint g at the centre of the slide arc"},
    {"valve rod pn too short for spindle line", "valve rod pn too short for the valve spindle line"},
    {"lever gh of zero length", "lever gh of zero length"},
    // Links whose circles lie one inside the other, and a joint that leaves its branch between two
    // crank degrees (the joint's name stays after the crank angle the analysis puts in).
    {"link fg too long", "link fg too long"},
    {"link dg too long", "link dg too long"},
    {"lever gh cannot reach the slide arc", "lever gh cannot reach the slide arc"},
    {"the gear changes its assembly (joint g)", "the gear changes its assembly (joint g)"},
    {"the gear changes its assembly (joint h)", "the gear changes its assembly (joint h)"},
    // The circle meetings: in the gear the lever gh and the slide arc are the one pair whose meeting
    // is not tested before it is sought, so theirs is the meeting that fails.
    {"set points too far apart in SEEKER", "lever gh cannot reach the slide arc"},
    {"circle centres at one place in SEEKER", "two links of the gear meet about one point"},
    {"circle of zero radius in SEEKER", "a link of the gear of zero length"},
    {"vertical line in CIRCLINE", "a straight slide that stands where the lever cannot meet it"},
    {"min must be 0 or 1 in CIRCLINE", "a straight slide that stands where the lever cannot meet it"},
    {"line misses circle in CIRCLINE", "lever gh cannot reach the straight slide"},
    // The root searches of the anchor-link solution.
    {"equal function values in RTSEC", "the search for the anchor point stalled"},
    {"Maximum number of iterations exceeded in RTSEC", "the search for the anchor point did not settle"},
    {"Root must be bracketed for bisection in RTBIS", "no anchor point lies within the search's range"},
    {"Maximum number of iterations exceeded in RTBIS", "the search for the anchor point did not settle"},
};
// The plain words of a reason (failure_reason's form): its row's, or the reason itself.
std::string plain_reason(const std::string& reason);
