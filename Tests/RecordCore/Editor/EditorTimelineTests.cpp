/*
 * Exercises EditorModel's timeline edits through EditorFixture: speed and zoom blocks, cuts and
 * restores, splits, marks, and plans that arrive from a worker. Each test builds a Project and
 * hands it to a fixture with a source duration and activity samples. It then drives the model and
 * checks block lists, the project, the selection, the undo history or the diagnostic lines. Span
 * flattens either block type to start, end and one value, so a whole list compares in one
 * EXPECT_EQ. Tests that read planned results call the fixture's planned() first.
 */
#include "Support/Editor/EditorFixture.h"
#include "RecordCore/Planning/Planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vi {
namespace {

using test::EditorFixture;
using Reason = SpeedSegment::Reason;

// Keeps only start, end and the one value, speed or zoom; the defaulted == lets expected lists be
// written as brace literals, leaving ids, reasons and aim to separate checks.
struct Span {
    double start, end, value;
    bool operator==(const Span&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Span& s) { return out << "[" << s.start << ", " << s.end << "] x" << s.value; }

std::vector<Span> spans(const std::vector<SpeedBlock>& blocks) {
    std::vector<Span> out;
    for (const auto& b : blocks) out.push_back({b.start, b.end, b.speed});
    return out;
}
std::vector<Span> spans(const std::vector<ZoomBlock>& blocks) {
    std::vector<Span> out;
    for (const auto& b : blocks) out.push_back({b.start, b.end, b.zoom});
    return out;
}

// Busy work with a long still wait between 20 and 40 s: the planner speeds the wait up and
// follows the busy box.
std::vector<ActivitySample> workWithAWait(double duration) {
    std::vector<ActivitySample> samples;
    for (int i = 0; i < int(duration * 15); ++i) {
        const double t = i / 15.0;
        const bool waiting = t >= 20 && t < 40;
        // Still time is the half-open span [20, 40) and has no activity and no box; the box sits
        // at x 0.05 before it and at 0.7 after it, so following the action has to move.
        const double x = t < 20 ? 0.05 : 0.7;
        samples.push_back({t, waiting ? 0.0 : 0.3, waiting ? std::nullopt : std::optional(NRect(x, 0.1, 0.15, 0.15))});
    }
    return samples;
}

// A set speed list is the hand-made one, so the model uses these blocks instead of planning
// automatic speed blocks.
Project withSpeedBlocks(std::vector<SpeedBlock> blocks) {
    Project p;
    p.speedBlocks = std::move(blocks);
    return p;
}

} // namespace

TEST(TimelineEdits, SetSpeedTrimsTheBlocksItOverlaps) {
    struct Case {
        const char* name;
        SpeedBlock block;
        TimeRange range;
        double speed;
        std::vector<Span> expected;
    };
    // Traced on the first case: block 5-30 at x2 and range 10-20 at x4 leave the sides 5-10 and
    // 20-30, still x2, around the new block. In the second case the left side would be 9.9-10,
    // only 0.1 s, so it is dropped. Speed 1 leaves a gap rather than a block. The last range is
    // stored reversed as 70-50; it is ordered and cut at the fixture's 60 s end, as the expected
    // 60 shows.
    const Case cases[] = {
        {"a block over both ends gives two sides", {5, 30, 2, Reason::idle}, {10, 20}, 4,
         {{5, 10, 2}, {10, 20, 4}, {20, 30, 2}}},
        {"a side of 0.1 s is dropped", {9.9, 25, 2, Reason::idle}, {10, 20}, 4, {{10, 20, 4}, {20, 25, 2}}},
        {"speed 1 only removes speed-ups", {5, 30, 2, Reason::idle}, {10, 20}, 1, {{5, 10, 2}, {20, 30, 2}}},
        {"a block inside the range goes", {12, 15, 2, Reason::idle}, {10, 20}, 3, {{10, 20, 3}}},
        {"a touching block stays whole", {20, 30, 2, Reason::idle}, {10, 20}, 3, {{10, 20, 3}, {20, 30, 2}}},
        {"a reversed range past the end is ordered and clamped", {0, 5, 2, Reason::idle},
         TimeRange::stored(70, 50), 3, {{0, 5, 2}, {50, 60, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(withSpeedBlocks({c.block}));
        f.model->setSpeed(c.range, c.speed);
        const auto& blocks = f.model->speedBlocks();
        EXPECT_EQ(spans(blocks), c.expected);
        for (const auto& b : blocks) {
            // Only a block whose range is unchanged may keep the original id; every trimmed side
            // and every new block must carry another.
            const bool isOriginal = b.id == c.block.id;
            const bool untouched = b.start == c.block.start && b.end == c.block.end;
            EXPECT_EQ(isOriginal, untouched) << b.start;
            // A block at the new speed counts as manual only when that speed differs from the old
            // one; trimmed sides keep the original's reason.
            if (b.speed == c.speed && c.speed != c.block.speed) EXPECT_EQ(b.reason, Reason::manual);
            else EXPECT_EQ(b.reason, c.block.reason);
        }
    }
}

// With skipWaiting off, the model plans no speed blocks even though the samples hold a 20 s wait,
// so setSpeed's block is the only one.
TEST(TimelineEdits, SpeedListWithTheSmartEditOffStartsEmpty) {
    Project p;
    p.skipWaiting = false;
    EditorFixture f(p, 60, workWithAWait(60));
    EXPECT_TRUE(f.model->speedBlocks().empty());
    f.model->setSpeed({10, 20}, 3);
    EXPECT_EQ(spans(f.model->speedBlocks()), (std::vector<Span>{{10, 20, 3}}));
}

// Edits made faster than plans are made: the plan in place stays until a newer one arrives,
// the project as it is when a job ends is planned next (the ones between are skipped), and what
// arrives equals planning the project on the spot.
TEST(TimelineEdits, PlansArriveFromAWorkerAndTheNewestWins) {
    EditorFixture f({}, 60, workWithAWait(60));
    auto& m = *f.model;
    // Remembers the source moment under the playhead at output 30 s, to check that the new plan
    // keeps it there.
    m.seek(30);
    const double moment = m.plan().sourceTime(m.time());
    const Plan before = m.plan();
    const auto blocksBefore = m.speedBlocks();
    int plansShown = 0;
    QObject::connect(&m, &EditorModel::planChanged, [&] { ++plansShown; });
    // Ten edits under the one key "maxSpeed", each setting maxSpeed to 5 through 14 and a cut from
    // 10 to 10 + i s, all made before any plan comes back.
    for (int i = 1; i <= 10; ++i)
        m.update("maxSpeed", [i](Project& p) {
            p.maxSpeed = 4 + i;
            p.cuts = {{10.0, 10.0 + i}};
        });
    // While a job runs, the model keeps the plan and the speed blocks it had; none of the ten
    // edits has reached them.
    EXPECT_TRUE(m.planPending());
    EXPECT_EQ(m.plan(), before);
    EXPECT_EQ(m.speedBlocks(), blocksBefore) << "the blocks of the plan in place";
    EXPECT_EQ(plansShown, 0);
    // Letting the worker finish yields two plans: the first edit's job, then a plan of the project
    // as it stood when that job ended, which is the tenth edit. Edits two to nine are never
    // planned on their own.
    f.planned();
    EXPECT_FALSE(m.planPending());
    EXPECT_EQ(plansShown, 2) << "the first edit's plan, then the newest";
    EXPECT_EQ(m.plan(), Planner::plan(m.info(), m.samples(), m.log(), m.project(),
                                      EditorModel::viewportAspect(m.project(), m.info())));
    // The cut grew to 10 s, which shifts output times, yet the playhead must still show the same
    // source moment.
    EXPECT_NEAR(m.plan().sourceTime(m.time()), moment, 1e-9);
    // 14 is the last edit's maxSpeed, 4 + 10; the model's automatic list must match a freshly
    // planned one block by block in start, end and speed.
    const auto automatic = Planner::autoSpeedBlocks(m.info().duration, m.samples(), m.log(), 14);
    ASSERT_FALSE(automatic.empty());
    ASSERT_EQ(m.speedBlocks().size(), automatic.size());
    for (size_t i = 0; i < automatic.size(); ++i) {
        EXPECT_EQ(m.speedBlocks()[i].start, automatic[i].start);
        EXPECT_EQ(m.speedBlocks()[i].end, automatic[i].end);
        EXPECT_EQ(m.speedBlocks()[i].speed, automatic[i].speed);
    }
}

TEST(TimelineEdits, AutomaticBlocksKeepTheirIdsUntilTheirInputsChange) {
    EditorFixture f({}, 60, workWithAWait(60));
    const auto speeds = f.model->speedBlocks();
    ASSERT_FALSE(speeds.empty());
    // speedBlocks returns a reference into a cache: two reads give one address, and the earlier
    // copy still compares equal.
    EXPECT_EQ(&f.model->speedBlocks(), &f.model->speedBlocks()) << "a cached read is not a copy";
    EXPECT_EQ(f.model->speedBlocks(), speeds);

    // maxSpeed is an input of the automatic speed blocks, so once the new plan is in, the first
    // block's id changes.
    f.model->update("maxSpeed", [](Project& p) { p.maxSpeed = 20; });
    f.planned();
    ASSERT_FALSE(f.model->speedBlocks().empty());
    EXPECT_NE(f.model->speedBlocks().front().id, speeds.front().id);

    const auto zooms = f.model->zoomBlocks();
    ASSERT_FALSE(zooms.empty());
    f.model->update(std::nullopt, [](Project& p) { p.format = "9:16"; });
    f.planned();
    const auto tall = f.model->zoomBlocks();
    // Back at 16:9, with no planned() in between, the zoom list must already equal the first one
    // read, ids included.
    f.model->update(std::nullopt, [](Project& p) { p.format = "16:9"; });
    EXPECT_EQ(f.model->zoomBlocks(), zooms) << "an earlier look brings back the same blocks";
    if (!tall.empty()) {
        EXPECT_NE(tall.front().id, zooms.front().id);
    }
}

TEST(TimelineEdits, BlockEditsStayInsideTheSource) {
    struct Case {
        const char* name;
        double duration;
        Span block;
        std::function<void(ZoomBlock&)> change;
        Span expected;
        double x;
    };
    // Traced: dragging the end of 10-20 to 5 keeps 5 and reaches back 0.3 s, to 4.7. A start below
    // 0 stops at 0, an end past 60 stops at 60, zoom is held to 1-4 and the aim x to 0-1. In a 10
    // s source, block 10.5-12 given start 11 lands on 9.7-10. A 0.2 s source cannot hold 0.3 s, so
    // that block stays 0-0.2.
    const Case cases[] = {
        {"end dragged before the start", 60, {10, 20, 2}, [](ZoomBlock& b) { b.end = 5; }, {4.7, 5, 2}, 0.5},
        {"start dragged below 0", 60, {10, 20, 2}, [](ZoomBlock& b) { b.start = -4; }, {0, 20, 2}, 0.5},
        {"end dragged past the source", 60, {10, 20, 2}, [](ZoomBlock& b) { b.end = 90; }, {10, 60, 2}, 0.5},
        {"zoom and aim clamped", 60, {10, 20, 2}, [](ZoomBlock& b) { b.zoom = 6; b.x = -0.2; }, {10, 20, 4}, 0},
        {"zoom below 1", 60, {10, 20, 2}, [](ZoomBlock& b) { b.zoom = 0.2; b.x = 1.4; }, {10, 20, 1}, 1},
        {"a block past the end does not turn round", 10, {10.5, 12, 2}, [](ZoomBlock& b) { b.start = 11; },
         {9.7, 10, 2}, 0.5},
        {"a source shorter than a block", 0.2, {0, 0.2, 2}, [](ZoomBlock& b) { b.start = 0.1; }, {0, 0.2, 2}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.zoomBlocks = std::vector{ZoomBlock(c.block.start, c.block.end, 0.5, 0.5, c.block.value)};
        EditorFixture f(p, c.duration);
        const Uuid id = p.zoomBlocks->front().id;
        f.model->editZoom(id, "z-l-" + id.string(), c.change);
        const auto& blocks = f.model->zoomBlocks();
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_NEAR(blocks[0].start, c.expected.start, 1e-9);
        EXPECT_NEAR(blocks[0].end, c.expected.end, 1e-9);
        EXPECT_EQ(blocks[0].zoom, c.expected.value);
        EXPECT_EQ(blocks[0].x, c.x);
        // Clamping edits the block in place, so it keeps its id, unlike the pieces setSpeed trims.
        EXPECT_EQ(blocks[0].id, id);
        EXPECT_LE(0, blocks[0].start);
        EXPECT_LE(blocks[0].start, blocks[0].end);
        EXPECT_LE(blocks[0].end, c.duration);
    }

    // The speed block's own guard, on the inverted case.
    SpeedBlock late(10.5, 12, 3, Reason::manual);
    // The same inverted drag on a speed block gives 9.8-10: a speed block reaches back 0.2 s where
    // a zoom block reaches back 0.3 s.
    EditorFixture f(withSpeedBlocks({late}), 10);
    f.model->editSpeed(late.id, "s-l-" + late.id.string(), [](SpeedBlock& b) { b.start = 11; });
    EXPECT_EQ(spans(f.model->speedBlocks()), (std::vector<Span>{{9.8, 10, 3}}));
}

// Each refused edit leaves the project and the history as they were, and writes one line that
// says what was refused.
TEST(TimelineEdits, RefusedBlockEditsChangeNothing) {
    SpeedBlock block(10, 20, 3, Reason::manual);
    const Uuid unknown = Uuid::random();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::function<void(EditorModel&)> edit;
        std::string said; // part of the diagnostic line
    };
    // A speed must be a positive number, and a range must be finite and overlap the 60 s source.
    // Ranges 70-80, 60.5-61 and -5 to -1 lie wholly outside it, unlike the reversed 70-50 range
    // that setSpeed clamps in the first test.
    const Case cases[] = {
        {[&](EditorModel& m) { m.setSpeed({10, 20}, 0); }, "speed 0"},
        {[&](EditorModel& m) { m.setSpeed({10, 20}, -2); }, "speed -2"},
        {[&](EditorModel& m) { m.setSpeed({10, 20}, nan); }, "speed nan"},
        {[&](EditorModel& m) { m.setSpeed(TimeRange::stored(nan, 20), 2); }, "not finite"},
        {[&](EditorModel& m) { m.setSpeed({70, 80}, 2); }, "nothing of the source"},
        {[&](EditorModel& m) { m.editSpeed(block.id, std::nullopt, [](SpeedBlock& b) { b.speed = 0; }); }, "speed of 0"},
        {[&](EditorModel& m) { m.editSpeed(block.id, std::nullopt, [&](SpeedBlock& b) { b.end = inf; }); }, "not finite"},
        // An id that is not in the list in effect, as from a view still showing a block that
        // the last edit replaced; the zoom list here is the automatic one, which stays so.
        {[&](EditorModel& m) { m.editSpeed(unknown, std::nullopt, [](SpeedBlock& b) { b.speed = 2; }); }, unknown.string()},
        {[&](EditorModel& m) { m.deleteSpeed(unknown); }, unknown.string()},
        {[&](EditorModel& m) { m.editZoom(unknown, std::nullopt, [](ZoomBlock& b) { b.zoom = 2; }); }, unknown.string()},
        {[&](EditorModel& m) { m.deleteZoom(unknown); }, unknown.string()},
        {[&](EditorModel& m) { m.editZoom(block.id, std::nullopt, [](ZoomBlock& b) { b.zoom = 2; }); },
         block.id.string()}, // a speed block's id is no zoom block's
        {[&](EditorModel& m) { m.addZoom({60.5, 61}); }, "nothing of the source"},
        {[&](EditorModel& m) { m.addZoom(TimeRange::stored(nan, 1)); }, "not finite"},
        {[&](EditorModel& m) { m.cut(TimeRange::stored(-inf, 5)); }, "not finite"},
        {[&](EditorModel& m) { m.cut({-5, -1}); }, "nothing of the source"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        // A fresh fixture per case: a 60 s source with the wait, the one hand-made speed block,
        // and the automatic zoom list.
        EditorFixture f(withSpeedBlocks({block}), 60, workWithAWait(60));
        const Project before = f.model->project();
        c.edit(*f.model);
        EXPECT_EQ(f.model->project(), before);
        EXPECT_FALSE(f.model->canUndo());
        EXPECT_EQ(f.diagnostics->size(), 1u) << "one line for the refusal";
        if (!f.diagnostics->empty()) {
            EXPECT_NE(f.diagnostics->front().find(c.said), std::string::npos) << f.diagnostics->front();
        }
    }
}

TEST(TimelineEdits, AddZoomAimsAtTheBusiestFocusAndSelectsTheBlock) {
    std::vector<ActivitySample> samples = test::steadyActivity(60);
    // Two samples fall inside 50-50.4 with equal activity; the box at 50.1 has its centre at 0.6 +
    // 0.2/2 = 0.7 and 0.2 + 0.4/2 = 0.4, the aim expected below.
    samples.push_back({50.1, 0.9, NRect(0.6, 0.2, 0.2, 0.4)});
    samples.push_back({50.2, 0.9, NRect(0.1, 0.1, 0.1, 0.1)});
    samples.push_back({50.4, 1.0, NRect(0.0, 0.0, 0.1, 0.1)}); // at the range's end: outside it
    Project p;
    p.followAction = false;
    EditorFixture f(p, 60, samples);
    // The 0.4 s range becomes a 1 s block, 50-51, at zoom 2; with followAction off it is the
    // list's only block.
    f.model->addZoom({50, 50.4});
    const auto& blocks = f.model->zoomBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(spans(blocks), (std::vector<Span>{{50, 51, 2}}));
    EXPECT_DOUBLE_EQ(blocks[0].x, 0.7);
    EXPECT_DOUBLE_EQ(blocks[0].y, 0.4);
    EXPECT_EQ(f.model->selection(), EditorSelection::zoom(blocks[0].id));

    // A range with no samples in it aims at the frame's centre.
    EXPECT_EQ(f.model->activityCenter({1000, 1001}), std::make_pair(0.5, 0.5));
}

// Zoom in here, Z, the Zoom chip and a double-click all ask for a range; one that leaves less
// than a second before the end still gets its second, reaching back from the end.
TEST(TimelineEdits, AZoomNearTheEndReachesBackFromItAndTrimsWhatItCovers) {
    struct Case {
        const char* name;
        double duration;
        TimeRange range;
        Span added;
    };
    // Traced: 59.5-62 and 59.5-59.8 leave under a second before 60, so the block is 59-60;
    // 58.5-58.7 has room and becomes 58.5-59.5; a 0.6 s recording can only give 0-0.6.
    const Case cases[] = {
        {"a range past the end", 60, {59.5, 62}, {59, 60, 2}},
        {"a short range just before the end", 60, {59.5, 59.8}, {59, 60, 2}},
        {"the playhead on the last frame", 60, {59.98, 60}, {59, 60, 2}},
        {"the playhead at the very end", 60, {60, 60}, {59, 60, 2}},
        {"a second and more before the end, as it was", 60, {58.5, 58.7}, {58.5, 59.5, 2}},
        {"a recording shorter than a second", 0.6, {0.3, 0.6}, {0, 0.6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        // A x3 zoom from duration - 0.9 to duration - 0.4, which is 59.1-59.6 for 60 s, lies where
        // the new block lands; max keeps its start at 0 for the 0.6 s source.
        p.zoomBlocks = std::vector<ZoomBlock>{ZoomBlock(std::max(0.0, c.duration - 0.9), c.duration - 0.4, 0.5, 0.5, 3)};
        std::vector<ActivitySample> samples = test::steadyActivity(c.duration);
        // A box centred at x 0.7, 0.5 s before the end, so it lies inside every added block.
        samples.push_back({c.duration - 0.5, 1.0, NRect(0.6, 0.2, 0.2, 0.4)});
        EditorFixture f(p, c.duration, samples);
        f.model->addZoom(c.range);
        const auto* selected = std::get_if<EditorSelection::Zoom>(&f.model->selection().value);
        ASSERT_NE(selected, nullptr) << "the zoom was refused";
        const ZoomBlock added = *f.model->zoomBlock(selected->id);
        EXPECT_EQ((Span{added.start, added.end, added.zoom}), c.added);
        // The block it lands on is trimmed away; a block before the new one stays.
        for (const ZoomBlock& other : f.model->zoomBlocks()) {
            if (other.id == added.id) continue;
            // Each other block must end by the new one's start, or start no sooner than the later
            // of that start and the asked range's end.
            EXPECT_TRUE(other.end <= added.start || other.start >= std::max(added.start, c.range.end))
                << "[" << other.start << ", " << other.end << "] overlaps the new zoom";
        }
        // Only the zero-length case, the playhead at 60, is checked for aim; the box at 59.5 lies
        // in the block's 59-60.
        if (c.range.length() == 0) {
            EXPECT_DOUBLE_EQ(added.x, 0.7) << "aimed at what happens in the second it covers";
        }
        f.model->undo();
        EXPECT_EQ(f.model->project(), p) << "one step";
    }
}

TEST(TimelineEdits, CutsRestoresAndInteriorCuts) {
    Project p;
    p.splits = {40, 45, 50};
    EditorFixture f(p);
    // Cutting 40-50 removes the splits at 40 and 45 and keeps the one at 50.
    f.model->cut({40, 50});
    EXPECT_EQ(f.model->project().splits, std::vector<double>{50}) << "a split at the start goes, at the end stays";
    EXPECT_EQ(f.model->project().cuts, std::vector<TimeRange>{TimeRange(40, 50)});

    struct Case {
        const char* name;
        std::vector<TimeRange> cuts;
        TimeRange range;
        std::vector<TimeRange> left;
    };
    // restoreCuts removes cuts inside or touching the range: 10-15 and 15-20 go, 5-10 meets the
    // start at 10 and goes, while 5-9.99, 0.01 s short of it, stays.
    const Case restores[] = {
        {"both halves of a merged cut", {{10, 15}, {15, 20}}, {10, 20}, {}},
        {"a cut that ends where the range starts", {{5, 10}, {30, 35}}, {10, 20}, {{30, 35}}},
        {"a cut just apart stays", {{5, 9.99}}, {10, 20}, {{5, 9.99}}},
    };
    for (const auto& c : restores) {
        SCOPED_TRACE(c.name);
        Project q;
        q.cuts = c.cuts;
        EditorFixture g(q);
        g.model->restoreCuts(c.range);
        EXPECT_EQ(g.model->project().cuts, c.left);
    }

    Project q;
    q.trimStart = 5;
    q.trimEnd = 50;
    q.cuts = {{5.005, 8}, {10, 12}, {11, 14}, {49.995, 50}, {20, 30}};
    EditorFixture g(q);
    // Trimmed to 5-50, the cut 5.005-8 lies within 0.005 s of the trim start and 49.995-50 ends at
    // the trim end, so neither counts as interior. The overlapping 10-12 and 11-14 merge into
    // 10-14.
    EXPECT_EQ(g.model->interiorCuts(), (std::vector<TimeRange>{{10, 14}, {20, 30}}));
}

TEST(TimelineEdits, SplitOnlyWellInsideAPiece) {
    Project p;
    p.cuts = {{20, 25}};
    EditorFixture f(p);
    f.model->seek(20.03); // output 20.03 is source 25.03: just after the cut
    // A split 0.03 s past a cut's edge is refused and leaves no undo step.
    f.model->split();
    EXPECT_TRUE(f.model->project().splits.empty());
    EXPECT_FALSE(f.model->canUndo());

    f.model->setSelection(EditorSelection::range({1, 2}));
    f.model->seek(10);
    f.model->split();
    EXPECT_EQ(f.model->project().splits, std::vector<double>{10});
    EXPECT_EQ(f.model->selection(), EditorSelection::none());
    f.model->split();
    EXPECT_EQ(f.model->project().splits.size(), 1u) << "no second split at the same place";
}

TEST(TimelineEdits, MarksMakeARangeInsideTheSource) {
    struct Case {
        const char* name;
        bool start; // markStart, else markEnd
        double playhead;
        EditorSelection selection;
        std::optional<double> trimEnd;
        TimeRange expected;
    };
    const auto range = [](double a, double b) { return EditorSelection::range({a, b}); };
    // Traced: markStart at 12 inside 10-20 keeps that end, giving 12-20. When the selection ends
    // at 12.02, the 0.02 s left is too little, so the end goes to 60. With no selection, a trimEnd
    // of 30 sets the end. Marks at 60 or at 0 still give 0.04 s: 59.96-60 and 0-0.04. markEnd at
    // 5, before the selection, starts the range at 0.
    const Case cases[] = {
        {"start inside the selection", true, 12, range(10, 20), {}, {12, 20}},
        {"start too near the selection's end", true, 12, range(10, 12.02), {}, {12, 60}},
        {"start with a trimmed end", true, 12, EditorSelection::none(), 30, {12, 30}},
        {"start at the end", true, 60, EditorSelection::none(), {}, {59.96, 60}},
        {"end inside the selection", false, 15, range(10, 20), {}, {10, 15}},
        {"end before the selection", false, 5, range(10, 20), {}, {0, 5}},
        {"end at 0", false, 0, EditorSelection::none(), {}, {0, 0.04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.trimEnd = c.trimEnd;
        EditorFixture f(p);
        f.model->seek(c.playhead);
        f.model->setSelection(c.selection);
        c.start ? f.model->markStart() : f.model->markEnd();
        const auto* r = std::get_if<TimeRange>(&f.model->selection().value);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->start, c.expected.start, 1e-9);
        EXPECT_NEAR(r->end, c.expected.end, 1e-9);
        EXPECT_FALSE(f.model->canUndo());
    }
}

TEST(TimelineEdits, DeletingASelectedAutomaticBlockStoresTheOthers) {
    EditorFixture f({}, 60, workWithAWait(60));
    const auto automatic = f.model->speedBlocks();
    ASSERT_FALSE(automatic.empty());
    // skippedCount is the number of fast-forward segments in the plan, and the wait gives at least
    // one.
    EXPECT_EQ(f.model->skippedCount(), int(std::count_if(f.model->plan().segments.begin(), f.model->plan().segments.end(),
                                                       [](const SpeedSegment& s) { return s.isFastForward(); })));
    EXPECT_GT(f.model->skippedCount(), 0);
    f.model->setSelection(EditorSelection::speed(automatic.front().id));
    f.model->deleteSelection();
    ASSERT_TRUE(f.model->project().speedBlocks);
    // Deleting one automatic block makes the list hand-made: the project stores every other
    // automatic block, in order.
    EXPECT_EQ(*f.model->project().speedBlocks, std::vector(automatic.begin() + 1, automatic.end()));
    EXPECT_EQ(f.model->selection(), EditorSelection::none());
    f.model->undo();
    EXPECT_FALSE(f.model->project().speedBlocks) << "undo makes the list automatic again";

    f.model->setSelection(EditorSelection::range({10, 12}));
    f.model->deleteSelection();
    EXPECT_EQ(f.model->project().cuts, std::vector<TimeRange>{TimeRange(10, 12)});
    EXPECT_EQ(f.model->selection(), EditorSelection::none());
}

} // namespace vi
