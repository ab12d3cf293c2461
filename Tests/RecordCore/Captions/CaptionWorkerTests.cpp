#include "RecordCore/Captions/CaptionWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vi {
namespace {

TEST(CaptionWorker, JobsRunOneAfterAnotherAndAQuitStopsTheRunningOneAndDropsTheRest) {
    CaptionWorker worker;
    std::atomic<int> running{0}, mostAtOnce{0}, finished{0};
    std::atomic<bool> longJobStarted{false}, longJobSawStop{false}, droppedJobRan{false};
    for (int i = 0; i < 3; ++i) {
        worker.post([&](const std::function<bool()>&) {
            mostAtOnce = std::max(mostAtOnce.load(), ++running);
            // Stays running a moment, so that jobs run side by side would overlap in it; a worker
            // that ran them so is caught in most runs, and no wait can make one that runs them in turn fail.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --running;
            ++finished;
        });
    }
    // A job as long as a two-hour recording: it only ends when told to stop.
    worker.post([&](const std::function<bool()>& shouldStop) {
        longJobStarted = true;
        while (!shouldStop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        longJobSawStop = true;
    });
    worker.post([&](const std::function<bool()>&) { droppedJobRan = true; });
    while (!longJobStarted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.stop();
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_TRUE(longJobSawStop);
    EXPECT_FALSE(droppedJobRan);
    worker.post([&](const std::function<bool()>&) { droppedJobRan = true; });
    EXPECT_FALSE(droppedJobRan);
}

} // namespace
} // namespace vi
