#include "Platform/Desktop/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vi::platform {
namespace {

using namespace std::chrono_literals;

// A quit ends the shared workers while the application still exists: the job that runs is
// waited for (it may be drawing text), what waits and what comes later never runs, and a long
// job sees that it should stop.
TEST(BackgroundWork, FinishingWaitsForTheRunningJobAndDropsTheRest) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    std::atomic<bool> runningJobEnded{false};
    std::atomic<bool> sawStopping{false};
    std::atomic<int> laterJobsRun{0};
    // Every worker is kept busy, so the jobs handed over next can only wait.
    constexpr int kWorkersAtMost = 16;
    std::atomic<int> busy{0};
    for (int i = 0; i < kWorkersAtMost; ++i) {
        runInBackground([&] {
            {
                std::lock_guard lock(mutex);
                started = true;
            }
            ++busy;
            changed.notify_all();
            while (!backgroundWorkStopping()) std::this_thread::sleep_for(1ms);
            sawStopping = true;
            // Still at work once the quit has begun. A quit that did not wait returns while this
            // rests, and the check follows its return at once; no mark of the quit's waiting can
            // be seen from here (a thread blocked in a join looks like any other that sleeps), so
            // the rest is time: long beside the few instructions between the return and the check.
            std::this_thread::sleep_for(50ms);
            runningJobEnded = true;
        });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return started; }));
    }
    EXPECT_FALSE(backgroundWorkStopping());

    finishBackgroundWork();
    EXPECT_TRUE(sawStopping);
    EXPECT_TRUE(runningJobEnded) << "the quit went on while a job still ran";
    // A job handed over after the quit is dropped at once, on this thread, with what it holds.
    auto held = std::make_shared<int>(0);
    runInBackground([&laterJobsRun, held] { ++laterJobsRun; });
    EXPECT_EQ(held.use_count(), 1) << "a job handed over after the quit was kept";
    EXPECT_EQ(laterJobsRun, 0);
    EXPECT_LT(busy, kWorkersAtMost) << "jobs still waiting when the quit came were run";
    finishBackgroundWork(); // a second call is harmless
}

} // namespace
} // namespace vi::platform
