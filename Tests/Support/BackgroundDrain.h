#pragma once

#include <chrono>

namespace vi::test {

// Waits until every job handed to the shared background workers before the call has ended: a
// job of its own on every worker at once, which the workers take only once they are done with
// all that was handed over before. What those jobs posted to the GUI thread is on its way then
// (test::deliverPosted() brings it in). False when that does not come within `timeout`.
bool backgroundWorkDone(std::chrono::milliseconds timeout = std::chrono::seconds(60));

} // namespace vi::test
