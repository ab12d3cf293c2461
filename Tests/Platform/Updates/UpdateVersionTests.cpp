/*
 * Tests version handling. Versions are runs of digits separated by dots, compared part by part as
 * numbers of any length. compareVersions gives -1, 0 or 1, or nullopt when either side is not
 * valid.
 */
#include "Platform/Updates/UpdateVersion.h"

#include <gtest/gtest.h>

namespace vi::platform::updates {
namespace {

TEST(UpdateVersion, OrdersDotSeparatedNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"110", "100", 1},
        {"99", "100", -1},
        {"100", "100", 0},
        {"1.10", "1.9", 1},          // numbers, not text
        {"1.0", "1", 0},             // missing parts are zero
        {"1.0.1", "1", 1},
        {"007", "7", 0},             // leading zeros do not count
        {"123456789012345678901234567890", "123456789012345678901234567889", 1}, // beyond 64 bits
        {"2", "123456789012345678901234567890", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the arguments must negate the order, which checks every case both ways.
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(UpdateVersion, RefusesAnythingButDigitsAndDots) {
    for (const char* bad : {"", ".", "1.", ".1", "1..2", "1.0b", "-1", " 1", "1 ", "v1", "1,0"}) {
        EXPECT_FALSE(isValidVersion(bad)) << '"' << bad << '"';
        EXPECT_EQ(compareVersions(bad, "1"), std::nullopt) << '"' << bad << '"';
    }
}

} // namespace
} // namespace vi::platform::updates
