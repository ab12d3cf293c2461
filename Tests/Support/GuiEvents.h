#pragma once

#include <chrono>
#include <functional>

namespace vi::test {

// Runs the GUI thread's events for a while, for tests of calls that arrive there; the events
// and timers that fell due within that time have run when it returns, even on a machine so
// loaded that the thread had no turn until the end.
void spin(std::chrono::milliseconds duration);
// Runs the GUI thread's events until `condition` holds or `timeout` passes; returns its last answer.
bool spinUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
// Runs the GUI thread's events until every event posted to it before the call has been
// delivered (they are delivered in order): what has not come by then was never posted. For a
// test that checks that nothing came, once whatever could post it has finished.
void deliverPosted();

} // namespace vi::test
