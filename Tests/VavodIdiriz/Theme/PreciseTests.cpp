/*
 * Pins down precise(): minutes, two-digit seconds and a tenth that is truncated, not rounded.
 * Negative and NaN times show as zero, and huge or infinite times clamp to the same text as 1e15
 * seconds instead of overflowing.
 */
#include "VavodIdiriz/Theme/Precise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vi::ui {
namespace {

struct PreciseCase {
    double seconds;
    const char* text;
};

TEST(PreciseTest, ReadsMinutesSecondsAndTruncatedTenths) {
    const PreciseCase cases[] = {
        {0, "0:00.0"},
        {-2, "0:00.0"},
        {std::nan(""), "0:00.0"},
        {65.37, "1:05.3"},
        {599.99, "9:59.9"},
        {3600, "60:00.0"}, // no hours
        {1.99, "0:01.9"},  // truncated, not rounded
        {2.3, "0:02.2"},   // (2.3 - 2) * 10 is 2.9999... in double precision
        {12.7, "0:12.6"},
        {10.3, "0:10.3"},
        {7200, "120:00.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(precise(c.seconds).toStdString(), c.text) << c.seconds;
    }
}

TEST(PreciseTest, ClampsInfiniteAndHugeTimesInsteadOfOverflowing) {
    // Infinity, 2^63 and the largest double must all give exactly the text of 1e15 seconds;
    // negative infinity is treated like any negative time.
    const auto clamped = precise(1e15).toStdString();
    EXPECT_EQ(precise(std::numeric_limits<double>::infinity()).toStdString(), clamped);
    EXPECT_EQ(precise(std::ldexp(1.0, 63)).toStdString(), clamped);
    EXPECT_EQ(precise(std::numeric_limits<double>::max()).toStdString(), clamped);
    EXPECT_EQ(precise(-std::numeric_limits<double>::infinity()).toStdString(), "0:00.0");
}

} // namespace
} // namespace vi::ui
