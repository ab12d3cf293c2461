#include "Platform/Capture/FramePacer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using vi::capture::FramePacer;

namespace {
constexpr std::int64_t millisecond = 1'000'000;
constexpr std::int64_t second = 1'000 * millisecond;

// Takes a frame at each of `wanted` (or as soon after it as the pacer allows); returns when each was taken.
std::vector<std::int64_t> takeAt(FramePacer& pacer, const std::vector<std::int64_t>& wanted) {
    std::vector<std::int64_t> taken;
    for (auto at : wanted) {
        const auto when = std::max(at, pacer.earliest());
        pacer.taken(when);
        taken.push_back(when);
    }
    return taken;
}
} // namespace

TEST(FramePacer, AScreenThatAlwaysChangesIsSampledAtMostFpsASecond) {
    FramePacer pacer(60);
    std::int64_t now = 5 * second;
    int frames = 0;
    std::int64_t secondFrameAt = 0;
    for (; now < 15 * second; ++frames) {
        now = std::max(now, pacer.earliest());
        pacer.taken(now);
        if (frames == 1) secondFrameAt = now;
    }
    // Ten seconds at 60, give or take the one frame the start may take early; the early one still
    // waits half a period.
    EXPECT_LE(frames, 60 * 10 + 2);
    EXPECT_GE(frames, 60 * 10 - 1);
    EXPECT_GE(secondFrameAt - 5 * second, pacer.period() / 2);
}

TEST(FramePacer, FollowsASourceAtTheSameRateThroughItsJitter) {
    // An animation drawing every 1/60 s, each picture a few milliseconds early or late, the late
    // ones in runs: each picture is taken when it appears, none waits for the next.
    FramePacer pacer(60);
    const std::int64_t jitter[] = {0, 6, 9, 9, -4, 2, 7, -7, 0, 8, 8, 8, -8, -8, 1};
    std::vector<std::int64_t> shown;
    for (int n = 0; n < 600; ++n) shown.push_back(n * second / 60 + jitter[n % 15] * millisecond);
    const auto taken = takeAt(pacer, shown);
    for (std::size_t n = 0; n + 1 < shown.size(); ++n) {
        EXPECT_LT(taken[n], shown[n + 1]) << "picture " << n << " was replaced before it was taken";
    }
}

TEST(FramePacer, NeverTakesTwoFramesWithinHalfAPeriod) {
    FramePacer pacer(30);
    const auto taken = takeAt(pacer, {0, 1 * millisecond, 2 * millisecond, 100 * millisecond, 101 * millisecond});
    for (std::size_t i = 1; i < taken.size(); ++i) EXPECT_GE(taken[i] - taken[i - 1], pacer.period() / 2);
}

TEST(FramePacer, RejectsRatesThatAreNotPositive) {
    EXPECT_THROW(FramePacer(0), std::invalid_argument);
    EXPECT_THROW(FramePacer(-1), std::invalid_argument);
}
