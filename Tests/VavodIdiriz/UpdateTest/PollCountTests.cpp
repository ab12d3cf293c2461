/*
 * Checks, case by case, how UpdateTest::pollCount turns a seconds text into a count of
 * quarter-second polls, and when it also fills the warning.
 */
#include "VavodIdiriz/UpdateTest/UpdateTest.h"

#include <gtest/gtest.h>

namespace vi::app {
namespace {

TEST(UpdateTestPolls, SecondsBecomeQuarterSecondPolls) {
    struct Case {
        const char* seconds; // null: not set
        int polls;
        bool warns;
    };
    // Four polls a second, rounded down: "2.6" gives 10.4, so 10, and "0.1" gives 0.4, so 0. Text
    // that is not wholly a number quietly gets 1200 polls (300 s). A negative, non-finite or too
    // large number also gets 1200, but with a warning.
    const Case cases[] = {
        {nullptr, 1200, false}, {"", 1200, false},    {"ten", 1200, false},  {"2.6", 10, false},
        {"0", 0, false},        {"0.1", 0, false},    {"0.25", 1, false},    {"1e2", 400, false},
        {"5 ", 1200, false}, // the whole text must be a number
        {"-1", 1200, true},     {"nan", 1200, true},  {"inf", 1200, true},   {"1e300", 1200, true},
        {"1e999", 1200, true},  {"536870912", 1200, true}, // four times it passes INT_MAX
        {"536870911.75", 2147483647, false},
    };
    for (const Case& c : cases) {
        std::string warning;
        EXPECT_EQ(UpdateTest::pollCount(c.seconds, &warning), c.polls) << (c.seconds ? c.seconds : "(unset)");
        EXPECT_EQ(!warning.empty(), c.warns) << (c.seconds ? c.seconds : "(unset)");
    }
}

} // namespace
} // namespace vi::app
