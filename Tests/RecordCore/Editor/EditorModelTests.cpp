/*
 * Checks the editor model without a loaded preview: its initial state, how the title, viewport
 * aspect, camera file and volume come out, what each project edit does to the selection, the
 * playhead and the plan, and how seeking and stepping move through the plan. Most tests use an
 * EditorFixture model. Others build a model directly with EditorModel::make from hand-made
 * contents and a ManualClock environment with sound off. A replanning edit leaves the old plan in
 * place until f.planned() delivers the new one, so the tests check time and plan before and after
 * that call.
 */
#include "Support/Editor/EditorFixture.h"
#include "RecordCore/Planning/Planner.h"
#include "RecordCore/Preview/Preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace vi {
namespace {

using test::EditorFixture;

EditorModel::Contents contentsOf(const std::filesystem::path& source, const std::filesystem::path& folder) {
    EditorModel::Contents contents;
    contents.source = source;
    contents.folder = folder;
    contents.info = {320, 180, 4, 30, false};
    contents.samples = test::steadyActivity(4);
    return contents;
}

// Every model made from this environment shares the test's clock, and its player has sound off.
EditorModel::Environment quietEnvironment(std::shared_ptr<EditorClock> clock) {
    EditorModel::Environment environment;
    environment.clock = std::move(clock);
    environment.player.sound = false;
    return environment;
}

} // namespace

// The last check shows the plan is already in place right after construction: it equals
// Planner::plan run on the model's own info, samples, log and project with its viewport aspect.
TEST(EditorModelState, ANewModelHoldsTheInitialValues) {
    EditorFixture f;
    const auto& m = *f.model;
    EXPECT_EQ(m.selection(), EditorModel::Selection::none());
    EXPECT_EQ(m.exportFormats(), (std::vector<OutputFormat>{OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts}));
    EXPECT_EQ(m.exportScale(), 1);
    EXPECT_EQ(m.exportFPS(), 60);
    EXPECT_FALSE(m.exportProgress());
    EXPECT_EQ(m.exportLabel(), "");
    EXPECT_TRUE(m.exported().empty());
    EXPECT_EQ(m.timelineZoom(), 1);
    EXPECT_EQ(m.volume(), 1);
    EXPECT_EQ(m.captionState(), EditorModel::CaptionState());
    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.canRedo());
    EXPECT_TRUE(m.frozenFrame().isNull());
    EXPECT_TRUE(m.filmstrip().empty());
    EXPECT_TRUE(m.saveProblem().empty());
    EXPECT_EQ(m.time(), 0);
    EXPECT_FALSE(m.playing());
    EXPECT_EQ(m.plan(), Planner::plan(m.info(), m.samples(), m.log(), m.project(),
                                      EditorModel::viewportAspect(m.project(), m.info())));
}

// The folder name becomes the title only for a source named exactly "recording.mp4". The name is
// matched case by case, so "Recording.MP4" gets its own stem, "Recording", like any other file.
TEST(EditorModelState, TheTitleComesFromTheFolderOnlyForRecordingMp4) {
    test::TempDir dir;
    const auto clock = std::make_shared<test::ManualClock>();
    struct Case {
        const char* source;
        const char* folder;
        const char* title;
    };
    const Case cases[] = {
        {"recording.mp4", "Recording 2025-01-02 at 10.11.12", "Recording 2025-01-02 at 10.11.12"},
        {"Demo.mov", "Elsewhere", "Demo"},
        {"Recording.MP4", "Folder", "Recording"},
    };
    for (const auto& c : cases) {
        const auto model = EditorModel::make(contentsOf(dir / c.source, dir / c.folder), quietEnvironment(clock));
        EXPECT_EQ(model->title(), c.title) << c.source;
    }
}

// With no padding, the aspect is the source's 1920 by 1080, so 16/9. A crop of zero width is
// ignored and an unknown format such as "3:2" falls back to the plain aspect. "1:1" takes the
// aspect of the square output format's window for a 16:9 picture.
TEST(EditorModelState, TheViewportAspectFollowsCropAndFormat) {
    const SourceInfo info{1920, 1080, 10, 60, false};
    Project plain;
    plain.padding = 0;
    EXPECT_NEAR(EditorModel::viewportAspect(plain, info), 16.0 / 9.0, 1e-9);
    Project zeroWidthCrop = plain;
    zeroWidthCrop.crop = NRect(0.1, 0.1, 0, 0.5);
    EXPECT_NEAR(EditorModel::viewportAspect(zeroWidthCrop, info), 16.0 / 9.0, 1e-9);
    Project unknownFormat = plain;
    unknownFormat.format = "3:2";
    EXPECT_EQ(EditorModel::viewportAspect(unknownFormat, info), EditorModel::viewportAspect(plain, info));
    Project square = plain;
    square.format = "1:1";
    const CanvasRect window = OutputFormat(OutputFormat::square).window(16.0 / 9.0, 0);
    EXPECT_NEAR(EditorModel::viewportAspect(square, info), window.width / window.height, 1e-9);
}

// Each call makes a fresh model, so each check sees whether camera.mp4 exists at that moment.
TEST(EditorModelState, TheCameraIsShownOnlyWithAnOffsetInTheLogAndAFileBesideTheSource) {
    test::TempDir dir;
    const auto clock = std::make_shared<test::ManualClock>();
    auto withLog = [&](std::optional<InputLog> log) {
        auto contents = contentsOf(dir / "recording.mp4", dir.path());
        contents.log = std::move(log);
        return EditorModel::make(std::move(contents), quietEnvironment(clock));
    };
    // The last constructor argument is the camera offset: 0.25 in one log, none in the other.
    InputLog withOffset({}, {}, true, false, 0.25);
    InputLog withoutOffset({}, {}, true, false, std::nullopt);
    EXPECT_FALSE(withLog(withOffset)->cameraURL()) << "no camera.mp4 yet";
    // A one-byte file is enough: cameraURL depends only on the file being present next to the
    // source.
    std::ofstream(dir / "camera.mp4") << "x";
    EXPECT_EQ(withLog(withOffset)->cameraURL(), dir / "camera.mp4");
    EXPECT_FALSE(withLog(withoutOffset)->cameraURL());
    EXPECT_FALSE(withLog(std::nullopt)->cameraURL());
}

// The model reports the value it was given, including 1.7 and NaN. The player's volume is held in
// 0 to 1: 1.7 becomes 1 and -0.5 becomes 0.
TEST(EditorModelState, VolumeIsStoredAsGivenAndThePlayerClampsIt) {
    EditorFixture f;
    auto& m = *f.model;
    m.setVolume(0);
    EXPECT_EQ(m.player().volume(), 0);
    m.setVolume(1.7);
    EXPECT_EQ(m.volume(), 1.7);
    EXPECT_EQ(m.player().volume(), 1);
    m.setVolume(-0.5);
    EXPECT_EQ(m.player().volume(), 0);
    m.setVolume(0.25);
    // The player was last set to 0.25 here, so the expectation below can tell that the NaN was not
    // applied.
    m.setVolume(std::nan(""));
    EXPECT_TRUE(std::isnan(m.volume()));
    EXPECT_EQ(m.player().volume(), 0.25f) << "a NaN leaves the player's volume alone";
}

TEST(EditorModelEdits, ABlockSelectionWhoseBlockIsGoneIsDroppedAfterAnApply) {
    EditorFixture f;
    auto& m = *f.model;
    // An automatic block (the project stores none) is dropped by any edit.
    m.setSelection(EditorModel::Selection::speed(Uuid::random()));
    m.update("padding", [](Project& p) { p.padding = 0.1; });
    EXPECT_EQ(m.selection(), EditorModel::Selection::none());

    // A stored zoom block stays selected until an undo takes it away.
    const ZoomBlock block(5, 8, 0.5, 0.5, 1.5);
    // Puts the block into the project so that it is stored, unlike the random id above.
    m.update(std::nullopt, [&](Project& p) { p.zoomBlocks = std::vector<ZoomBlock>{block}; });
    m.setSelection(EditorModel::Selection::zoom(block.id));
    m.update("radius", [](Project& p) { p.radius = 0.02; });
    EXPECT_EQ(m.selection(), EditorModel::Selection::zoom(block.id));
    // The first undo reverts the radius and keeps the block. The second removes the block, and
    // with it the selection.
    m.undo();
    m.undo();
    EXPECT_EQ(m.selection(), EditorModel::Selection::none());

    // A range is left alone.
    m.setSelection(EditorModel::Selection::range({2, 3}));
    m.update(std::nullopt, [](Project& p) { p.shadow = 0.1; });
    EXPECT_EQ(m.selection(), EditorModel::Selection::range({2, 3}));
}

// Cutting source 10 to 20 removes ten seconds before the playhead. Once the new plan is in, the
// output time drops below 30 while the source moment under it stays the same. Undo restores the
// old timeline, and the playhead returns to 30.
TEST(EditorModelEdits, ThePlayheadKeepsItsSourceMomentAcrossACut) {
    EditorFixture f;
    auto& m = *f.model;
    m.seek(30);
    // The source moment under the playhead, recorded before the cut so it can be compared
    // afterwards.
    const double moment = m.plan().sourceTime(m.time());
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({10, 20}); });
    EXPECT_NEAR(m.time(), 30, 1e-9) << "the playhead stays with the plan in place until the new one arrives";
    // Delivers the pending plan; only then does the model move the playhead onto the new timeline.
    f.planned();
    EXPECT_LT(m.time(), 30);
    EXPECT_NEAR(m.plan().sourceTime(m.time()), moment, 1e-9);
    m.undo();
    f.planned();
    EXPECT_NEAR(m.time(), 30, 1e-9);
}

// An edit of what the plan is made from is planned again (off the GUI thread, so the plan is
// pending at first); an edit of the look alone cannot change the plan and goes to the preview
// with the plan in place. Either way the plan in place then is the edited project's.
TEST(EditorModelEdits, OnlyEditsOfWhatThePlanReadsArePlannedAgain) {
    struct Case {
        const char* edit;
        std::function<void(Project&)> change;
        bool replans;
    };
    const Case cases[] = {
        {"backdrop colour", [](Project& p) { p.solidColor = "#FF0000"; }, false},
        {"corner radius and shadow", [](Project& p) { p.radius = 0.03; p.shadow = 0.2; }, false},
        {"pointer", [](Project& p) { p.cursorSize = 2; p.cursorSmooth = false; }, false},
        {"camera motion", [](Project& p) { p.motion = "smooth"; }, false},
        {"captions", [](Project& p) { p.showCaptions = true; p.captions = std::vector<CaptionWord>{{"hi", 1, 2}}; }, false},
        {"a title that stays hidden", [](Project& p) { p.title = "Demo"; }, false},
        {"a new end title", [](Project& p) { p.endTitle = "Thanks"; }, false},
        {"a split", [](Project& p) { p.splits.edit().push_back(20); }, false},
        {"padding", [](Project& p) { p.padding = 0.2; }, true},
        {"format", [](Project& p) { p.format = "9:16"; }, true},
        {"crop", [](Project& p) { p.crop = NRect(0.1, 0.1, 0.5, 0.5); }, true},
        {"a cut", [](Project& p) { p.cuts.edit().push_back({10, 20}); }, true},
        {"trim start", [](Project& p) { p.trimStart = 5; }, true},
        {"trim end", [](Project& p) { p.trimEnd = 50; }, true},
        {"title shown", [](Project& p) { p.showTitle = true; p.title = "Demo"; }, true},
        {"end card hidden", [](Project& p) { p.showEnd = false; }, true},
        {"speed block", [](Project& p) { p.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(5, 9, 3, SpeedSegment::Reason::manual)}; }, true},
        {"zoom block", [](Project& p) { p.zoomBlocks = std::vector<ZoomBlock>{ZoomBlock(5, 9, 0.5, 0.5, 2)}; }, true},
        {"speed cap", [](Project& p) { p.maxSpeed = 8; }, true},
        {"zoom cap", [](Project& p) { p.maxZoom = 3; }, true},
        {"no skipping", [](Project& p) { p.skipWaiting = false; }, true},
        {"no following", [](Project& p) { p.followAction = false; }, true},
    };
    for (const Case& c : cases) {
        Project project;
        // The end card starts shown, so the "end card hidden" case is a real change, while a new
        // end title only changes the look.
        project.showEnd = true;
        EditorFixture f(project);
        auto& m = *f.model;
        int plans = 0;
        // Counts planChanged emissions so that a look-only edit can be seen to publish no plan at
        // all.
        QObject::connect(&m, &EditorModel::planChanged, [&] { ++plans; });
        m.update(std::nullopt, c.change);
        EXPECT_EQ(m.planPending(), c.replans) << c.edit;
        f.planned();
        EXPECT_EQ(plans, c.replans ? 1 : 0) << c.edit;
        EXPECT_EQ(m.plan(), Planner::plan(m.info(), m.samples(), m.log(), m.project(),
                                          EditorModel::viewportAspect(m.project(), m.info())))
            << c.edit;
    }
}

// The fixture's output lasts 60 seconds at 60 frames a second. Every time is clamped to 0 to 60,
// and a NaN seek or step lands at 0. Play from within 0.03 seconds of the end starts over at 0,
// but 0.1 seconds before the end is far enough to stay.
TEST(EditorModelTransport, SeekStepAndPlayClampAndConvertThroughThePlan) {
    const double end = 60;
    struct Case {
        const char* name;
        double startAt;                     // output time before the command
        std::function<void(EditorModel&)> command;
        double time;                        // output time after it
    };
    const Case cases[] = {
        {"a negative seek", 5, [](EditorModel& m) { m.seek(-3); }, 0},
        {"a NaN seek", 5, [](EditorModel& m) { m.seek(std::nan("")); }, 0},
        {"a seek past the end", 5, [](EditorModel& m) { m.seek(1e9); }, end},
        {"one frame on", 10, [](EditorModel& m) { m.step(1, 0); }, 10 + 1.0 / 60},
        {"one frame back at the start", 0, [](EditorModel& m) { m.step(-1, 0); }, 0},
        {"a second on, one second before the end", end - 1, [](EditorModel& m) { m.step(0, 1); }, end},
        {"a second on near the end", end - 0.5, [](EditorModel& m) { m.step(0, 1); }, end},
        {"two seconds back", 10, [](EditorModel& m) { m.step(0, -2); }, 8},
        {"a NaN step", 10, [](EditorModel& m) { m.step(0, std::nan("")); }, 0},
        {"play within the end margin starts over", end - 0.03, [](EditorModel& m) { m.togglePlay(); }, 0},
        {"play before the end margin stays", end - 0.1, [](EditorModel& m) { m.togglePlay(); }, end - 0.1},
    };
    // Each case uses a fresh fixture, so no state carries over from one case to the next.
    for (const auto& c : cases) {
        EditorFixture f;
        auto& m = *f.model;
        m.seek(c.startAt);
        c.command(m);
        EXPECT_NEAR(m.time(), c.time, 1e-9) << c.name;
        // The fixture has no preview item, so only the model's time moves: the player stays at 0
        // and play does not take hold.
        EXPECT_NEAR(m.player().currentTime(), 0, 1e-9) << "no item: the player stays at 0";
        EXPECT_FALSE(m.playing()) << c.name;
    }

    // A source of 0 frames a second steps by whole seconds.
    EditorModel::Contents contents = contentsOf("/nonexistent/Demo.mov", "/nonexistent/Demo");
    // With no frame rate, one frame counts as a whole second, so stepping one frame from 1 lands
    // on 2.
    contents.info.fps = 0;
    const auto model = EditorModel::make(std::move(contents), quietEnvironment(std::make_shared<test::ManualClock>()));
    model->seek(1);
    model->step(1, 0);
    EXPECT_NEAR(model->time(), 2, 1e-9);
}

namespace {

// The source moment in the picture the player shows at output time `t`: its frame at or before t.
double pictureAt(const EditorModel& m, double t) {
    // Snaps t down to the preview's frame grid before mapping it to the source. The 1e-6 keeps a t
    // that sits on a frame boundary, but falls a hair short of it through rounding, on that frame
    // rather than the one before.
    return m.plan().sourceTime(std::floor(t * Preview::frameRate + 1e-6) / Preview::frameRate);
}

} // namespace

// A step whose target lies inside removed time goes on to its far side: back, to the last frame
// before it; forwards, to the first shown after it; and the step the other way crosses back. The
// cut lies off the preview's frame grid, as cuts made at the playhead do. Before a cut at the very
// start and after one at the very end there is nothing, so the clip's first frame and the output's
// end are as far as it goes.
TEST(EditorModelTransport, AStepIntoACutGoesOnToItsFarSide) {
    constexpr double frame = 1.0 / 60; // the fixture's source rate
    // Starting at 20.005 puts the cut a third of a frame past a 60 fps frame boundary at 20.
    const TimeRange cut{20.005, 22.5};
    const auto middle = [cut](Project& p) { p.cuts = {cut}; };
    const auto atStart = [](Project& p) { p.trimStart = 2; };
    const auto atEnd = [](Project& p) { p.trimEnd = 50; };
    // Where the picture may then be: the last frame before the cut, or the first after it.
    const double beforeLow = cut.start - 2 * frame, beforeHigh = cut.start - 1e-9;
    const double afterLow = cut.end, afterHigh = cut.end + frame;
    struct Case {
        const char* name;
        std::function<void(Project&)> edit;
        double from; // source moment before the step
        int frames;
        double seconds;
        double lowest; // where the source moment may then lie
        double highest;
        bool crossesBack; // the opposite step returns to the side it came from
        bool atOutputEnd = false; // nothing follows: the playhead stops at the output's end
    };
    const Case cases[] = {
        {"a frame back from just after a cut", middle, cut.end, -1, 0, beforeLow, beforeHigh, true},
        {"a second back from after a cut", middle, 23, 0, -1, beforeLow, beforeHigh, true},
        {"a frame on from just before a cut", middle, cut.start - frame, 1, 0, afterLow, afterHigh, true},
        {"a second on from before a cut", middle, 19.5, 0, 1, afterLow, afterHigh, true},
        {"a second back that stays clear of the cut", middle, 24, 0, -1, 23 - frame, 23, false},
        {"a frame back at the trimmed start", atStart, 2, -1, 0, 2, 2, false},
        {"a second back into the trimmed start", atStart, 2.5, 0, -1, 2, 2, false},
        {"a frame on into the trimmed end", atEnd, 50 - frame, 1, 0, 0, 0, false, true},
        {"a second on into the trimmed end", atEnd, 49.5, 0, 1, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        Project project;
        c.edit(project);
        EditorFixture f(project);
        auto& m = *f.model;
        // The start is given as a source moment, so it is mapped to output time through the plan
        // before seeking.
        m.seek(m.plan().outputTime(c.from));
        m.step(c.frames, c.seconds);
        // When a step runs past the end, only the output's end is checked. These cases' bounds of
        // 0 are never read.
        if (c.atOutputEnd) {
            EXPECT_NEAR(m.time(), m.plan().outputDuration(), 1e-9) << c.name;
            continue;
        }
        // Both the playhead's moment (where the next step starts) and the picture.
        for (const double at : {m.plan().sourceTime(m.time()), pictureAt(m, m.time())}) {
            EXPECT_GE(at, c.lowest - 1e-6) << c.name << ": at " << at;
            EXPECT_LE(at, c.highest + 1e-6) << c.name << ": at " << at;
        }
        // A step that never entered the cut has no crossing to undo.
        if (!c.crossesBack) continue;
        m.step(-c.frames, -c.seconds);
        // Going back must land on the side the step started from: before the cut's start or at or
        // after its end.
        const bool cameFromBefore = c.from < cut.start;
        for (const double at : {m.plan().sourceTime(m.time()), pictureAt(m, m.time())})
            EXPECT_TRUE(cameFromBefore ? at < cut.start : at >= cut.end) << c.name << ": back at " << at;
    }
}

// With source 10 to 30 sped up four times, one output frame covers four source frames. Stepping
// one frame from source 20 must still move only 1/60 of a second in the source, not 4/60.
TEST(EditorModelTransport, AStepOfOneFrameInsideASpedUpStretchMovesTheSourceMomentByOneFrame) {
    Project project;
    project.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(10, 30, 4, SpeedSegment::Reason::manual)};
    EditorFixture f(project);
    auto& m = *f.model;
    m.seek(m.plan().outputTime(20));
    m.step(1, 0);
    EXPECT_NEAR(m.plan().sourceTime(m.time()), 20 + 1.0 / 60, 1e-6);
}

} // namespace vi
