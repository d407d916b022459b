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
