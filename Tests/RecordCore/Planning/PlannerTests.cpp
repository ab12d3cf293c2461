/*
 * Tests Planner::plan from end to end. From source info, activity samples, an optional input log
 * and either a Project or PlanOptions, it must choose where speed-ups come from, apply trims, cuts
 * and card holds, place zoom shots, work inside a crop and survive broken numbers. expectValidPlan
 * states the invariants every result must meet and runs after most assembly tests. The remaining
 * tests cover logs stored out of time order and Planner::autoSpeedBlocks, whose blocks are the
 * fast segments of the speed detector.
 */
#include "RecordCore/Planning/Planner.h"

#include "PlanningExpect.h"
#include "Support/SyntheticSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vi {
namespace {

using Reason = SpeedSegment::Reason;

// This is a 1920 x 1080 source of 10 s. With no samples and no log, the speed detector sees all of
// it as still.
const SourceInfo tenSeconds{1920, 1080, 10, 60, true};
// This is the window aspect handed to plan. It matches the 1920 x 1080 source, so the base view
// here is the whole frame.
constexpr double wide = 16.0 / 9;
const NRect fullSourceBase{0, 0, 1, 1};

// What every plan must be, whatever it was made from: segments from 0 covering the source in
// order with positive finite speeds, a finite output, shots ordered from the base view at 0.
void expectValidPlan(const Plan& plan) {
    EXPECT_TRUE(std::isfinite(plan.source.duration));
    // covered tracks where the previous segment ended. Each segment must start there within 1e-6,
    // and the last must reach the source duration.
    double covered = 0;
    for (const SpeedSegment& s : plan.segments) {
        EXPECT_NEAR(s.start, covered, 1e-6) << s;
        EXPECT_LE(s.start, s.end) << s;
        EXPECT_GT(s.speed, 0) << s;
        EXPECT_TRUE(std::isfinite(s.speed)) << s;
        covered = s.end;
    }
    if (!plan.segments.empty()) {
        EXPECT_NEAR(covered, plan.source.duration, 1e-6);
    }
    EXPECT_TRUE(std::isfinite(plan.outputDuration()));
    // A plan carries at least the base shot at time 0, even with no zoom at all.
    ASSERT_FALSE(plan.shots.empty());
    EXPECT_EQ(plan.shots.front().start, 0);
    for (std::size_t i = 0; i < plan.shots.size(); ++i) {
        const NRect& v = plan.shots[i].view;
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.w) && std::isfinite(v.h)) << v;
        if (i > 0) {
            EXPECT_LE(plan.shots[i - 1].start, plan.shots[i].start);
        }
    }
    // The base view is a fraction of the source picture, so both of its sides lie in (0, 1].
    EXPECT_TRUE(plan.baseW > 0 && plan.baseW <= 1 && plan.baseH > 0 && plan.baseH <= 1);
}

// Real time trimmed to [1, 9] with a cut [4, 5], a title and the default end card.
Project trimmedWithCards() {
    Project project;
    // An explicit empty block list turns automatic speed-ups off, so only trims, the cut and the
    // cards shape the plan.
    project.speedBlocks = std::vector<SpeedBlock>{};
    project.trimStart = 1;
    project.trimEnd = 9;
    project.cuts = {{4, 5}};
    project.showTitle = true;
    project.title = "Demo";
    project.showEnd = true;
    return project;
}

TEST(PlanAssembly, SpeedSourcesAndHolds) {
    struct Case {
        std::string name;
        Project project;
        std::vector<SpeedSegment> expected;
    };
    std::vector<Case> cases;
    // A default Project gives the same idle speed-up as the detector's still 10 s case: 0.4 to 9.5
    // at x11.
    cases.push_back({"automatic speed-ups by default", Project{},
                     {{0, 0.4, 1, Reason::normal}, {0.4, 9.5, 11, Reason::idle}, {9.5, 10, 1, Reason::normal}}});
    Project off;
    off.skipWaiting = false;
    cases.push_back({"skipping waits off", off, {{0, 10, 1, Reason::normal}}});
    Project none;
    none.speedBlocks = std::vector<SpeedBlock>{};
    cases.push_back({"an empty list of blocks means no speed-ups", none, {{0, 10, 1, Reason::normal}}});
    Project own;
    own.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(2, 4, 3, Reason::manual)};
    cases.push_back({"the user's blocks replace the automatic ones", own,
                     {{0, 2, 1, Reason::normal}, {2, 4, 3, Reason::manual}, {4, 10, 1, Reason::normal}}});

    // Trimmed time becomes cuts at both ends. Each hold takes 0.04 s from the kept side next to
    // its card: 1 to 1.04 for the title and 8.96 to 9 for the end card.
    cases.push_back({"trims and a cut, held behind the title and end cards", trimmedWithCards(),
                     {{0, 1, 1, Reason::cut},
                      {1, 1.04, 0.04 / 2.2, Reason::hold},
                      {1.04, 4, 1, Reason::normal},
                      {4, 5, 1, Reason::cut},
                      {5, 8.96, 1, Reason::normal},
                      {8.96, 9, 0.04 / 2.8, Reason::hold},
                      {9, 10, 1, Reason::cut}}});
    // Copies of none keep speed-ups off, so any change in the segments comes from card holds
    // alone.
    Project blankTitle = none;
    blankTitle.showTitle = true;
    cases.push_back({"an empty title holds nothing", blankTitle, {{0, 10, 1, Reason::normal}}});
    Project spaceTitle = blankTitle;
    spaceTitle.title = " ";
    cases.push_back({"a title of one space still holds", spaceTitle,
                     {{0, 0.04, 0.04 / 2.2, Reason::hold}, {0.04, 10, 1, Reason::normal}}});
    Project hiddenEnd = none;
    // An explicitly empty end text holds nothing, even though showEnd is set.
    hiddenEnd.endTitle = "";
    hiddenEnd.showEnd = true;
    cases.push_back({"an end card without text holds nothing", hiddenEnd, {{0, 10, 1, Reason::normal}}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There are no activity samples and no log, and the 16:9 aspect keeps the base view at the
        // whole frame.
        const Plan plan = Planner::plan(tenSeconds, {}, std::nullopt, c.project, wide);
        test::expectSegments(plan.segments, c.expected);
        expectValidPlan(plan);
    }
}

TEST(PlanAssembly, TrimsCutsAndCardsGiveTheOutputLength) {
    const Plan plan = Planner::plan(tenSeconds, {}, std::nullopt, trimmedWithCards(), wide);
    // 2.2 s of title hold, 2.96 s kept from 1.04 to 4, 3.96 s kept from 5 to 8.96 and 2.8 s of end
    // hold make 11.92 s.
    EXPECT_NEAR(plan.outputDuration(), 2.2 + 2.96 + 3.96 + 2.8, 1e-9);
    EXPECT_NEAR(plan.sourceTime(0), 1, 1e-12);              // the title shows the first kept frame
    EXPECT_NEAR(plan.sourceTime(2.2 + 2.96 + 1e-6), 5, 1e-5); // straight past the cut
    // The end of the output maps to 10, the source end, even though 9 to 10 is trimmed away.
    EXPECT_NEAR(plan.sourceTime(plan.outputDuration()), 10, 1e-12);
}

TEST(PlanAssembly, ZoomSources) {
    const std::optional<InputLog> clicks =
        InputLog({}, {{8.75, InputLog::Event::Kind::click, 0.2, 0.3}, {9.5, InputLog::Event::Kind::click, 0.2, 0.3}}, true);
    const SourceInfo twenty{1920, 1080, 20, 60, false};

    Project automatic;
    const Plan followed = Planner::plan(twenty, {}, clicks, automatic, wide);
    // There are three shots: the base at 0, the zoom at 7.9 and the return at 12.75.
    ASSERT_EQ(followed.shots.size(), 3u);
    EXPECT_NEAR(followed.shots[1].start, 7.9, 1e-9);
    test::expectRectNear(followed.shots[1].view, {0, 0.0059, 0.5882, 0.5882});
    EXPECT_EQ(followed.shots[2], (Shot{12.75, fullSourceBase}));

    Project still = automatic;
    still.followAction = false;
    EXPECT_EQ(Planner::plan(twenty, {}, clicks, still, wide).shots, std::vector<Shot>{(Shot{0, fullSourceBase})});

    Project own = automatic;
    // The block spans 2 to 5, centred at (0.45, 0.45) with zoom 2. It gives a view 1 / 2 = 0.5
    // wide at 0.45 - 0.25 = 0.2, and it replaces the click-driven shots.
    own.zoomBlocks = std::vector<ZoomBlock>{ZoomBlock(2, 5, 0.45, 0.45, 2)};
    const Plan manual = Planner::plan(twenty, {}, clicks, own, wide);
    ASSERT_EQ(manual.shots.size(), 3u);
    EXPECT_EQ(manual.shots[1], (Shot{2, NRect{0.2, 0.2, 0.5, 0.5}}));
    EXPECT_EQ(manual.shots[2], (Shot{5, fullSourceBase}));

    Project capped = automatic;
    capped.maxZoom = 1.5;
    // Capped at 1.5, the view is 1 / 1.5 ≈ 0.667 wide, wider than the 0.5882 of the uncapped case.
    EXPECT_NEAR(Planner::plan(twenty, {}, clicks, capped, wide).shots[1].view.w, 1 / 1.5, 1e-12);
}

TEST(PlanAssembly, WorksInTheCroppedPicture) {
    Project project;
    project.crop = NRect{0.25, 0.25, 0.5, 0.5};
    // In the full frame; (0.2, 0.3) inside the crop.
    const std::optional<InputLog> clicks =
        InputLog({}, {{8.75, InputLog::Event::Kind::click, 0.35, 0.4}, {9.5, InputLog::Event::Kind::click, 0.35, 0.4}}, true);
    // The clicks at (0.35, 0.4) in the full frame land at ((0.35 - 0.25) / 0.5, (0.4 - 0.25) /
    // 0.5) = (0.2, 0.3) in the crop.
    const Plan plan = Planner::plan({1920, 1080, 20, 60, false}, {}, clicks, project, 9.0 / 16);
    // The reported source size is the crop's share of 1920 x 1080, half of each side.
    EXPECT_EQ(plan.source.width, 960);
    EXPECT_EQ(plan.source.height, 540);
    EXPECT_EQ(plan.crop, project.crop);
    // A 9:16 window over the 960 x 540 cropped picture spans 540 * 9 / 16 = 303.75 px of 960,
    // which is 0.31640625.
    EXPECT_NEAR(plan.baseW, 0.31640625, 1e-12);
    ASSERT_EQ(plan.shots.size(), 3u);
    // A portrait view centred on the click's position in the cropped picture.
    EXPECT_NEAR(plan.shots[1].view.midX(), 0.2, 1e-9);
}

TEST(PlanAssembly, WithoutAProject) {
    const std::optional<InputLog> clicks =
        InputLog({}, {{8.75, InputLog::Event::Kind::click, 0.2, 0.3}, {9.5, InputLog::Event::Kind::click, 0.2, 0.3}}, true);
    const SourceInfo twenty{1920, 1080, 20, 60, false};
    // PlanOptions given only the aspect still plans automatic speed-ups and zoom, and has no crop.
    const Plan plan = Planner::plan(twenty, {}, clicks, PlanOptions(wide));
    EXPECT_FALSE(plan.crop.has_value());
    EXPECT_EQ(plan.shots.size(), 3u);
    // The shot finder's own shots: the return to base is the finder's, at 12.75.
    EXPECT_EQ(plan.shots.back(), (Shot{12.75, fullSourceBase}));
    expectValidPlan(plan);

    // With both flags false the plan has one real-time segment and only the base shot.
    const Plan plain = Planner::plan(twenty, {}, clicks, PlanOptions(wide, false, false));
    test::expectSegments(plain.segments, {{0, 20, 1, Reason::normal}});
    EXPECT_EQ(plain.shots, std::vector<Shot>{(Shot{0, fullSourceBase})});
}

TEST(PlanAssembly, EmptyRecordingGivesAnEmptyPlan) {
    // A zero duration gives no segments and an output length of 0, but still the single base shot.
    const Plan plan = Planner::plan({1920, 1080, 0, 60, false}, {}, std::nullopt, Project{}, wide);
    EXPECT_TRUE(plan.segments.empty());
    EXPECT_EQ(plan.outputDuration(), 0);
    EXPECT_EQ(plan.shots, std::vector<Shot>{(Shot{0, fullSourceBase})});
}

// Inputs only a broken file or a careless caller holds still give a plan every renderer can follow.
TEST(PlanAssembly, AbsurdInputsGiveValidPlans) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string name;
        SourceInfo info;
        Project project;
        double aspect;
    };
    std::vector<Case> cases;
    // Each case only has to satisfy expectValidPlan; just the endless case below checks a specific
    // value.
    cases.push_back({"infinite duration", {1920, 1080, inf, 60, false}, Project{}, wide});
    cases.push_back({"duration not a number", {1920, 1080, nan, 60, false}, Project{}, wide});
    cases.push_back({"negative duration", {1920, 1080, -4, 60, false}, Project{}, wide});
    cases.push_back({"no picture size", {0, 0, 10, 60, false}, Project{}, wide});
    cases.push_back({"window aspect not a number", tenSeconds, Project{}, nan});
    Project slow;
    // These are negative, NaN and infinite values in speed blocks, zoom blocks and cuts, including
    // a zoom centre far outside the frame and a zoom of 1e300.
    slow.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(1, 3, -2, Reason::manual), SpeedBlock(nan, 5, 2, Reason::manual),
                                               SpeedBlock(4, 6, nan, Reason::manual), SpeedBlock(6, inf, 4, Reason::manual)};
    slow.zoomBlocks = std::vector<ZoomBlock>{ZoomBlock(1, 2, nan, 0.5, 2), ZoomBlock(3, 4, 0.5, 0.5, inf),
                                             ZoomBlock(5, nan, 0.5, 0.5, 2), ZoomBlock(0.5, 1, 9, -9, 1e300)};
    slow.cuts = {{-inf, 0.5}, {9.5, inf}};
    cases.push_back({"stored blocks and cuts with negative, infinite and missing numbers", tenSeconds, slow, wide});
    Project cappedNaN;
    cappedNaN.maxSpeed = nan;
    cappedNaN.maxZoom = nan;
    cases.push_back({"caps not a number", tenSeconds, cappedNaN, wide});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectValidPlan(Planner::plan(c.info, {}, std::nullopt, c.project, c.aspect));
    }

    // 1e300 is finite, so instead of being rejected the source duration is clamped to
    // Planner::longestSource.
    const Plan endless = Planner::plan({1920, 1080, 1e300, 60, false}, {}, std::nullopt, Project{}, wide);
    expectValidPlan(endless);
    EXPECT_EQ(endless.source.duration, Planner::longestSource);
}

// A hand-edited log out of time order is judged for activity as the same log in time order, and an
// hour of it plans as quickly (walking it whole for every quarter second would never end).
TEST(PlanAssembly, LogOutOfTimeOrderIsPlannedInTimeOrder) {
    // This is an hour-long synthetic session. Its log is then reversed and given an extra cursor
    // sample whose time is NaN.
    const test::SyntheticSession session = test::makeSyntheticSession(3600, 5);
    std::vector<CursorSample> cursor(session.log.cursor().rbegin(), session.log.cursor().rend());
    std::vector<Event> events(session.log.events().rbegin(), session.log.events().rend());
    cursor.push_back({std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5});
    const std::optional<InputLog> shuffled = InputLog(std::move(cursor), std::move(events), true);
    const Plan expected = Planner::plan(session.info, session.samples, session.log, Project{}, wide);
    const Plan actual = Planner::plan(session.info, session.samples, shuffled, Project{}, wide);
    // The segments must match exactly, so neither the reversed order nor the NaN-time sample may
    // change any speed decision.
    EXPECT_EQ(actual.segments, expected.segments);
    // More than 20 segments shows the session really produced speed-ups to compare.
    EXPECT_GT(expected.segments.size(), 20u);
    // The zoom side takes the last click in the log's order, so its shots may differ.
}

TEST(AutoSpeedBlocks, AreTheFastSegmentsWithFreshIds) {
    std::vector<ActivitySample> samples;
    // These are 30 samples at energy 0.2 from 12 s to just under 14 s; the rest of the 30 s is
    // still.
    for (int i = 0; i < 30; ++i) samples.push_back({12 + i / 15.0, 0.2, std::nullopt});
    // There is no log and the cap is 40, so only idle waits can be found: before the activity and
    // after it.
    const std::vector<SpeedBlock> blocks = Planner::autoSpeedBlocks(30, samples, std::nullopt, 40);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].reason, Reason::idle);
    EXPECT_NEAR(blocks[0].start, 0.4, 1e-12);
    EXPECT_NEAR(blocks[0].end, 11.5, 1e-12);
    EXPECT_EQ(blocks[0].speed, 14); // 11.1 / 0.8 = 13.875
    // The second wait's fast part starts at 14.4, 0.4 s after activity ends near 14.
    EXPECT_NEAR(blocks[1].start, 14.4, 1e-12);
    EXPECT_NE(blocks[0].id, blocks[1].id);
    // A 2 s recording is shorter than the 3 s least wait, so no blocks come back.
    EXPECT_TRUE(Planner::autoSpeedBlocks(2, samples, std::nullopt, 40).empty());
}

} // namespace
} // namespace vi
