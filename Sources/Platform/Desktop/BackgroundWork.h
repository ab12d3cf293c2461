#pragma once

#include <functional>

namespace vi::platform {

// Enough for a preview build, a scene, thumbnails and an analysis side by side; these jobs
// spread their own heavy work over threads of their own.
inline constexpr unsigned backgroundWorkers = 4;

// Runs `job` on one of the `backgroundWorkers` shared worker threads, taken in the order handed
// over, from any thread; each worker runs one job at a time.
// The hand-over goes through our own lock, so race checkers see what a job holds arrive. Jobs
// still waiting when the process ends are dropped; running ones finish first.
void runInBackground(std::function<void()> job);

// Drops the jobs still waiting and waits for the running ones; jobs handed over afterwards are
// dropped. Called once the event loop has ended and before the application object goes, since
// jobs lay out text and draw through Qt, which aborts the process without its application.
void finishBackgroundWork();

// True once finishBackgroundWork() was called: a long job returns early, so a quit never waits
// for it to run its course.
bool backgroundWorkStopping();

} // namespace vi::platform
