#include "Platform/Capture/FrameSchedule.h"

#include <gtest/gtest.h>

#include <stdexcept>

using vi::capture::FrameSchedule;

namespace {
constexpr std::int64_t oneSecond = 1'000'000'000;
}

TEST(FrameSchedule, DeadlinesStayOnTheAbsoluteGridWithoutDrift) {
    FrameSchedule schedule(5 * oneSecond, 60);
    // Advancing on time for an hour of frames lands exactly on start + n/fps.
    for (int i = 0; i < 60 * 3600; ++i) schedule.advance(schedule.due());
    EXPECT_EQ(schedule.tick(), 60 * 3600);
    EXPECT_EQ(schedule.due(), 5 * oneSecond + 3600 * oneSecond);
}

TEST(FrameSchedule, ATickLateByLessThanAPeriodIsTakenAtOnceOlderOnesAreSkipped) {
    struct Case {
        std::int64_t now;    // when the tick that was due at 0 finished
        std::int64_t tick;   // the tick to take next
        std::int64_t skipped;
        bool atOnce;         // whether that tick is already due
    };
    // 30 fps: ticks every 33.33 ms.
    const Case cases[] = {
        {0, 1, 0, false},                  // on time
        {33'333'332, 1, 0, false},         // just before the next deadline
        {33'333'333, 1, 0, true},          // exactly on it: taken now, not thrown away
        {66'666'665, 1, 0, true},          // late by almost a period: still taken
        {66'666'666, 2, 1, true},          // a whole period late: the newest due tick instead
        {100 * 1'000'000, 3, 2, true},     // three periods late: no burst of the missed ones
        {10 * oneSecond + 1, 300, 299, true},
    };
    for (const auto& c : cases) {
        FrameSchedule schedule(0, 30);
        EXPECT_EQ(schedule.advance(c.now), c.skipped) << c.now;
        EXPECT_EQ(schedule.tick(), c.tick) << c.now;
        EXPECT_EQ(schedule.due() <= c.now, c.atOnce) << c.now;
        // Whatever was taken, the tick after it is still ahead: a late thread takes one tick now
        // and then waits again.
        EXPECT_GT(schedule.due() + oneSecond / 30, c.now) << c.now;
    }
}

TEST(FrameSchedule, AThreadThatIsAlwaysALittleLateKeepsTheFullRate) {
    // Every tick is finished 20 ms after it was due, more than half a period at 60 fps: each is
    // still taken, so an hour holds every tick.
    FrameSchedule schedule(0, 60);
    std::int64_t skipped = 0;
    for (int i = 0; i < 60 * 3600; ++i) skipped += schedule.advance(schedule.due() + 20'000'000);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(schedule.tick(), 60 * 3600);
}

TEST(FrameSchedule, RejectsRatesThatAreNotPositive) {
    EXPECT_THROW(FrameSchedule(0, 0), std::invalid_argument);
    EXPECT_THROW(FrameSchedule(0, -5), std::invalid_argument);
}
