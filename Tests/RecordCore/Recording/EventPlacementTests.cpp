#include "RecordCore/Recording/EventPlacement.h"

#include <gtest/gtest.h>

using vi::InputLog;
using vi::placedEvents;
using vi::ReportedPress;

namespace {
// The pointer rests at (0.2, 0.2) until 10.0 s, then at (0.8, 0.6), sampled every 1/60 s.
std::vector<InputLog::CursorSample> samples() {
    std::vector<InputLog::CursorSample> cursor;
    for (int i = 0; i < 120; ++i) {
        const double t = 9.5 + i / 60.0;
        cursor.push_back(t < 10.0 ? InputLog::CursorSample{t, 0.2, 0.2} : InputLog::CursorSample{t, 0.8, 0.6});
    }
    return cursor;
}
} // namespace

TEST(EventPlacement, APressIsPlacedWhereThePointerWasSeenClosestToIt) {
    struct Case {
        const char* what;
        double time;
        double observedAt;
        double askedX;
        double askedY;
        double x;
        double y;
    };
    const Case cases[] = {
        // Handled at once: the place asked then is the closest sighting.
        {"handled at once", 9.8001, 9.80015, 0.21, 0.22, 0.21, 0.22},
        // Handled a second late, after the pointer moved on: the samples around the press tell.
        {"handled late", 9.8, 10.8, 0.8, 0.6, 0.2, 0.2},
        {"handled late after a move", 10.2, 11.5, 0.1, 0.9, 0.8, 0.6},
        // Before any sample and handled soon: what was asked.
        {"before the samples", 9.0, 9.01, 0.5, 0.5, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        const auto events = placedEvents({{c.time, ReportedPress::Kind::click, c.observedAt, c.askedX, c.askedY}}, samples(), 0.1);
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].t, c.time) << c.what;
        EXPECT_DOUBLE_EQ(*events[0].x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(*events[0].y, c.y) << c.what;
    }
}

TEST(EventPlacement, PressesOutsideAreLeftOutKeysHaveNoPlaceAndScrollsAreThinned) {
    const std::vector<ReportedPress> presses = {
        {9.60, ReportedPress::Kind::key, 0, -1, -1},
        // Outside the region where it happened, though the pointer was inside when it was handled.
        {9.61, ReportedPress::Kind::rightClick, 12.0, 0.5, 0.5},
        {10.10, ReportedPress::Kind::scroll, 10.10, 0.8, 0.6},
        {10.15, ReportedPress::Kind::scroll, 10.15, 0.8, 0.6}, // within 0.1 s of the last: dropped
        {10.21, ReportedPress::Kind::scroll, 10.21, 0.8, 0.6},
        {10.30, ReportedPress::Kind::rightClick, 10.30, 0.8, 0.6},
    };
    auto cursor = samples();
    for (auto& sample : cursor)
        if (sample.t < 10.0) sample.x = -0.5; // left of the region before 10 s
    const auto events = placedEvents(presses, cursor, 0.1);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, InputLog::Event::Kind::key);
    EXPECT_FALSE(events[0].x);
    EXPECT_EQ(events[1].kind, InputLog::Event::Kind::scroll);
    EXPECT_EQ(events[1].t, 10.10);
    EXPECT_EQ(events[2].t, 10.21);
    EXPECT_EQ(events[3].kind, InputLog::Event::Kind::rightClick);
}
