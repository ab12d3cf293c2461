#pragma once

#include "RecordCore/Documents/InputLog.h"

#include <vector>

namespace vi {

// A press as the input monitor reported it, before it has a place: the press time is the X
// server's, but where the pointer was can only be asked afterwards, when the report is handled,
// and on a busy machine that is long enough for the pointer to have moved on.
struct ReportedPress {
    enum class Kind { click, rightClick, key, scroll };
    double time = 0;       // host seconds of the press
    Kind kind = Kind::click;
    double observedAt = 0; // host seconds when the pointer was asked for its place
    double x = -1;         // that place, normalised to the recorded region (outside: not in 0..1)
    double y = -1;
};

// The log's events from the presses, in order: each button press placed where the pointer was
// seen closest in time to it (the sampled positions, all stamped on the host clock like the press,
// or the place asked when it was handled), presses outside the region left out, and scroll steps
// thinned to at most one per `scrollInterval`. Keys carry no place.
std::vector<InputLog::Event> placedEvents(const std::vector<ReportedPress>& presses,
                                          const std::vector<InputLog::CursorSample>& samples, double scrollInterval);

} // namespace vi
