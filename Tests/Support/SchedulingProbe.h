#pragma once

#include <atomic>
#include <thread>

namespace vi::test {

// Measures how long a sleeping thread of this process is kept waiting past its wake-up time while
// it runs: a test that judges another thread's timing by how often that thread samples misses the
// one delay that matters when it falls where the samples are not kept. The probe sees such delays
// on a busy machine as the sampled thread does, since both wake from short sleeps.
class SchedulingProbe {
public:
    SchedulingProbe();
    ~SchedulingProbe();
    SchedulingProbe(const SchedulingProbe&) = delete;
    SchedulingProbe& operator=(const SchedulingProbe&) = delete;

    // The longest wait past a wake-up time so far, in seconds.
    double longestLateness() const { return longestNanoseconds_.load() / 1e9; }

private:
    std::atomic<bool> stopping_{false};
    std::atomic<long long> longestNanoseconds_{0};
    std::thread thread_;
};

} // namespace vi::test
