#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/Precise.h"

#include <gtest/gtest.h>

#include <vector>

namespace vi::ui::timeline {
namespace {

TEST(TimelineScale, FitsTheOutputAndHoldsItsFloors) {
    struct Case {
        double width, duration, zoom;
        double pps, content;
    };
    const Case cases[] = {
        {1118, 10, 1, 100, 1000},      // lanes of 1000 points hold ten seconds
        {1118, 10, 4, 400, 4000},      // the zoom widens the content
        {1118, 0, 1, 2000, 1000},      // an empty plan is half a second wide
        {1018, 7200, 1, 1, 7200},      // two hours at 900 points: 1 pt/s, wider than the area
        {100, 60, 1, 1, 60},           // no room for lanes: the floor, the output's own width
        {1118, std::nan(""), 1, 2000, 1000},
    };
    for (const Case& c : cases) {
        const double w = lanesWidth(c.width);
        const double total = scaleTotal(c.duration);
        const double pps = pointsPerSecond(w, total, c.zoom);
        EXPECT_DOUBLE_EQ(pps, c.pps) << c.width << " " << c.duration;
        EXPECT_DOUBLE_EQ(contentWidth(w, total, pps), std::max(w, c.content)) << c.width << " " << c.duration;
    }
    const double frozen = 37;
    EXPECT_EQ(pointsPerSecond(1000, 10, 1, &frozen), 37);
}

TEST(TimelineRulerTicks, StepKeepsLabelsSeventyPointsApart) {
    struct Case {
        double pps, step;
    };
    for (const Case& c : {Case{140, 0.5}, Case{139, 1}, Case{70, 1}, Case{69.9, 2}, Case{14, 5}, Case{13.9, 10},
                          Case{1, 120}, Case{0.2334, 300}, Case{0.1, 600}}) {
        EXPECT_EQ(rulerStep(c.pps), c.step) << c.pps;
    }
}

TEST(TimelineRulerTicks, TicksStopAtTheOutputEnd) {
    struct Case {
        double total, step, pps;
        std::vector<double> labelled, minor;
    };
    const Case cases[] = {
        {10.3, 5, 14, {0, 5, 10}, {1, 2, 3, 4, 6, 7, 8, 9}},
        {10, 5, 14, {0, 5, 10}, {1, 2, 3, 4, 6, 7, 8, 9}},
        {0.5, 0.5, 2000, {0, 0.5}, {0.1, 0.2, 0.3, 0.4}}, // the empty plan at 1000 points
    };
    for (const Case& c : cases) {
        const Ticks t = ticks(c.total, c.step, c.pps, 0, 1e9);
        ASSERT_EQ(t.labelled.size(), c.labelled.size()) << c.total;
        for (std::size_t i = 0; i < t.labelled.size(); ++i) EXPECT_NEAR(t.labelled[i], c.labelled[i], 1e-9);
        ASSERT_EQ(t.minor.size(), c.minor.size()) << c.total;
        for (std::size_t i = 0; i < t.minor.size(); ++i) EXPECT_NEAR(t.minor[i], c.minor[i], 1e-9);
    }
}

TEST(TimelineRulerTicks, ExposedStretchGivesOnlyItsTicks) {
    // Two hours at 1 pt/s, 120 s steps: a 300-point stretch in the middle.
    const Ticks t = ticks(7200, 120, 1, 3000, 3300);
    EXPECT_EQ(t.labelled, (std::vector<double>{3000, 3120, 3240}));
    EXPECT_EQ(t.minor.front(), 3024);
    EXPECT_EQ(t.minor.back(), 3288);
    EXPECT_EQ(ticks(7200, 120, 1, 0, 1e9).labelled.size(), 61u);
}

TEST(TimelineRulerTicks, LabelsReadTenthsOnlyAtTheHalfSecondStep) {
    EXPECT_EQ(precise(0.5), "0:00.5");
    EXPECT_EQ(precise(1.0), "0:01.0");
    EXPECT_EQ(clock(5), "0:05");
    EXPECT_EQ(clock(0.3), "0:00"); // the label column's output length below half a second
}

} // namespace
} // namespace vi::ui::timeline
