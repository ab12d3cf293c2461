#include "Support/SchedulingProbe.h"

#include <algorithm>
#include <chrono>

namespace vi::test {

namespace {
// Short enough to see a delay of a few milliseconds, long enough to cost nothing measurable.
constexpr auto probeInterval = std::chrono::milliseconds(2);
}

SchedulingProbe::SchedulingProbe() {
    thread_ = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        while (!stopping_) {
            const auto due = Clock::now() + probeInterval;
            std::this_thread::sleep_until(due);
            const long long late = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - due).count();
            longestNanoseconds_.store(std::max(longestNanoseconds_.load(), late));
        }
    });
}

SchedulingProbe::~SchedulingProbe() {
    stopping_ = true;
    thread_.join();
}

} // namespace vi::test
