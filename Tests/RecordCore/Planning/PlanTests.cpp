/*
 * Checks how a Plan maps between source time and output time over its speed segments, and which
 * view its shots put on screen. It also checks that the faster SourceTimeCursor and PlanLookup
 * return exactly the doubles of Plan's own walks. Fixture builders lay out contiguous segments,
 * and each test samples the mapping at boundaries, inside cuts and holds, past both ends and at
 * NaN. The cursor and lookup tests compare against sourceTime and outputTime rather than against
 * hand-worked values, so they hold for any segment list manySegments makes.
 */
#include "RecordCore/Planning/Plan.h"

#include "PlanningExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vi {
namespace {

using Reason = SpeedSegment::Reason;

// Real time, a x10 wait, a cut, and real time again: 10 + 1 + 0 + 5 = 16 output seconds.
Plan cutAndSpeedPlan() {
    Plan plan;
    // A cut keeps speed 1 in the list but adds no output time, which is why the 5 s from 20 to 25
    // count for nothing in the 16 s total.
    plan.segments = {{0, 10, 1, Reason::normal}, {10, 20, 10, Reason::idle}, {20, 25, 1, Reason::cut},
                     {25, 30, 1, Reason::normal}};
    return plan;
}

TEST(PlanTimeMapping, PlanWithoutSegmentsMapsEverythingToZero) {
    const Plan plan;
    EXPECT_EQ(plan.outputDuration(), 0);
    // Every probe, including negative and very large times, must come back 0, and segment must
    // find nothing rather than fall back to some segment.
    for (double t : {-1.0, 0.0, 5.0, 1e9}) {
        EXPECT_EQ(plan.sourceTime(t), 0) << t;
        EXPECT_EQ(plan.outputTime(t), 0) << t;
        EXPECT_FALSE(plan.segment(t).has_value()) << t;
    }
}

TEST(PlanTimeMapping, SourceTimeAcrossSpeedUpAndCut) {
    const Plan plan = cutAndSpeedPlan();
    EXPECT_DOUBLE_EQ(plan.outputDuration(), 16);
    struct Case {
        double output;
        double source;
    };
    // Output 10.5 lies 0.5 s into the x10 segment that starts at output 10, so source is 10 + 0.5
    // * 10 = 15. Output past 16 clamps to the source end 30, while negative output passes through
    // unchanged.
    for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{5, 5}, Case{10, 10}, Case{10.5, 15},
                          Case{11, 25}, // the boundary skips the cut
                          Case{13, 27}, Case{16, 30}, Case{99, 30}}) {
        EXPECT_DOUBLE_EQ(plan.sourceTime(c.output), c.source) << "output " << c.output;
    }
}

TEST(PlanTimeMapping, OutputTimeAcrossSpeedUpAndCut) {
    const Plan plan = cutAndSpeedPlan();
    struct Case {
        double source;
        double output;
    };
    // Unlike sourceTime, outputTime clamps negative source to 0. Source 27.5 is 2.5 s into the
    // last real-time segment, which starts at output 11, giving 13.5.
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{10, 10}, Case{15, 10.5}, Case{20, 11},
                          Case{22, 11}, // inside the cut: where the kept material before it ends
                          Case{25, 11}, Case{27.5, 13.5}, Case{30, 16}, Case{40, 16}}) {
        EXPECT_DOUBLE_EQ(plan.outputTime(c.source), c.output) << "source " << c.source;
    }
}

TEST(PlanTimeMapping, SegmentLookupSkipsCuts) {
    const Plan plan = cutAndSpeedPlan();
    // Times that fall in no kept segment resolve to the last segment rather than to nothing:
    // inside the cut, at the end, or before 0.
    const SpeedSegment last = plan.segments.back();
    EXPECT_EQ(plan.segment(0), plan.segments[0]);
    EXPECT_EQ(plan.segment(10), plan.segments[1]);
    EXPECT_EQ(plan.segment(22), last); // inside the cut
    EXPECT_EQ(plan.segment(30), last); // at the end
    EXPECT_EQ(plan.segment(-1), last); // before the start
}

TEST(PlanTimeMapping, HoldStretchesASliverOverItsOutputLength) {
    Plan plan;
    // A hold plays 0.04 s of source at speed 0.04 / 2.2, so its output length is 0.04 / (0.04 /
    // 2.2) = 2.2 s.
    plan.segments = {{0, 0.04, 0.04 / 2.2, Reason::hold}, {0.04, 5, 1, Reason::normal}};
    EXPECT_NEAR(plan.segments[0].outputLength(), 2.2, 1e-12);
    EXPECT_NEAR(plan.outputDuration(), 2.2 + 4.96, 1e-12);
    double previous = -1;
    for (double output = 0; output < 2.2; output += 0.1) {
        const double source = plan.sourceTime(output);
        EXPECT_GE(source, 0);
        EXPECT_LE(source, 0.04);
        EXPECT_GT(source, previous); // still moving, only slowly
        previous = source;
    }
    // Output 3.2 is 1 s past the hold's end and inside the real-time segment from source 0.04, so
    // source is 0.04 + 1 = 1.04.
    EXPECT_NEAR(plan.sourceTime(2.2 + 1), 1.04, 1e-9);
}

// Source -> output -> source is the identity outside cuts; a time inside a cut comes back as the
// first kept time after the cut.
TEST(PlanTimeMapping, RoundTripsThroughCutsHoldsAndSpeedUps) {
    Plan plan;
    plan.segments = {{0, 0.04, 0.04 / 2.2, Reason::hold}, {0.04, 3, 1, Reason::normal},
                     {3, 9, 8, Reason::agentWorking},     {9, 12, 1, Reason::normal},
                     {12, 14, 1, Reason::cut},            {14, 18, 4, Reason::manual},
                     {18, 19, 1, Reason::cut},            {19, 19.96, 1, Reason::normal},
                     {19.96, 20, 0.04 / 2.8, Reason::hold}};
    // Steps of 0.01 s sweep every kind of segment here: both holds, the x8 and x4 speed-ups, both
    // cuts and real time.
    for (double source = 0; source < 20; source += 0.01) {
        const double back = plan.sourceTime(plan.outputTime(source));
        if (source >= 12 && source < 14) {
            EXPECT_NEAR(back, 14, 1e-9) << source;
        } else if (source >= 18 && source < 19) {
            EXPECT_NEAR(back, 19, 1e-9) << source;
        } else {
            EXPECT_NEAR(back, source, 1e-9) << source;
        }
    }
}

TEST(PlanView, CentredBaseViewWithoutShots) {
    Plan plan;
    plan.baseW = 0.31640625;
    plan.baseH = 1;
    // The base view is baseW wide, full height and centred horizontally: x = 0.5 - 0.31640625 / 2
    // = 0.341796875.
    const NRect base{0.5 - 0.31640625 * 0.5, 0, 0.31640625, 1};
    for (double t : {-1.0, 0.0, 100.0}) EXPECT_EQ(plan.view(t), base);
}

TEST(PlanView, ShotInForceIsTheLastStartedOne) {
    Plan plan;
    const NRect first{0, 0, 1, 1};
    const NRect second{0.2, 0.2, 0.5, 0.5};
    const NRect third{0.4, 0.4, 0.5, 0.5};
    // Shots are listed in start order. view picks the last shot whose start is at or before t, and
    // before any shot it uses the first one.
    plan.shots = {{1, first}, {5, second}, {8, third}};
    EXPECT_EQ(plan.view(0), first); // before the first shot
    EXPECT_EQ(plan.view(4.999), first);
    EXPECT_EQ(plan.view(5), second);
    EXPECT_EQ(plan.view(7.5), second);
    EXPECT_EQ(plan.view(8), third);
    EXPECT_EQ(plan.view(1e9), third);
}

// Cuts, speed-ups and real time of many lengths, one after another.
Plan manySegments(int count) {
    Plan plan;
    double t = 0;
    for (int i = 0; i < count; ++i) {
        // Indices 3, 10, 17 and so on are cuts. Other multiples of 3 are idle at speeds 1 to 13,
        // and the rest run at real time.
        const Reason reason = i % 7 == 3 ? Reason::cut : i % 3 == 0 ? Reason::idle : Reason::normal;
        // Lengths cycle through eleven values from 0.1 to 0.1 + 10 * 0.37 = 3.8 s, so boundaries
        // fall at many uneven times.
        const double length = 0.1 + (i % 11) * 0.37;
        plan.segments.push_back({t, t + length, reason == Reason::idle ? 1.0 + i % 13 : 1.0, reason});
        t += length;
    }
    return plan;
}

// The forward cursor must agree bit for bit with the plain walk, also when asked out of order.
TEST(SourceTimeCursor, AgreesExactlyWithThePlainWalk) {
    const Plan plan = manySegments(400);
    SourceTimeCursor cursor(plan);
    const double end = plan.outputDuration() + 1;
    // Frames at 60 a second start 5 frames before 0 and run 1 s past the output end, asked in
    // increasing order.
    for (int frame = -5; frame / 60.0 < end; ++frame) {
        const double output = frame / 60.0;
        ASSERT_EQ(cursor.sourceTime(output), plan.sourceTime(output)) << output;
    }
    // These probes jump backward and include NaN; the cursor must give NaN wherever the plain walk
    // does.
    for (double output : {3.0, std::numeric_limits<double>::quiet_NaN(), 100.0, 2.0, 50.0}) {
        const double expected = plan.sourceTime(output);
        const double actual = cursor.sourceTime(output);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual));
        } else {
            EXPECT_EQ(actual, expected) << output;
        }
    }
}


// The lookup must give the walks' own doubles: at every boundary, inside cuts, past both ends,
// and for a plan with no segments or a time that is not a number.
TEST(PlanLookup, AgreesExactlyWithThePlainWalks) {
    const Plan plan = manySegments(300);
    std::vector<double> sources{-1, 1e9, std::numeric_limits<double>::quiet_NaN()};
    std::vector<double> outputs{-1, 1e9, plan.outputDuration(), std::numeric_limits<double>::quiet_NaN()};
    for (const SpeedSegment& segment : plan.segments) {
        for (double s : {segment.start, segment.end, (segment.start + segment.end) / 2}) {
            sources.push_back(s);
            outputs.push_back(plan.outputTime(s));
            // The double just below each boundary's output time probes the earlier side of the
            // boundary as well as the boundary itself.
            outputs.push_back(std::nextafter(plan.outputTime(s), -1e300));
        }
    }
    const PlanLookup lookup(plan);
    EXPECT_EQ(lookup.outputDuration(), plan.outputDuration());
    // Two NaNs count as the same result, since NaN never compares equal to anything.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (double s : sources) EXPECT_TRUE(same(lookup.outputTime(s), plan.outputTime(s))) << "source " << s;
    for (double o : outputs) EXPECT_TRUE(same(lookup.sourceTime(o), plan.sourceTime(o))) << "output " << o;

    // A lookup built from a plan with no segments must match the plain plan's all-zero mapping,
    // including for negative times.
    const PlanLookup empty{Plan{}};
    for (double x : {-1.0, 0.0, 5.0}) {
        EXPECT_EQ(empty.outputTime(x), 0);
        EXPECT_EQ(empty.sourceTime(x), 0);
    }
    EXPECT_EQ(empty.outputDuration(), 0);
}

} // namespace
} // namespace vi
