/*
 * Checks Scene, which turns a Plan, a Project and an optional InputLog into the FrameState asked
 * for at each output time. That state holds the view, the speed pill, the pointer and its click
 * ripples, the caption position, the title and end card opacity, the clock and the camera bubble
 * scale. Each test builds a scene once, queries state() at chosen times and compares the answers
 * with numbers traced from the plan's segments and shots. A last constructor argument, when given,
 * is an earlier scene whose unchanged parts the new one may share, and that sharing must never
 * change an answer.
 */
#include "RecordCore/Composing/Scene.h"

#include "SceneFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace vi {
namespace {

using Reason = SpeedSegment::Reason;
using test::click;
using test::planOf;
using test::pointerLog;
using test::realTimePlan;

// A FrameState built from a view alone has no pill, pointer, clock or caption and no ripples, a
// pointer scale of 1.6, zero title and end opacity, and a camera scale of 1; later tests expect
// these same values where nothing is drawn.
TEST(FrameState, ViewOnlyStateHasNoOverlays) {
    const FrameState state(NRect{0.1, 0.2, 0.5, 0.5});
    EXPECT_EQ(state.view, (NRect{0.1, 0.2, 0.5, 0.5}));
    EXPECT_FALSE(state.pill || state.pointer || state.clock || state.caption);
    EXPECT_TRUE(state.ripples.empty());
    EXPECT_EQ(state.pointerScale, 1.6);
    EXPECT_EQ(state.titleOpacity, 0);
    EXPECT_EQ(state.endOpacity, 0);
    EXPECT_EQ(state.cameraScale, 1);
}

// Times round to the nearest whole second, so 59.5 reads 1:00 but 59.49 reads 0:59; an hours field
// appears only from 3600 s on (3725 s reads 1:02:05), and negative or NaN times read 0:00.
TEST(Scene, ClockText) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0:00"}, Case{42, "0:42"}, Case{59.5, "1:00"}, Case{59.49, "0:59"}, Case{600, "10:00"},
                          Case{3599.4, "59:59"}, Case{3725, "1:02:05"}, Case{-3, "0:00"},
                          Case{std::numeric_limits<double>::quiet_NaN(), "0:00"}}) {
        EXPECT_EQ(Scene::clock(c.seconds), c.text) << c.seconds;
    }
}

// One segment from 0, asked in its middle.
TEST(Scene, SpeedPill) {
    struct Case {
        double speed;
        Reason reason;
        double length;
        std::optional<int> pill;
        const char* label;
    };
    // Each case is asked in the middle of the segment's output time, length / speed / 2, so 10 s
    // at speed 4 is 2.5 s of output, asked at 1.25. The pill's speed is the segment speed rounded
    // to a whole number (2.5 gives 3, 1.4 gives 1), a real-time segment gives no pill, and an idle
    // wait of 9.9 s keeps the plain label while one of 10 s names its length.
    const Case cases[] = {
        {1, Reason::normal, 10, std::nullopt, ""},
        {4, Reason::manual, 10, 4, "fast-forward"},
        {2.5, Reason::hold, 10, 3, "fast-forward"},
        {1.5, Reason::normal, 10, 2, "fast-forward"},
        {1.4, Reason::normal, 10, 1, "fast-forward"}, // still shown: faster than real time
        {2, Reason::idle, 9.9, 2, "skipping the wait"},
        {2, Reason::idle, 10, 2, "skipping 0:10 of waiting"},
        {8, Reason::agentWorking, 3725, 8, "skipping 1:02:05 of waiting"},
    };
    for (const Case& c : cases) {
        const Scene scene(planOf({{0, c.length, c.speed, c.reason}}), Project(), std::nullopt, 60);
        const FrameState state = scene.state(c.length / c.speed / 2);
        ASSERT_EQ(state.pill.has_value(), c.pill.has_value()) << c.label;
        if (!c.pill) continue;
        EXPECT_EQ(state.pill->speed, *c.pill) << c.speed;
        EXPECT_EQ(state.pill->label, c.label);
        EXPECT_EQ(state.pill->opacity, 1);
    }
    // At the output's end the source time lies in a trimmed end: no pill.
    const Scene trimmed(planOf({{0, 10, 2, Reason::manual}, {10, 20, 1, Reason::cut}}), Project(), std::nullopt, 60);
    // The manual segment from 0 to 10 at speed 2 fills output 0 to 5, so output time 5 falls on
    // the cut segment; an empty Plan gives no pill at time 0 either.
    EXPECT_FALSE(trimmed.state(5).pill);
    EXPECT_FALSE(Scene(Plan(), Project(), std::nullopt, 60).state(0).pill);
}

// The idle segment from 10 to 20 at speed 10 takes output 10 to 11; opacity rises from 0 at 10
// through 0.5 at 10.06 to 1 at 10.12, and is back down to 0.5 at 10.94, 0.06 before that segment's
// output end.
TEST(Scene, PillFadesOverTheFirstAndLastOutputInstants) {
    const Scene scene(planOf({{0, 10, 1, Reason::normal}, {10, 20, 10, Reason::idle}, {20, 30, 1, Reason::normal}}),
                      Project(), std::nullopt, 60);
    struct Case {
        double t;
        double opacity;
    };
    for (const Case& c : {Case{10, 0}, Case{10.06, 0.5}, Case{10.12, 1}, Case{10.5, 1}, Case{10.94, 0.5}}) {
        ASSERT_TRUE(scene.state(c.t).pill) << c.t;
        EXPECT_NEAR(scene.state(c.t).pill->opacity, c.opacity, 1e-9) << c.t;
    }
}

// The project's cursor size of 2.4 is not applied without a log: the scene draws no pointer and
// the scale stays at the FrameState default of 1.6.
TEST(Scene, PointerWithoutLogUsesDefaults) {
    Project project;
    project.cursorSize = 2.4;
    const Scene scene(realTimePlan(5), project, std::nullopt, 60);
    EXPECT_FALSE(scene.drawsPointer());
    const FrameState state = scene.state(1);
    EXPECT_FALSE(state.pointer);
    EXPECT_TRUE(state.ripples.empty());
    EXPECT_EQ(state.pointerScale, 1.6);
}

// The pointer dips after a click even when no click effect is drawn.
TEST(Scene, ClickBounceAndEffects) {
    const InputLog log = pointerLog({{0, 0.5, 0.5}, {5, 0.5, 0.5}}, {click(1, 0.5, 0.5)});
    Project project;
    project.cursorSize = 2;
    project.clickBounce = 0.5;
    // The click is at 1 s, so this is the click plus 0.275 of its life; there a bounce of 0.5
    // scales the size-2 pointer by 0.89.
    const double halfBounce = 1 + 0.275 * PointerTrack::clickLife; // progress 0.275: the deepest dip
    for (const char* effect : {"none", "ripple"}) {
        project.clickEffect = effect;
        const Scene scene(realTimePlan(5), project, log, 60);
        ASSERT_TRUE(scene.drawsPointer());
        const FrameState state = scene.state(halfBounce);
        EXPECT_NEAR(state.pointerScale, 2 * 0.89, 1e-9) << effect;
        EXPECT_EQ(state.ripples.size(), std::string(effect) == "none" ? 0u : 1u) << effect;
        // By t = 3 the bounce is over and the scale is the plain cursor size 2, for either effect.
        EXPECT_EQ(scene.state(3).pointerScale, 2) << effect;
        ASSERT_TRUE(state.pointer);
        EXPECT_NEAR(state.pointer->x, 0.5, 1e-12);
    }
}

// Positions of the log are re-expressed inside the project's crop.
TEST(Scene, PointerInCropCoordinates) {
    Project project;
    // The crop starts at x 0.5 and is 0.5 wide, so a source x of 0.75 maps to (0.75 - 0.5) / 0.5 =
    // 0.5; with smoothing off the expected value is this mapped sample.
    project.crop = NRect{0.5, 0, 0.5, 1};
    project.cursorSmooth = false;
    const Scene scene(realTimePlan(5), project, pointerLog({{0, 0.75, 0.5}, {5, 0.75, 0.5}}), 60);
    ASSERT_TRUE(scene.state(1).pointer);
    EXPECT_NEAR(scene.state(1).pointer->x, 0.5, 1e-12);
}

TEST(Scene, CameraBubbleMakesRoomForZoom) {
    Plan plan = realTimePlan(20);
    const double mid = 1 / 1.275; // halfway between zoom 1.05 and 1.5
    plan.shots = {{0, NRect::full()}, {4, NRect::centered(0.5, 0.5, mid, mid)}, {10, NRect::centered(0.5, 0.5, 0.5, 0.5)}};
    Project project;
    const Scene scene(plan, project, std::nullopt, 60);
    EXPECT_EQ(scene.state(0).cameraScale, 1);
    // The second shot zooms 1.275, halfway between 1.05 and 1.5, and gives 0.88, halfway between 1
    // and 0.76; the last shot, zoom 2, still gives 0.76, so the cases show the bubble shrinking no
    // further than 0.76.
    EXPECT_NEAR(scene.state(9.9).cameraScale, 0.88, 1e-3);
    EXPECT_NEAR(scene.state(19).cameraScale, 0.76, 1e-9);
    project.cameraMakeRoom = false;
    // With cameraMakeRoom off the bubble keeps scale 1 even at zoom 2.
    EXPECT_EQ(Scene(plan, project, std::nullopt, 60).state(19).cameraScale, 1);
}

TEST(Scene, CaptionLineWordAndFade) {
    Project project;
    project.showCaptions = true;
    project.captions = std::vector<CaptionWord>{{"one", 1, 1.5}, {"two", 1.6, 2}, {"Next.", 4, 4.5}};
    const Scene scene(realTimePlan(10), project, std::nullopt, 60);
    ASSERT_EQ(scene.captions().size(), 2u); // line 0 from 0.95 to 2.35, line 1 from 3.95 to 4.85
    struct Case {
        double t;
        std::optional<FrameState::Caption> caption;
    };
    // Each line shows from 0.05 s before its first word to 0.35 s after its last, fading in and
    // out over 0.12 s: at 0.98, 0.03 s in, opacity is 0.25, and at 2.29, 0.06 s before the end, it
    // is 0.5. The word is the latest one begun, or word 0 before any.
    const Case cases[] = {
        {0.9, std::nullopt},
        {0.95, FrameState::Caption{0, 0, 0}},
        {0.98, FrameState::Caption{0, 0, 0.25}}, // before the first word: word 0
        {1.6, FrameState::Caption{0, 1, 1}},
        {2.29, FrameState::Caption{0, 1, 0.5}},
        {2.35, std::nullopt}, // exactly the line's end
        {4.2, FrameState::Caption{1, 0, 1}},
        {6, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto caption = scene.state(c.t).caption;
        ASSERT_EQ(caption.has_value(), c.caption.has_value()) << c.t;
        if (!caption) continue;
        EXPECT_EQ(caption->line, c.caption->line) << c.t;
        EXPECT_EQ(caption->word, c.caption->word) << c.t;
        EXPECT_NEAR(caption->opacity, c.caption->opacity, 1e-9) << c.t;
    }
    project.showCaptions = false;
    // Hidden captions give no lines at all, though the words stay in the project.
    EXPECT_TRUE(Scene(realTimePlan(10), project, std::nullopt, 60).captions().empty());
}

// A scene made after an edit takes each part of the scene before it whose inputs the edit left
// alone, makes the others, and answers every time as a scene made from nothing does.
TEST(Scene, AnEditedSceneSharesOnlyThePartsTheEditLeftAlone) {
    Project project;
    project.showCaptions = true;
    project.captions = std::vector<CaptionWord>{{"one", 1, 1.5}, {"two", 1.6, 2}, {"Next.", 4, 4.5}, {"later", 8.5, 9}};
    const InputLog log =
        pointerLog({{0, 0.1, 0.1}, {3, 0.6, 0.4}, {6, 0.2, 0.8}, {9, 0.5, 0.5}}, {click(2, 0.3, 0.3), click(8.6, 0.5, 0.5)});
    Plan plan = planOf({{0, 4, 1, Reason::normal}, {4, 8, 4, Reason::idle}, {8, 10, 1, Reason::normal}});
    plan.shots = {{0, plan.baseView()}, {3, NRect::centered(0.4, 0.4, 0.5, 0.5)}};
    const Scene before(plan, project, log, 60);

    struct Case {
        const char* edit;
        std::function<void(Plan&, Project&)> change;
        bool camera, pointer, captions; // shared with the scene before
    };
    // Edits to colour, pointer size or caption style keep all three parts; camera motion and
    // framing remake only the camera; smoothing, idle hiding and crop remake only the pointer;
    // caption edits remake only the captions; and a segment speed change remakes all three.
    const Case cases[] = {
        {"backdrop colour", [](Plan&, Project& p) { p.solidColor = "#FF0000"; }, true, true, true},
        {"pointer size and bounce", [](Plan&, Project& p) { p.cursorSize = 2.5; p.clickBounce = 0; }, true, true, true},
        {"caption style", [](Plan&, Project& p) { p.captionStyle = "boxed"; }, true, true, true},
        {"camera motion", [](Plan&, Project& p) { p.motion = "smooth"; }, false, true, true},
        {"pointer smoothing", [](Plan&, Project& p) { p.cursorSmooth = false; }, true, false, true},
        {"idle pointer shown", [](Plan&, Project& p) { p.hideIdleCursor = false; }, true, false, true},
        {"crop", [](Plan& planned, Project& p) { p.crop = planned.crop = NRect(0.2, 0.1, 0.6, 0.8); }, true, false, true},
        {"captions hidden", [](Plan&, Project& p) { p.showCaptions = false; }, true, true, false},
        {"a word", [](Plan&, Project& p) { p.captions->edit()[1].text = "too"; }, true, true, false},
        {"framing", [](Plan& planned, Project&) { planned.shots[1].view = NRect::centered(0.6, 0.5, 0.5, 0.5); }, false, true, true},
        {"timing", [](Plan& planned, Project&) { planned.segments[1].speed = 8; }, false, false, false},
    };
    for (const Case& c : cases) {
        Plan editedPlan = plan;
        Project editedProject = project;
        c.change(editedPlan, editedProject);
        const Scene edited(editedPlan, editedProject, log, 60, &before);
        const Scene fresh(editedPlan, editedProject, log, 60);
        EXPECT_EQ(edited.sharesCameraWith(before), c.camera) << c.edit;
        EXPECT_EQ(edited.sharesPointerWith(before), c.pointer) << c.edit;
        EXPECT_EQ(edited.sharesCaptionsWith(before), c.captions) << c.edit;
        // Outputs 0 to 6.5 in 0.05 s steps cover the first segment, the idle segment (source 4 to
        // 8, output 4 to 5) and most of the last, so every part is compared after each edit.
        for (double t = 0; t < 6.5; t += 0.05) ASSERT_EQ(edited.state(t), fresh.state(t)) << c.edit << " at " << t;
    }
}

TEST(Scene, TitleEndAndClock) {
    Project project;
    project.showTitle = true;
    project.title = "Demo";
    project.showEnd = true;
    project.endTitle = "Thanks";
    project.showClock = true;
    project.trimStart = 5; // a source time before it reads 0
    const Scene scene(realTimePlan(20), project, std::nullopt, 60);
    struct Case {
        double t, title, end, clock;
    };
    // The title holds at 1 up to 1.7 and falls linearly to 0 by 2.2, the end card rises from 0 at
    // 17.2 to 1 at 17.6 and stays there to 20, and the clock reads output time less the 5 s trim,
    // so 7 reads 2 and 20 reads 15.
    for (const Case& c : {Case{0, 1, 0, 0}, Case{1.7, 1, 0, 0}, Case{1.95, 0.5, 0, 0}, Case{2.2, 0, 0, 0},
                          Case{7, 0, 0, 2}, Case{17.2, 0, 0, 12.2}, Case{17.4, 0, 0.5, 12.4}, Case{17.6, 0, 1, 12.6},
                          Case{20, 0, 1, 15}}) {
        const FrameState state = scene.state(c.t);
        EXPECT_NEAR(state.titleOpacity, c.title, 1e-9) << c.t;
        EXPECT_NEAR(state.endOpacity, c.end, 1e-9) << c.t;
        ASSERT_TRUE(state.clock);
        EXPECT_NEAR(*state.clock, c.clock, 1e-9) << c.t;
    }
    // Empty title and end texts give zero opacity even with showTitle and showEnd still on, and
    // the clock is absent once turned off.
    project.title = "";
    project.endTitle = "";
    project.showClock = false;
    const Scene bare(realTimePlan(20), project, std::nullopt, 60);
    for (double t : {0.0, 1.0, 19.0}) {
        EXPECT_EQ(bare.state(t).titleOpacity, 0);
        EXPECT_EQ(bare.state(t).endOpacity, 0);
        EXPECT_FALSE(bare.state(t).clock);
    }
}

} // namespace
} // namespace vi
