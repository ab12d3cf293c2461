/*
 * Checks the Edits catalogue, the free functions that turn one control's change into a project
 * update on EditorModel. It covers which fields each one changes, how presses, drags and typing
 * group into undo steps, and how bad numbers and unreadable choices are clamped or refused. Each
 * Entry gives a start project, actions run 0.1 s apart on the fixture's clock, the project
 * expected afterwards and the number of undo steps. Undoing them all must give back the start.
 * Later tests check the pause between typing bursts, the order in which backToAutomatic undoes,
 * and that any saved project loads back equal.
 */
#include "Support/Editor/EditorFixture.h"
#include "RecordCore/Edits/Edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vi {
namespace {

using test::EditorFixture;
using Action = std::function<void(EditorModel&)>;
using Change = std::function<void(Project&)>;

// Undoes every step, counting them, and says whether the start project came back.
size_t undoAll(EditorModel& model) {
    // Undoes until the history is empty and returns only the count; the caller compares the
    // project itself.
    size_t steps = 0;
    while (model.canUndo()) {
        model.undo();
        ++steps;
    }
    return steps;
}

struct Entry {
    const char* name;
    Change start;                // the project before the first action
    std::vector<Action> actions; // 0.1 s apart
    Change expected;             // what the actions do to the start project
    size_t undoSteps;
};

// A change that does nothing, used for a default start project or when no field is expected to
// change.
void none(Project&) {}

// Ids drawn once, so every withBlocks() call gives equal projects and entries can name its blocks.
const Uuid speedId = Uuid::random();
const Uuid zoomId = Uuid::random();

// One hand-made speed block, 10-20 at x3, and one hand-made zoom block, 30-40 at zoom 2 aimed at
// the centre.
Project withBlocks() {
    Project p;
    p.speedBlocks = std::vector{SpeedBlock(speedId, 10, 20, 3, SpeedSegment::Reason::manual)};
    p.zoomBlocks = std::vector{ZoomBlock(zoomId, 30, 40, 0.5, 0.5, 2)};
    return p;
}

} // namespace

TEST(EditCatalogue, EachEntryChangesItsFieldsAsOneStepPerPressOrDrag) {
    using namespace Edits;
    // Traced: the picker's 0, 128, 255 is stored as #0080FF, and a drag of it is one step where
    // two swatch presses are two. cameraShow true and the orbit tile are what a new project has,
    // so they record nothing. A start trim of -3 clamps to 0, the value in effect, so it too makes
    // no step, and 70 stops at the bound 59.5. An end trim of 4 before a start of 10 becomes 10.5.
    // The aim drag to 50, 25 in a 200 by 100 thumbnail gives 0.25, 0.25.
    const Entry entries[] = {
        // Sliders and text fields: a drag or a burst of typing is one step; the value is the last.
        {"padding slider", none, {[](auto& m) { padding(m, 0.1); }, [](auto& m) { padding(m, 0.12); }},
         [](Project& p) { p.padding = 0.12; }, 1},
        {"title typed in one burst", none,
         {[](auto& m) { title(m, "H"); }, [](auto& m) { title(m, "Hi"); }, [](auto& m) { title(m, "Hi!"); }},
         [](Project& p) { p.title = "Hi!"; }, 1},
        {"title then padding", none, {[](auto& m) { title(m, "Hi"); }, [](auto& m) { padding(m, 0.2); }},
         [](Project& p) { p.title = "Hi"; p.padding = 0.2; }, 2},
        {"title then subtitle", none, {[](auto& m) { title(m, "a"); }, [](auto& m) { subtitle(m, "b"); }},
         [](Project& p) { p.title = "a"; p.subtitle = "b"; }, 2},
        {"colour picker drag", none,
         {[](auto& m) { anyColor(m, 255, 0, 0); }, [](auto& m) { anyColor(m, 0, 128, 255); }},
         [](Project& p) { p.solidColor = "#0080FF"; p.wallpaperPreset.reset(); }, 1},
        {"two colour swatches", none,
         {[](auto& m) { colorSwatch(m, "#112233"); }, [](auto& m) { colorSwatch(m, "#445566"); }},
         [](Project& p) { p.solidColor = "#445566"; p.wallpaperPreset.reset(); }, 2},
        {"caption sliders", none, {[](auto& m) { captionSize(m, 0.05); }, [](auto& m) { captionBottom(m, 0.1); }},
         [](Project& p) { p.captionSize = 0.05; p.captionBottom = 0.1; }, 2},
        // Switches and tiles: one step per press; the value already in effect records nothing.
        {"a switch twice", none, {[](auto& m) { showClock(m, true); }, [](auto& m) { showClock(m, false); }}, none, 2},
        {"a switch at its state", none, {[](auto& m) { cameraShow(m, true); }}, none, 0},
        {"the tile in effect", none, {[](auto& m) { wallpaperTile(m, "orbit"); }}, none, 0},
        {"format", none, {[](auto& m) { format(m, "9:16"); }}, [](Project& p) { p.format = "9:16"; }, 1},
        // Background sources replace each other.
        {"gradient clears every source", [](Project& p) { p.wallpaper = "/a.png"; p.solidColor = "#000000"; },
         {[](auto& m) { gradient(m, "dawn"); }},
         [](Project& p) { p.backdrop = "dawn"; p.wallpaper.reset(); p.solidColor.reset(); p.wallpaperPreset.reset(); }, 1},
        {"wallpaper keeps the gradient", [](Project& p) { p.backdrop = "dawn"; p.wallpaperPreset.reset(); },
         {[](auto& m) { wallpaperTile(m, "peaks-dusk"); }}, [](Project& p) { p.wallpaperPreset = "peaks-dusk"; }, 1},
        {"image", [](Project& p) { p.solidColor = "#000000"; }, {[](auto& m) { backgroundImage(m, "/f/bg.png"); }},
         [](Project& p) { p.wallpaper = "/f/bg.png"; p.solidColor.reset(); p.wallpaperPreset.reset(); }, 1},
        {"look preset", none,
         {[](auto& m) {
             applyLook(m, {"Mine", std::nullopt, std::nullopt, "#101010", "dawn", 3, 0.1, 0.02, 0.3, 2});
         }},
         [](Project& p) {
             p.wallpaperPreset.reset(); p.solidColor = "#101010"; p.backdrop = "dawn"; p.backgroundBlur = 3;
             p.padding = 0.1; p.radius = 0.02; p.shadow = 0.3; p.cursorSize = 2;
         }, 1},
        // Resets restore a new project's values of their fields and nothing else.
        {"background reset", [](Project& p) { p.solidColor = "#000000"; p.wallpaperPreset.reset(); p.backgroundBlur = 4; p.backdrop = "dawn"; },
         {[](auto& m) { resetBackground(m); }},
         [](Project& p) { p.solidColor.reset(); p.wallpaperPreset = "orbit"; p.backgroundBlur = 0; }, 1},
        {"frame reset", [](Project& p) { p.padding = 0.3; p.radius = 0.1; p.shadow = 0; p.crop = NRect(0, 0, 0.5, 0.5); },
         {[](auto& m) { resetFrame(m); }}, [](Project& p) { p.padding = 0.08; p.radius = 0.011; p.shadow = 0.62; }, 1},
        {"crop reset", [](Project& p) { p.crop = NRect(0, 0, 0.5, 0.5); }, {[](auto& m) { resetCrop(m); }},
         [](Project& p) { p.crop.reset(); }, 1},
        {"cursor reset after the effect none",
         [](Project& p) { p.clickEffect = "none"; p.clickRipples = false; p.cursorSize = 3; p.cursorStyle = "dot"; },
         {[](auto& m) { resetCursor(m); }},
         [](Project& p) { p.clickEffect = "ripple"; p.cursorSize = 1.6; p.cursorStyle = "arrow"; }, 1},
        {"camera reset", [](Project& p) { p.cameraShape = "rounded"; p.cameraCircle = false; p.cameraSize = 0.4; p.cameraCorner = "tl"; p.cameraShow = false; },
         {[](auto& m) { resetCamera(m); }},
         [](Project& p) { p.cameraShape = "circle"; p.cameraCircle = true; p.cameraSize = 0.24; p.cameraCorner = "br"; p.cameraShow = true; }, 1},
        {"captions reset", [](Project& p) { p.captionStyle = "plain"; p.captionSize = 0.1; p.showCaptions = true; },
         {[](auto& m) { resetCaptions(m); }}, [](Project& p) { p.captionStyle = "highlight"; p.captionSize = 0.045; }, 1},
        // The pairs that carry one choice twice.
        {"effect none", none, {[](auto& m) { clickEffect(m, "none"); }},
         [](Project& p) { p.clickEffect = "none"; p.clickRipples = false; }, 1},
        {"shape rounded", none, {[](auto& m) { cameraShape(m, "rounded"); }},
         [](Project& p) { p.cameraShape = "rounded"; p.cameraCircle = false; }, 1},
        // Crop.
        {"crop at 0.995 is kept", none, {[](auto& m) { cropCorner(m, NRect(0, 0, 0.995, 0.999)); }},
         [](Project& p) { p.crop = NRect(0, 0, 0.995, 0.999); }, 1},
        {"crop past 0.995 is none", [](Project& p) { p.crop = NRect(0, 0, 0.5, 0.5); },
         {[](auto& m) { cropCorner(m, NRect(0.002, 0.001, 0.996, 0.998)); }}, [](Project& p) { p.crop.reset(); }, 1},
        {"corner then move is one step", none,
         {[](auto& m) { cropCorner(m, NRect(0, 0, 0.5, 0.5)); }, [](auto& m) { cropMove(m, NRect(0.2, 0.2, 0.5, 0.5)); }},
         [](Project& p) { p.crop = NRect(0.2, 0.2, 0.5, 0.5); }, 1},
        {"move keeps even a full frame", none, {[](auto& m) { cropMove(m, NRect(0, 0, 1, 1)); }},
         [](Project& p) { p.crop = NRect(0, 0, 1, 1); }, 1},
        {"a crop past the frame is cut at its edge", none, {[](auto& m) { cropMove(m, NRect(0.6, -0.2, 0.7, 0.5)); }},
         [](Project& p) { p.crop = NRect(0.6, 0, 0.4, 0.5); }, 1},
        // Smart edits drop the hand-made blocks whichever way they are switched.
        {"skip the wait", [](Project& p) { p = withBlocks(); }, {[](auto& m) { skipWaiting(m, true); }},
         [](Project& p) { p.speedBlocks.reset(); }, 1},
        {"follow the action", [](Project& p) { p = withBlocks(); }, {[](auto& m) { followAction(m, false); }},
         [](Project& p) { p.zoomBlocks.reset(); p.followAction = false; }, 1},
        {"back to automatic", [](Project& p) { p = withBlocks(); p.skipWaiting = false; },
         {[](auto& m) { backToAutomatic(m); }},
         [](Project& p) { p.speedBlocks.reset(); p.zoomBlocks.reset(); p.skipWaiting = true; }, 2},
        {"closest speed", none, {[](auto& m) { maxSpeed(m, 10); }, [](auto& m) { maxSpeed(m, 12); }},
         [](Project& p) { p.maxSpeed = 12; }, 1},
        // Trims.
        {"start trim below 0", none, {[](auto& m) { trimStart(m, -3, 59.5); }}, none, 0},
        {"start trim past its bound", none, {[](auto& m) { trimStart(m, 70, 59.5); }}, [](Project& p) { p.trimStart = 59.5; }, 1},
        {"start trim with a negative bound", [](Project& p) { p.trimStart = 2; }, {[](auto& m) { trimStart(m, 5, -1); }},
         [](Project& p) { p.trimStart = 0; }, 1},
        {"end trim near the end", [](Project& p) { p.trimEnd = 30; }, {[](auto& m) { trimEnd(m, 59.995); }},
         [](Project& p) { p.trimEnd.reset(); }, 1},
        {"end trim before the start", [](Project& p) { p.trimStart = 10; }, {[](auto& m) { trimEnd(m, 4); }},
         [](Project& p) { p.trimEnd = 10.5; }, 1},
        // Block panels and edge drags.
        {"speed chip makes a manual block", [](Project& p) { p = withBlocks(); p.speedBlocks->edit()[0].reason = SpeedSegment::Reason::idle; },
         {[](auto& m) { speedChip(m, speedId, 8); }},
         [](Project& p) { p.speedBlocks->edit()[0].speed = 8; p.speedBlocks->edit()[0].reason = SpeedSegment::Reason::manual; }, 1},
        {"left edge drag", [](Project& p) { p = withBlocks(); },
         {[](auto& m) { speedEdge(m, speedId, true, 12); }, [](auto& m) { speedEdge(m, speedId, true, 14); }},
         [](Project& p) { p.speedBlocks->edit()[0].start = 14; }, 1},
        {"left then right edge", [](Project& p) { p = withBlocks(); },
         {[](auto& m) { zoomEdge(m, zoomId, true, 32); }, [](auto& m) { zoomEdge(m, zoomId, false, 38); }},
         [](Project& p) { p.zoomBlocks->edit()[0].start = 32; p.zoomBlocks->edit()[0].end = 38; }, 2},
        {"aim drag", [](Project& p) { p = withBlocks(); },
         {[](auto& m) { zoomAim(m, zoomId, 10, 10, 200, 100); }, [](auto& m) { zoomAim(m, zoomId, 50, 25, 200, 100); }},
         [](Project& p) { p.zoomBlocks->edit()[0].x = 0.25; p.zoomBlocks->edit()[0].y = 0.25; }, 1},
    };
    // Each entry gets a fresh fixture; the clock moves 0.1 s after every action, close enough for
    // actions of one kind to join one step.
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        Project start;
        e.start(start);
        EditorFixture f(start);
        for (const auto& action : e.actions) {
            action(*f.model);
            f.clock->advance(0.1);
        }
        Project expected = start;
        e.expected(expected);
        EXPECT_EQ(f.model->project(), expected);
        // The step count shows how the actions were grouped, and undoing them all must give back
        // the start.
        EXPECT_EQ(undoAll(*f.model), e.undoSteps);
        EXPECT_EQ(f.model->project(), start);
    }
}

// backToAutomatic records two steps: the first undo brings back the zoom list while the speed list
// stays automatic, and the second brings back the rest.
TEST(EditCatalogue, BackToAutomaticUndoesZoomsFirst) {
    EditorFixture f(withBlocks());
    Edits::backToAutomatic(*f.model);
    f.model->undo();
    EXPECT_TRUE(f.model->project().zoomBlocks);
    EXPECT_FALSE(f.model->project().speedBlocks);
    f.model->undo();
    EXPECT_EQ(f.model->project(), withBlocks());
}

// Keystrokes 0.3 s apart join one step; the 1.1 s pause between "ab" and "abc" (0.3 + 0.8) starts
// a second one.
TEST(EditCatalogue, TypingWithPausesGivesOneStepPerBurst) {
    EditorFixture f;
    for (const char* text : {"a", "ab"}) {
        Edits::title(*f.model, text);
        f.clock->advance(0.3);
    }
    f.clock->advance(0.8);
    for (const char* text : {"abc", "abcd"}) {
        Edits::title(*f.model, text);
        f.clock->advance(0.3);
    }
    EXPECT_EQ(undoAll(*f.model), 2u);
}

// Values no view makes: each is clamped or refused, and what is saved loads back as it was.
TEST(EditCatalogue, BadNumbersAreClampedOrRefused) {
    using namespace Edits;
    // Values no control produces, 1e300 among them, to test overflow in either sign.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double huge = 1e300;
    struct Numeric {
        const char* name;
        std::function<void(EditorModel&, double)> set;
    };
    // Each numeric setter, with its other arguments fixed so that only one input carries the bad
    // value.
    const Numeric numerics[] = {
        {"blur", backgroundBlur}, {"padding", padding}, {"radius", radius}, {"shadow", shadow},
        {"cursorSize", cursorSize}, {"bounce", clickBounce}, {"cameraSize", cameraSize},
        {"capSize", captionSize}, {"capBottom", captionBottom}, {"maxSpeed", maxSpeed}, {"maxZoom", maxZoom},
        {"trimStart", [](EditorModel& m, double v) { trimStart(m, v, 59.5); }},
        {"trimStart bound", [](EditorModel& m, double v) { trimStart(m, 3, v); }},
        {"trimEnd", trimEnd},
        {"speed edge", [](EditorModel& m, double v) { speedEdge(m, speedId, false, v); }},
        {"zoom edge", [](EditorModel& m, double v) { zoomEdge(m, zoomId, true, v); }},
        {"zoom aim", [](EditorModel& m, double v) { zoomAim(m, zoomId, v, 1, 10, 10); }},
        {"zoom thumbnail", [](EditorModel& m, double v) { zoomAim(m, zoomId, 1, 1, v, 10); }},
        {"zoom level", [](EditorModel& m, double v) { zoomLevel(m, zoomId, v); }},
        {"speed chip", [](EditorModel& m, double v) { speedChip(m, speedId, v); }},
        {"crop", [](EditorModel& m, double v) { cropMove(m, NRect(0.1, 0.1, v, 0.5)); }},
        {"set speed", [](EditorModel& m, double v) { m.setSpeed({1, 2}, v); }},
        {"cut", [](EditorModel& m, double v) { m.cut({1, v}); }},
        {"add zoom", [](EditorModel& m, double v) { m.addZoom({v, 5}); }},
    };
    for (const auto& n : numerics) {
        // Seven bad values for each setter, each tried on a fresh fixture with the two hand-made
        // blocks.
        for (double value : {nan, inf, -inf, -1.0, 0.0, huge, -huge}) {
            SCOPED_TRACE(std::string(n.name) + " " + std::to_string(value));
            EditorFixture f(withBlocks());
            n.set(*f.model, value);
            const Project& p = f.model->project();
            // The rules a project keeps whatever arrives: maxSpeed and maxZoom of at least 1,
            // trims and blocks inside the 60 s source, positive block speeds, zoom 1-4 with the
            // aim in the unit square, non-empty cuts, and a crop inside the frame.
            EXPECT_GE(p.maxSpeed, 1);
            EXPECT_GE(p.maxZoom, 1);
            EXPECT_GE(p.trimStart, 0);
            EXPECT_LE(p.trimStart, 60);
            if (p.trimEnd) {
                EXPECT_LE(*p.trimEnd, 60);
            }
            for (const auto& b : p.speedBlocks.value_or(std::vector<SpeedBlock>{})) {
                EXPECT_GT(b.speed, 0);
                EXPECT_TRUE(0 <= b.start && b.start <= b.end && b.end <= 60) << b.start << " " << b.end;
            }
            for (const auto& b : p.zoomBlocks.value_or(std::vector<ZoomBlock>{})) {
                EXPECT_TRUE(0 <= b.start && b.start <= b.end && b.end <= 60) << b.start << " " << b.end;
                EXPECT_TRUE(1 <= b.zoom && b.zoom <= 4 && 0 <= b.x && b.x <= 1 && 0 <= b.y && b.y <= 1);
            }
            for (const auto& c : p.cuts) EXPECT_TRUE(0 <= c.start && c.start < c.end && c.end <= 60);
            if (p.crop) {
                EXPECT_TRUE(p.crop->w > 0 && p.crop->x + p.crop->w <= 1);
            }
            // A value that is not finite may change nothing; finite ones may be clamped.
            if (!std::isfinite(value)) {
                EXPECT_EQ(p, withBlocks()) << "not finite: refused";
            }
            // flushSave and settle get the save written. A file that loads must equal the project,
            // and having no file is allowed only when nothing changed.
            f.model->flushSave();
            f.settle();
            if (const auto saved = Project::load(f.projectFile())) {
                EXPECT_EQ(*saved, p) << "the saved project loads back equal";
            } else {
                EXPECT_EQ(p, withBlocks()) << "only an unchanged project is not saved";
            }
        }
    }
}

TEST(EditCatalogue, UnreadableChoicesAreRefused) {
    using namespace Edits;
    // Choices no reader accepts: format 16:10 and a 16:9 with a leading space, a colour name and a
    // five-digit hex, a thumbnail of zero width, a crop of zero width, and a crop starting at the
    // frame's right edge.
    const Action refused[] = {
        [](auto& m) { format(m, "16:10"); },
        [](auto& m) { format(m, " 16:9"); },
        [](auto& m) { colorSwatch(m, "red"); },
        [](auto& m) { colorSwatch(m, "#12345"); },
        [](auto& m) { zoomAim(m, zoomId, 5, 5, 0, 100); },
        [](auto& m) { cropCorner(m, NRect(0.1, 0.1, 0, 0.5)); },
        [](auto& m) { cropCorner(m, NRect(1, 0.1, 0.5, 0.5)); },
    };
    // Each is refused outright: the project is unchanged, there is no undo step, and at least one
    // diagnostic line is written.
    for (const auto& action : refused) {
        EditorFixture f(withBlocks());
        action(*f.model);
        EXPECT_EQ(f.model->project(), withBlocks());
        EXPECT_FALSE(f.model->canUndo());
        EXPECT_FALSE(f.diagnostics->empty()) << "a refusal says so";
    }
}

} // namespace vi
