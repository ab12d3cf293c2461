#pragma once

#include <chrono>
#include <functional>

namespace vi::test {

// Runs the GUI thread's events for a while, for tests of calls that arrive there.
void spin(std::chrono::milliseconds duration);
// Runs the GUI thread's events until `condition` holds or `timeout` passes; returns its last answer.
bool spinUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace vi::test
