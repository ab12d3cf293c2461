#pragma once

#include <functional>

namespace vi::platform {

// Runs `job` on one of a few shared worker threads, in the order handed over, from any thread.
// The hand-over goes through our own lock, so race checkers see what a job holds arrive. Jobs
// still waiting when the process ends are dropped; running ones finish first.
void runInBackground(std::function<void()> job);

} // namespace vi::platform
