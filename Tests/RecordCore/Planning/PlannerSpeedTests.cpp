/*
 * Exercises the planner's detail steps one at a time. speedSegments finds waits in activity
 * samples and an optional input log and turns them into speed-ups, fill lays speed blocks into
 * contiguous segments, remove marks removed time as cuts, and hold stretches a sliver for a title
 * or end card. Each step runs from a table of named cases compared with test::expectSegments under
 * SCOPED_TRACE, so a failure names its case. The worked numbers in the case names give the speed
 * rule: the fast stretch over 0.8 for idle or 2.5 for agent work, rounded.
 */
#include "RecordCore/Planning/Planner.h"
#include "RecordCore/Planning/PlannerSpeed.h"

#include "PlanningExpect.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace vi {
namespace {

using Planner::detail::fill;
using Planner::detail::hold;
using Planner::detail::remove;
using Planner::detail::speedSegments;
using Reason = SpeedSegment::Reason;

// Activity samples at 15 a second over [from, to) with one energy.
void addSamples(std::vector<ActivitySample>& samples, double from, double to, double energy) {
    // Samples are appended at t, t + 1/15 and so on while t < to, so a 20 s range gives about 300
    // samples. The third field is left unset.
    for (double t = from; t < to; t += 1.0 / 15) samples.push_back({t, energy, std::nullopt});
}

// A log in which nothing happens, with key tracking as given.
InputLog restingLog(std::optional<bool> keysTracked) {
    // The log has no cursor samples and no events; only the key-tracking flag varies between uses.
    return InputLog({}, {}, keysTracked, std::nullopt, std::nullopt);
}

struct DetectorCase {
    std::string name;
    double duration;
    std::vector<ActivitySample> samples;
    std::optional<InputLog> log;
    double maxSpeed;
    std::vector<SpeedSegment> expected;
};

// In each speed-up, 0.4 s of real time stays before the fast part and 0.5 s after it. A 10 s wait
// therefore leaves 0.4 to 9.5, that is 9.1 s, to speed up.
std::vector<DetectorCase> detectorCases() {
    std::vector<DetectorCase> cases;
    cases.push_back({"still screen without log: ramps round an idle speed-up, 9.1 / 0.8 rounds to 11", 10, {},
                     std::nullopt, 40,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 9.5, 11, Reason::idle}, {9.5, 10, 1, Reason::normal}}});
    cases.push_back({"a wait shorter than 3 s stays real time", 2.9, {}, std::nullopt, 40, {{0, 2.9, 1, Reason::normal}}});
    cases.push_back({"a 20 s wait: 19.1 / 0.8 = 23.875 gives x24", 20, {}, std::nullopt, 40,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 19.5, 24, Reason::idle}, {19.5, 20, 1, Reason::normal}}});
    // A cap of 1 would allow no speed-up, yet the result is x2 rather than x1.
    cases.push_back({"a speed cap of 1 still speeds up at x2", 10, {}, std::nullopt, 1,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 9.5, 2, Reason::idle}, {9.5, 10, 1, Reason::normal}}});
    cases.push_back({"a cap of 7.5 rounds to x8", 10, {}, std::nullopt, 7.5,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 9.5, 8, Reason::idle}, {9.5, 10, 1, Reason::normal}}});
    // 3.6 / 0.8 = 4.5, but the fast part plays at x6, so it lasts 3.6 / 6 = 0.6 s of output.
    cases.push_back({"the short floor: 3.6 s of fast part plays at x6, not 4.5", 4.5, {}, std::nullopt, 40,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 4.0, 6, Reason::idle}, {4.0, 4.5, 1, Reason::normal}}});

    std::vector<ActivitySample> changing;
    // Energy 0.1 throughout is far above the 0.0035 floor, so the screen counts as changing for
    // the whole 20 s.
    addSamples(changing, 0, 20, 0.1);
    // With keys tracked and no input, the change is read as agent work. Its divisor is 2.5 instead
    // of idle's 0.8, so the same wait plays slower.
    cases.push_back({"a changing screen while input rests: agent working, 19.1 / 2.5 = 7.64 gives x8", 20, changing,
                     restingLog(true), 40,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 19.5, 8, Reason::agentWorking}, {19.5, 20, 1, Reason::normal}}});
    cases.push_back({"key tracking unknown counts as tracked", 20, changing, restingLog(std::nullopt), 40,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 19.5, 8, Reason::agentWorking}, {19.5, 20, 1, Reason::normal}}});
    // This case and the next hold the same changing samples and differ only in the log. Without
    // key tracking, or without any log, no speed-up is made at all.
    cases.push_back({"without key tracking a changing screen may be typing: real time", 20, changing,
                     restingLog(false), 40, {{0, 20, 1, Reason::normal}}});
    cases.push_back({"without a log a changing screen is real time", 20, changing, std::nullopt, 40,
                     {{0, 20, 1, Reason::normal}}});
    std::vector<ActivitySample> agentTail;
    // The screen changes only in the last 2 s and is still before that.
    addSamples(agentTail, 10, 12, 0.1);
    cases.push_back({"idle then agent working joins one agent run of 12 s: 11.1 / 2.5 gives x4", 12, agentTail,
                     restingLog(true), 40,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 11.5, 4, Reason::agentWorking}, {11.5, 12, 1, Reason::normal}}});
    // These are the same changing samples over 3.9 s. The agent run falls short of its 4 s
    // minimum, which is longer than the 3 s minimum for an idle wait.
    cases.push_back({"an agent run shorter than 4 s stays real time", 3.9, changing, restingLog(true), 40,
                     {{0, 3.9, 1, Reason::normal}}});

    // A key press at 5 s makes the slots from 4.5 to 5.75 busy (0.5 s reach either side); the
    // real-time stretches round it merge into one segment.
    const InputLog typing({}, {{5, InputLog::Event::Kind::key, std::nullopt, std::nullopt}}, true);
    // The first fast part ends 0.5 s before the busy slots start at 4.5, so at 4.0. The second
    // starts 0.4 s after they end at 5.75, so at 6.15. Both parts are short and play at x6, as in
    // the short-floor case.
    cases.push_back({"input splits a wait in two, real time merged between", 10, {}, typing, 40,
                     {{0, 0.4, 1, Reason::normal},
                      {0.4, 4.0, 6, Reason::idle},
                      {4.0, 6.15, 1, Reason::normal},
                      {6.15, 9.5, 6, Reason::idle},
                      {9.5, 10, 1, Reason::normal}}});

    std::vector<ActivitySample> belowFloor;
    // 0.0034 sits just under 0.0035, which the next case shows already counts as change.
    addSamples(belowFloor, 0, 10, 0.0034);
    cases.push_back({"energy just below the floor is still", 10, belowFloor, std::nullopt, 40,
                     {{0, 0.4, 1, Reason::normal}, {0.4, 9.5, 11, Reason::idle}, {9.5, 10, 1, Reason::normal}}});
    std::vector<ActivitySample> atFloor;
    addSamples(atFloor, 0, 10, 0.0035);
    cases.push_back({"energy at the floor is change", 10, atFloor, std::nullopt, 40, {{0, 10, 1, Reason::normal}}});
    return cases;
}

TEST(SpeedDetector, Cases) {
    for (const DetectorCase& c : detectorCases()) {
        SCOPED_TRACE(c.name);
        // The log is passed by pointer, and a case without one passes nullptr.
        test::expectSegments(speedSegments(c.duration, c.samples, c.log ? &*c.log : nullptr, c.maxSpeed), c.expected);
    }
}

TEST(SpeedDetector, NothingToPlanWithoutAPositiveFiniteDuration) {
    // Zero, negative, NaN and infinite durations all give an empty list rather than a single
    // segment.
    for (double d : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(speedSegments(d, {}, nullptr, 40).empty()) << d;
    }
}

TEST(SpeedDetector, AbsurdDurationIsPlannedUpToTheLongestSource) {
    // A finite but huge duration is not rejected; the last segment ends at Planner::longestSource
    // instead.
    const std::vector<SpeedSegment> segments = speedSegments(1e300, {}, nullptr, 40);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.back().end, Planner::longestSource);
}

TEST(SpeedBlocksFill, Cases) {
    struct Case {
        std::string name;
        std::vector<SpeedBlock> blocks;
        double duration;
        std::vector<SpeedSegment> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // For a positive duration, gaps between blocks come back as real-time normal segments and the
    // last segment ends at the duration.
    const std::vector<Case> cases = {
        {"no blocks, no duration", {}, 0, {}},
        {"no blocks", {}, 10, {{0, 10, 1, Reason::normal}}},
        {"an overlap goes to the block that starts first",
         {{5, 15, 8, Reason::manual}, {0, 10, 4, Reason::manual}},
         20,
         {{0, 10, 4, Reason::manual}, {10, 15, 8, Reason::manual}, {15, 20, 1, Reason::normal}}},
        {"too slow and negative speeds play at x0.05",
         {{2, 4, 0.01, Reason::manual}, {6, 8, -3, Reason::manual}},
         10,
         {{0, 2, 1, Reason::normal},
          {2, 4, 0.05, Reason::manual},
          {4, 6, 1, Reason::normal},
          {6, 8, 0.05, Reason::manual},
          {8, 10, 1, Reason::normal}}},
        {"blocks beyond the duration are clipped or skipped",
         {{8, 12, 4, Reason::idle}, {11, 13, 4, Reason::idle}},
         10,
         {{0, 8, 1, Reason::normal}, {8, 10, 4, Reason::idle}}},
        {"a block of no length is skipped", {{3, 3.0000005, 4, Reason::manual}}, 10, {{0, 10, 1, Reason::normal}}},
        {"adjacent segments are not merged",
         {{0, 5, 1, Reason::normal}},
         10,
         {{0, 5, 1, Reason::normal}, {5, 10, 1, Reason::normal}}},
        {"times that are not numbers place nothing; infinite ones are clipped",
         {{nan, 4, 4, Reason::manual}, {2, nan, 4, Reason::manual}, {1, 2, nan, Reason::manual},
          {-inf, 3, 4, Reason::manual}, {7, inf, 2, Reason::manual}},
         10,
         {{0, 3, 4, Reason::manual}, {3, 7, 1, Reason::normal}, {7, 10, 2, Reason::manual}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectSegments(fill(c.blocks, c.duration), c.expected);
    }
}

TEST(RemovedTime, Cases) {
    struct Case {
        std::string name;
        std::vector<TimeRange> removed;
        std::vector<SpeedSegment> segments;
        std::vector<SpeedSegment> expected;
    };
    const std::vector<SpeedSegment> tenSeconds{{0, 10, 1, Reason::normal}};
    // remove splits segments at each range's ends and marks the inside as cut. Newly cut pieces
    // play at speed 1, whatever the segment's own speed was.
    const std::vector<Case> cases = {
        {"nothing removed", {}, tenSeconds, tenSeconds},
        {"a cut inside a segment", {{5, 8}}, tenSeconds,
         {{0, 5, 1, Reason::normal}, {5, 8, 1, Reason::cut}, {8, 10, 1, Reason::normal}}},
        {"overlapping cuts: the second only cuts what the first left",
         {TimeRange::stored(5, 8), TimeRange::stored(6, 9)},
         tenSeconds,
         {{0, 5, 1, Reason::normal}, {5, 8, 1, Reason::cut}, {8, 9, 1, Reason::cut}, {9, 10, 1, Reason::normal}}},
        {"a cut across segments keeps each side's speed; cuts play at x1",
         {{3, 12}},
         {{0, 5, 4, Reason::manual}, {5, 10, 1, Reason::normal}, {10, 20, 8, Reason::idle}},
         {{0, 3, 4, Reason::manual},
          {3, 5, 1, Reason::cut},
          {5, 10, 1, Reason::cut},
          {10, 12, 1, Reason::cut},
          {12, 20, 8, Reason::idle}}},
        {"cuts at both ends and slivers dropped",
         {{0, 2}, {9.9999995, 12}},
         tenSeconds,
         {{0, 2, 1, Reason::cut}, {2, 9.9999995, 1, Reason::normal}}},
        {"a cut segment is never cut again", {{1, 2}}, {{0, 4, 3, Reason::cut}}, {{0, 4, 3, Reason::cut}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectSegments(remove(c.removed, c.segments), c.expected);
    }
}

// Sorted ranges that lie apart take a one-pass route; ranges in any other arrangement take the
// general one. A reversed range far beyond the segments cuts nothing but forces the general route,
// so both routes must agree exactly on random plans.
TEST(RemovedTime, SortedRangesGiveTheSamePiecesAsTheGeneralRoute) {
    // A fixed seed keeps the 200 random rounds the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(0.01, 3);
    const Reason reasons[] = {Reason::normal, Reason::idle, Reason::manual, Reason::cut};
    for (int round = 0; round < 200; ++round) {
        std::vector<SpeedSegment> segments;
        // Segments of 0.01 to 3 s at whole speeds 1 to 8 cover about the first 60 s, and some of
        // them are already cuts.
        for (double t = 0; t < 60;) {
            const double end = t + length(random);
            segments.push_back({t, end, 1.0 + static_cast<double>(random() % 8), reasons[random() % 4]});
            t = end;
        }
        std::vector<TimeRange> removed;
        // Removed ranges start after one random gap and run on to 70 s, past the segments, so
        // ranges beyond the end are exercised too.
        for (double t = length(random); t < 70;) {
            const double end = t + length(random);
            removed.push_back({t, end});
            t = random() % 4 == 0 ? end : end + length(random); // sometimes touching
        }
        std::vector<TimeRange> forcedGeneral = removed;
        // Its end lies before its start, so the range is out of order and cuts nothing.
        forcedGeneral.push_back(TimeRange::stored(1000, 999));
        // The comparison is exact equality of the segment lists, not equality within a tolerance.
        ASSERT_EQ(remove(removed, segments), remove(forcedGeneral, segments)) << "round " << round;
    }
}

TEST(CardHolds, Cases) {
    struct Case {
        std::string name;
        std::vector<SpeedSegment> segments;
        bool atStart;
        double seconds;
        std::vector<SpeedSegment> expected;
    };
    // hold takes the first kept segment when atStart is true and the last one otherwise. It splits
    // off 0.04 s at that segment's start or end and gives the piece speed 0.04 / seconds, so the
    // piece lasts seconds of output.
    const std::vector<Case> cases = {
        {"title: the first 0.04 s of the first kept segment lasts 2.2 s",
         {{0, 1, 1, Reason::cut}, {1, 10, 4, Reason::manual}},
         true,
         2.2,
         {{0, 1, 1, Reason::cut}, {1, 1.04, 0.04 / 2.2, Reason::hold}, {1.04, 10, 4, Reason::manual}}},
        {"end card: the last 0.04 s of the last kept segment lasts 2.8 s",
         {{0, 10, 1, Reason::normal}, {10, 12, 1, Reason::cut}},
         false,
         2.8,
         {{0, 9.96, 1, Reason::normal}, {9.96, 10, 0.04 / 2.8, Reason::hold}, {10, 12, 1, Reason::cut}}},
        {"a kept segment of 0.08 s or less gets no hold",
         {{0, 0.08, 1, Reason::normal}, {0.08, 5, 6, Reason::idle}},
         true,
         2.2,
         {{0, 0.08, 1, Reason::normal}, {0.08, 5, 6, Reason::idle}}},
        {"only cuts: nothing to hold", {{0, 5, 1, Reason::cut}}, false, 2.8, {{0, 5, 1, Reason::cut}}},
        {"no segments", {}, true, 2.2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectSegments(hold(c.segments, c.atStart, c.seconds), c.expected);
    }
}

} // namespace
} // namespace vi
