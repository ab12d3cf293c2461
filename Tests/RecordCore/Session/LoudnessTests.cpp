/*
 * Checks the loudness measure of a buffer of samples: how a level in decibels maps onto 0 to 1,
 * which sample formats and buffer sizes give no level at all, and how the smoothed level rises and
 * falls between readings.
 */
#include "RecordCore/Session/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vi {
namespace {

// The byte count goes in, not the sample count, so four floats are passed as 16 bytes in the
// 32-bit float format.
std::optional<double> floats(const std::vector<float>& samples) {
    return loudness(samples.data(), samples.size() * sizeof(float), {true, 32});
}
// The float flag can be set on 16-bit samples here; the case that sets it expects the 16-bit width
// to win and the samples to be read as integers.
std::optional<double> shorts(const std::vector<std::int16_t>& samples, bool floatFlag = false) {
    return loudness(samples.data(), samples.size() * sizeof(std::int16_t), {floatFlag, 16});
}

TEST(Loudness, LevelsAreLinearInDecibelsBetweenMinusFiftyAndFullScale) {
    struct Case {
        const char* what;
        std::optional<double> level;
        double expected;
    };
    const float tenth = 0.1f;
    // Worked: the level is (dBFS + 50) / 50 kept within 0 to 1, so RMS 0.1 at -20 dBFS gives 30 /
    // 50 = 0.6, RMS 0.001 at -60 dBFS falls below the floor, and 3277 / 32768 is about 0.1, which
    // gives 0.6 again.
    const Case cases[] = {
        {"silence", floats({0, 0, 0, 0}), 0.0},
        {"float full scale", floats({1, -1, 1, -1}), 1.0},
        {"16-bit most negative", shorts({-32768, -32768}), 1.0},
        {"RMS 0.1 is -20 dBFS", floats({tenth, -tenth, tenth, -tenth}), 0.6},
        {"RMS 0.001 is under the floor", floats({0.001f, -0.001f}), 0.0},
        {"16-bit with the float flag reads as integers", shorts({3277, -3277}, true), 0.6},
        {"louder than full scale is capped", floats({4, -4}), 1.0},
        {"not a number reads as silence", floats({std::nanf(""), 0}), 0.0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.level.has_value()) << c.what;
        EXPECT_NEAR(*c.level, c.expected, 0.001) << c.what;
    }
}

TEST(Loudness, BuffersThatCannotBeMeasuredGiveNoLevel) {
    const std::uint8_t bytes[8] = {};
    struct Case {
        const char* what;
        std::size_t size;
        SampleFormat format;
    };
    const Case cases[] = {
        {"16-bit buffer of one byte", 1, {false, 16}},
        {"float buffer of three bytes", 3, {true, 32}},
        {"24-bit samples", 6, {false, 24}},
        {"8-bit samples", 8, {false, 8}},
        {"32-bit integers", 8, {false, 32}},
        {"no bytes", 0, {true, 32}},
    };
    // Every buffer is zero bytes, so a missing level can come only from the size or the format,
    // never from the content.
    for (const auto& c : cases) EXPECT_FALSE(loudness(bytes, c.size, c.format).has_value()) << c.what;
    EXPECT_FALSE(loudness(nullptr, 8, {true, 32}).has_value());
}

TEST(Loudness, TrailingBytesOfAPartialSampleAreIgnored) {
    const float samples[2] = {1.0f, 1.0f};
    // Seven bytes hold one whole float and three stray bytes; the stray ones are dropped rather
    // than read as a sample.
    const auto level = loudness(samples, sizeof(samples) - 1, {true, 32}); // one whole sample
    ASSERT_TRUE(level);
    EXPECT_DOUBLE_EQ(*level, 1.0);
}

TEST(Loudness, RisesAtOnceAndFallsSlowly) {
    double level = 1.0;
    // Each silent step keeps 0.82 of the level before it: 1 → 0.82 → 0.6724 → 0.551368.
    const double falls[] = {0.82, 0.6724, 0.551368};
    for (double expected : falls) {
        level = smoothedLevel(level, 0.0);
        EXPECT_NEAR(level, expected, 1e-9);
    }
    // A louder reading replaces the smoothed level at once, with no climb over several steps.
    EXPECT_DOUBLE_EQ(smoothedLevel(level, 0.7), 0.7);
}

} // namespace
} // namespace vi
