// The one switch between the two ways a failure of the gear ends: the program's fatal ending, or a
// GearFailure thrown to the analysis layer.
#include "kinematics/failure.h"

#include "platform/exits.h"

#include <string_view>

namespace {

// FailuresAsValues now alive on this thread: each thread that solves (the tolerance samples' workers)
// opens its own, so one thread's scope never turns another's failures into values.
thread_local int value_scopes = 0;

}  // namespace

FailuresAsValues::FailuresAsValues() { ++value_scopes; }
FailuresAsValues::~FailuresAsValues() { --value_scopes; }

std::string failure_reason(const char* message)
{
    std::string reason = message;
    while (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    for (std::string_view request : {", any key to proceed", ", any key to quit", ", any key"}) {
        if (reason.ends_with(request)) {
            reason.erase(reason.size() - request.size());
            break;
        }
    }
    return reason;
}

std::string plain_reason(const std::string& reason)
{
    for (const FailureWording& row : failure_wordings)
        if (reason == row.program) return row.plain;
    return reason;
}

void fail_text(const char* message)
{
    if (value_scopes > 0)
        throw GearFailure(failure_reason(message));
    end_fatally_on_console(message);
}

void fail_graphics(const char* message)
{
    if (value_scopes > 0)
        throw GearFailure(failure_reason(message));
    end_fatally_on_screen(message);
}
