#include "Platform/Desktop/ThreadTimes.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <string>
#include <thread>

namespace vi::platform {
namespace {

std::string nameOfThisThread() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// Threads started while the opener is named take that name, so their processor time is found
// under it; the opener gets its own name back.
TEST(ThreadTimes, ThreadsStartedUnderANameAreCountedUnderIt) {
    const std::string before = nameOfThisThread();
    std::atomic<bool> stop{false};
    std::atomic<double> spun{0};
    std::thread worker;
    {
        const ThreadNameWhile naming("vi.test.named");
        EXPECT_EQ(nameOfThisThread(), "vi.test.named");
        worker = std::thread([&] {
            // Busy until it has used a measurable amount of processor time of its own.
            const double begin = threadCpuSeconds();
            while (threadCpuSeconds() - begin < 0.05) {
            }
            spun = threadCpuSeconds() - begin;
            while (!stop) std::this_thread::yield();
        });
    }
    EXPECT_EQ(nameOfThisThread(), before);
    while (spun == 0) std::this_thread::yield();
    const auto byName = cpuSecondsByThreadName();
    stop = true;
    worker.join();
    ASSERT_TRUE(byName.contains("vi.test.named"));
    EXPECT_GE(byName.at("vi.test.named"), spun.load());
    EXPECT_GE(processCpuSeconds(), spun.load());
}

} // namespace
} // namespace vi::platform
