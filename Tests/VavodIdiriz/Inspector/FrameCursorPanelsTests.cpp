// The Frame and Cursor panels on a real recording loaded by the editor's loader, driven with
// clicks, drags and keys, and pictured in their states.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/Ui/Drag.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/DesignSystem/Note.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/CropEditor.h"
#include "VavodIdiriz/Inspector/Panels/CursorPanel.h"
#include "VavodIdiriz/Inspector/Panels/FramePanel.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;

// A two-second 320x180 recording made on disk and opened by the editor's own loader, on a
// clock the test moves (a drag's writes fall within one coalescing window until it does).
struct Loaded {
    // Declared first, so the recording on disk outlives the model; the destructor releases the
    // model before any member is destroyed.
    test::TempDir folder;
    // Shared with the model's environment. Tests call advance(1) between gestures so each becomes
    // its own undo step, and keep key repeats inside one window so they merge.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<EditorModel> model;

    // `log` and `logUnreadable` go straight into the load request; the CursorPanel cases use them
    // to vary what the log says.
    explicit Loaded(std::optional<InputLog> log = std::nullopt, bool logUnreadable = false) {
        test::RecordingSpec spec;
        spec.duration = 2;
        test::makeRecording(folder / "Demo.mp4", spec);
        EditorModel::LoadRequest request;
        request.source = folder / "Demo.mp4";
        request.folder = folder.path();
        request.log = std::move(log);
        request.logUnreadable = logUnreadable;
        request.environment.clock = clock;
        request.environment.player.sound = false;
        auto result = test::loadNow(std::move(request));
        EXPECT_TRUE(result.model) << result.error;
        model = result.model;
    }
    ~Loaded() { test::release(std::move(model)); }
    const Project& project() const { return model->project(); }
    // Undoes every step, counting them.
    int undoAll() {
        int steps = 0;
        while (model->canUndo()) {
            model->undo();
            ++steps;
        }
        return steps;
    }
};

// Builds a log whose fourth argument is the only thing the tests vary; the panel cases pass
// nullopt, true and false.
InputLog logWithPointer(std::optional<bool> cursorInVideo) { return InputLog({}, {}, true, cursorInVideo, std::nullopt); }

// A panel in a shown window as wide as the inspector's panel column.
template <typename Panel>
struct Shown {
    QWidget window;
    Panel* panel;
    explicit Shown(const std::shared_ptr<EditorModel>& model) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        panel = new Panel(model);
        column->addWidget(panel);
        column->addStretch(1);
        // 282 wide here; slider and crop positions in the tests are computed from the widgets' own
        // widths, not from this number.
        window.resize(282, 760);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Where a slider's value lies across it.
int xFor(SliderField* slider, double value, double lower, double upper) {
    // Maps value linearly from lower..upper onto the slider's width and rounds: on a slider 282
    // wide with range 0..1, 0.62 gives lround(174.84) = 175.
    return static_cast<int>(std::lround((value - lower) / (upper - lower) * slider->width()));
}

void dragSlider(SliderField* slider, double from, double to, double lower, double upper) {
    // Both ends sit at the slider's vertical middle, so only x carries the value.
    const int y = slider->rect().height() / 2;
    test::drag(slider, QPoint(xFor(slider, from, lower, upper), y), QPoint(xFor(slider, to, lower, upper), y), 12);
}

QWidget* resetOf(PanelGroup* group) { return group->titleRow()->resetButton(); }

// toPoint rounds each coordinate to the nearest integer.
QPoint at(QPointF point) { return point.toPoint(); }

// Where a hand takes hold of corner handle `index`: a little inside the crop, so the press lands
// on the editor even where the handle's centre lies on its edge.
QPoint grab(CropEditor* crop, int index) {
    // Odd indices are right-hand corners, so the point moves left; indices 2 and 3 are bottom
    // corners, so it moves up. Handle 3 centred at (200, 110) is grabbed at (197, 107), and handle
    // 0 at (10, 10) at (13, 13).
    constexpr double inward = 3;
    const QPointF center = crop->handleCenter(index);
    return at(center + QPointF(index % 2 == 1 ? -inward : inward, index >= 2 ? -inward : inward));
}

// ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on, with the
// missing crop already reported.
void expectCrop(const std::optional<NRect>& actual, const NRect& expected, double tolerance = 1e-9) {
    ASSERT_TRUE(actual);
    EXPECT_NEAR(actual->x, expected.x, tolerance);
    EXPECT_NEAR(actual->y, expected.y, tolerance);
    EXPECT_NEAR(actual->w, expected.w, tolerance);
    EXPECT_NEAR(actual->h, expected.h, tolerance);
}

// The crop made first is step one. Each advance(1) after it keeps the next gesture separate, so
// the drags count as three steps and the reset as a fifth.
TEST(FramePanel, ASliderDragIsOneStepAndTheResetRestoresTheThreeDefaultsInOneMore) {
    Loaded f;
    Shown<FramePanel> shown(f.model);
    FramePanel* panel = shown.panel;
    f.model->update(std::nullopt, [](Project& p) { p.crop = NRect(0.1, 0.1, 0.5, 0.5); });
    f.clock->advance(1);

    dragSlider(panel->paddingSlider(), 0.08, 0.2, 0, FramePanel::paddingMax);
    EXPECT_NEAR(f.project().padding, 0.2, FramePanel::paddingStep);
    // A remainder near zero shows that padding is a whole number of paddingSteps.
    EXPECT_NEAR(std::remainder(f.project().padding, FramePanel::paddingStep), 0, 1e-9) << "snapped to the step";
    f.clock->advance(1);
    dragSlider(panel->shadowSlider(), 0.62, 0.3, 0, 1);
    EXPECT_NEAR(f.project().shadow, 0.3, 0.02);
    f.clock->advance(1);
    dragSlider(panel->radiusSlider(), 0.011, 0.025, 0, FramePanel::radiusMax);
    EXPECT_NEAR(f.project().radius, 0.025, 0.001);
    EXPECT_DOUBLE_EQ(panel->radiusSlider()->value(), f.project().radius) << "the slider shows the stored value";
    f.clock->advance(1);

    QTest::mouseClick(resetOf(panel->frameGroup()), Qt::LeftButton);
    EXPECT_EQ(f.project().padding, 0.08);
    EXPECT_EQ(f.project().radius, 0.011);
    EXPECT_EQ(f.project().shadow, 0.62);
    EXPECT_EQ(f.project().crop, NRect(0.1, 0.1, 0.5, 0.5)) << "the frame's reset leaves the crop";
    EXPECT_EQ(f.undoAll(), 5) << "the crop, three drags and the reset";
}

TEST(FramePanel, CornerDragsClampAndTheCropResetShowsOnlyWhileThereIsACrop) {
    Loaded f;
    Shown<FramePanel> shown(f.model);
    CropEditor* crop = shown.panel->cropEditor();
    QWidget* reset = resetOf(shown.panel->cropGroup());
    ASSERT_TRUE(crop->editable());
    // The editor's height follows the source's 180/320 = 0.5625 aspect within a pixel: a width of
    // 282 would give about 158.6.
    EXPECT_NEAR(crop->height(), crop->width() * 180.0 / 320.0, 1.0) << "the editor keeps the source's aspect";
    EXPECT_TRUE(reset->isHidden()) << "no crop, no reset";

    // The bottom-right corner pulled in by a quarter of each side.
    const QPoint corner = grab(crop, 3);
    // Dragged up and left by a quarter of the editor, the right and bottom edges move to 0.75
    // while the left edge stays at 0.
    test::drag(crop, corner, corner - at(QPointF(crop->width() * 0.25, crop->height() * 0.25)));
    ASSERT_TRUE(f.project().crop);
    EXPECT_NEAR(f.project().crop->w, 0.75, 0.01);
    EXPECT_NEAR(f.project().crop->h, 0.75, 0.01);
    EXPECT_EQ(f.project().crop->x, 0);
    EXPECT_FALSE(reset->isHidden());
    f.clock->advance(1);

    // The top-left corner dragged far past the opposite one stops 0.15 short of it.
    const QPoint topLeft = grab(crop, 0);
    // Dragged twice the editor's size down and right, the top-left corner is held 0.15 from the
    // fixed bottom-right at 0.75, so the crop becomes 0.15 square ending at 0.75.
    test::drag(crop, topLeft, topLeft + QPoint(crop->width() * 2, crop->height() * 2));
    const NRect shrunk = *f.project().crop;
    EXPECT_NEAR(shrunk.w, 0.15, 1e-9);
    EXPECT_NEAR(shrunk.h, 0.15, 1e-9);
    EXPECT_NEAR(shrunk.x + shrunk.w, 0.75, 0.01);
    f.clock->advance(1);

    // Dragged out past the frame's corner, the bottom-right handle makes the crop the whole
    // frame's width and height from there; out past the top-left too, there is no crop.
    const QPoint bottomRight = grab(crop, 3);
    // The crop is at x = 0.6 with w = 0.15. Dragged a full editor width past the frame, the right
    // edge clamps to 1 and w becomes 0.4.
    test::drag(crop, bottomRight, bottomRight + QPoint(crop->width(), crop->height()));
    EXPECT_NEAR(f.project().crop->x + f.project().crop->w, 1.0, 1e-9) << "a right edge stops at 1";
    f.clock->advance(1);
    const QPoint again = grab(crop, 0);
    // Now the left and top edges reach 0 too, making a 1 × 1 rectangle, which exceeds 0.995 both
    // ways and so is no crop.
    test::drag(crop, again, again - QPoint(crop->width(), crop->height()));
    EXPECT_FALSE(f.project().crop) << "wider and taller than 0.995 is no crop";
    EXPECT_TRUE(reset->isHidden());
    EXPECT_EQ(f.undoAll(), 4) << "one step per drag";
}

TEST(FramePanel, AMoveDragKeepsTheSizeAndTheCropResetIsOneStep) {
    Loaded f;
    Shown<FramePanel> shown(f.model);
    CropEditor* crop = shown.panel->cropEditor();

    // A move on an uncropped recording stores the whole frame as a crop.
    const QPoint middle = crop->rect().center();
    // moved() on NRect::full() keeps the full frame, so a move on an uncropped recording stores
    // full() rather than leaving no crop.
    test::drag(crop, middle, middle + QPoint(30, 20));
    EXPECT_EQ(f.project().crop, NRect::full());
    f.clock->advance(1);

    Edits::cropMove(*f.model, NRect(0.1, 0.2, 0.4, 0.5));
    f.clock->advance(1);
    // A press that moves less than the drag threshold changes nothing.
    const QPoint inside = at(crop->cropRect().center());
    test::drag(crop, inside, inside + QPoint(4, 3), 3);
    EXPECT_EQ(f.project().crop, NRect(0.1, 0.2, 0.4, 0.5));
    // Slowly, far to the right and down: the size stays and the crop stops at the edges.
    test::drag(crop, inside, inside + QPoint(crop->width() * 2, crop->height() * 2), 30);
    // The far drag clamps x to 1 − 0.4 = 0.6 and y to 1 − 0.5 = 0.5, keeping the 0.4 × 0.5 size.
    expectCrop(f.project().crop, NRect(0.6, 0.5, 0.4, 0.5));
    // A second drag starts from the rectangle the first stored.
    f.clock->advance(1);
    const QPoint moved = at(crop->cropRect().center());
    // A tenth of the editor's width to the left is 0.1 of the frame, so x goes from 0.6 to 0.5
    // while w stays exactly 0.4.
    test::drag(crop, moved, moved - QPoint(crop->width() / 10, 0));
    EXPECT_NEAR(f.project().crop->x, 0.5, 0.01);
    EXPECT_EQ(f.project().crop->w, 0.4);
    f.clock->advance(1);

    ASSERT_FALSE(resetOf(shown.panel->cropGroup())->isHidden());
    QTest::mouseClick(resetOf(shown.panel->cropGroup()), Qt::LeftButton);
    EXPECT_FALSE(f.project().crop);
    f.model->undo();
    EXPECT_NEAR(f.project().crop->x, 0.5, 0.01) << "the reset was one step";
}

TEST(FramePanel, ArrowKeysMoveTheCropAndAltArrowsResizeItFromItsBottomRight) {
    Loaded f;
    Shown<FramePanel> shown(f.model);
    CropEditor* crop = shown.panel->cropEditor();
    Edits::cropMove(*f.model, NRect(0.2, 0.2, 0.5, 0.5));
    f.clock->advance(1);
    // Focus is given with TabFocusReason, as the keyboard would give it; the ASSERT stops the test
    // if the editor cannot take focus.
    crop->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(crop->hasFocus());

    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        NRect expected;
    };
    // Plain arrows move by 0.01 and Shift makes the step 0.1; Alt moves the bottom-right edge
    // instead, changing w or h. The last Shift-Down would take y from 0.39 to 0.49, but with h =
    // 0.6 the bottom stops at 1, so y = 0.4.
    const Case cases[] = {
        {"right", Qt::Key_Right, {}, {0.21, 0.2, 0.5, 0.5}},
        {"down by ten", Qt::Key_Down, Qt::ShiftModifier, {0.21, 0.3, 0.5, 0.5}},
        {"left", Qt::Key_Left, {}, {0.2, 0.3, 0.5, 0.5}},
        {"up", Qt::Key_Up, {}, {0.2, 0.29, 0.5, 0.5}},
        {"narrower", Qt::Key_Left, Qt::AltModifier, {0.2, 0.29, 0.49, 0.5}},
        {"taller by ten", Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, {0.2, 0.29, 0.49, 0.6}},
        {"down by ten again", Qt::Key_Down, Qt::ShiftModifier, {0.2, 0.39, 0.49, 0.6}},
        {"stopped at the bottom", Qt::Key_Down, Qt::ShiftModifier, {0.2, 0.4, 0.49, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::keyClick(crop, c.key, c.modifiers);
        expectCrop(f.project().crop, c.expected);
    }
    f.clock->advance(1);

    // A held arrow: the repeats follow each other closely and make one step.
    for (int i = 0; i < 5; ++i) {
        // Each repeat moves x left by 0.01, and the clock moves only 0.05 between repeats. Five
        // presses therefore take x from 0.2 to 0.15, and one undo brings back 0.2.
        QTest::keyEvent(QTest::KeyAction::Press, crop, Qt::Key_Left, {}, -1);
        f.clock->advance(0.05);
    }
    QTest::keyEvent(QTest::KeyAction::Release, crop, Qt::Key_Left);
    EXPECT_NEAR(f.project().crop->x, 0.15, 1e-9);
    f.model->undo();
    EXPECT_NEAR(f.project().crop->x, 0.2, 1e-9);
}

TEST(FramePanel, ASourceWithoutASizeShowsASixteenByNinePlaceholderThatNothingChanges) {
    test::EditorFixture f;
    // What a broken file's facts could say: no width, no height.
    EditorModel::Contents contents;
    // Built straight from Contents rather than through the loader, so the panel sees exactly these
    // facts.
    contents.source = f.folder / "broken.mp4";
    contents.folder = f.folder.path();
    contents.info = {0, 0, 2, 30, false};
    auto model = EditorModel::make(std::move(contents), f.environment());
    {
        Shown<FramePanel> shown(model);
        CropEditor* crop = shown.panel->cropEditor();
        // Not editable: the placeholder keeps a 16:9 shape, and drags, a corner drag and an arrow
        // key make no crop and no undo step. The editor takes no focus.
        EXPECT_FALSE(crop->editable());
        EXPECT_NEAR(crop->height(), crop->width() * 9.0 / 16.0, 1.0);
        const QPoint middle = crop->rect().center();
        test::drag(crop, middle, middle + QPoint(40, 20));
        test::drag(crop, grab(crop, 3), middle);
        QTest::keyClick(crop, Qt::Key_Right);
        EXPECT_FALSE(model->project().crop);
        EXPECT_FALSE(model->canUndo());
        EXPECT_EQ(crop->focusPolicy(), Qt::NoFocus);
    }
    test::release(std::move(model));
}

// Without a log that says the pointer was left out, the note says why the settings do nothing: the
// pointer is in the picture, or (a log that was there but could not be read) there is no pointer
// to redraw.
TEST(CursorPanel, ThePointerBakedInGivesTheNoteAndFadedInertGroups) {
    struct Case {
        const char* what;
        std::optional<InputLog> log;
        bool logUnreadable;
        bool bakedIn;
        QString note;
    };
    const Case cases[] = {
        {"no log", std::nullopt, false, true, CursorPanel::bakedInText},
        {"a log that could not be read", std::nullopt, true, true, CursorPanel::unreadableLogText},
        {"a log without the field", logWithPointer(std::nullopt), false, true, CursorPanel::bakedInText},
        {"a log saying it is in the video", logWithPointer(true), false, true, CursorPanel::bakedInText},
        {"a log saying it was left out", logWithPointer(false), false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recording and model for each case.
        Loaded f(c.log, c.logUnreadable);
        Shown<CursorPanel> shown(f.model);
        CursorPanel* panel = shown.panel;
        // Only the baked-in cases get a note.
        EXPECT_EQ(panel->note() != nullptr, c.bakedIn);
        if (panel->note()) {
            EXPECT_EQ(panel->note()->text().toStdString(), c.note.toStdString());
        }
        for (PanelGroup* group : panel->groups()) {
            EXPECT_EQ(group->isEnabled(), !c.bakedIn);
            // A group with no opacity effect counts as fully opaque; baked-in groups must carry
            // one at CursorPanel::inertOpacity.
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(group->graphicsEffect());
            EXPECT_EQ(fade ? fade->opacity() : 1.0, c.bakedIn ? CursorPanel::inertOpacity : 1.0);
        }
        // A click on a tile, a switch and the slider do nothing while inert.
        QTest::mouseClick(panel->styleTiles()[3], Qt::LeftButton);
        QTest::mouseClick(panel->smoothRow(), Qt::LeftButton);
        dragSlider(panel->sizeSlider(), 1.6, 3, CursorPanel::sizeMin, CursorPanel::sizeMax);
        // When the panel is live, the tile click, switch and drag make at least one step; when it
        // is inert, they make none.
        EXPECT_EQ(f.model->canUndo(), !c.bakedIn);
    }
}

TEST(CursorPanel, TilesSwitchesAndSlidersWriteTheirFieldsAndTheResetKeepsClickRipples) {
    Loaded f(logWithPointer(false));
    Shown<CursorPanel> shown(f.model);
    CursorPanel* panel = shown.panel;
    ASSERT_EQ(panel->styleTiles().size(), 4u);
    ASSERT_EQ(panel->effectTiles().size(), 4u);
    EXPECT_TRUE(panel->styleTiles()[0]->isOn());
    EXPECT_TRUE(panel->effectTiles()[1]->isOn()) << "ripple";

    // As the clicks below show, effect tile 0 is none, 1 ripple, 2 ring and 3 spotlight, while
    // style tile 2 is outline and 3 is dot.
    QTest::mouseClick(panel->effectTiles()[0], Qt::LeftButton);
    EXPECT_EQ(f.project().clickEffect, "none");
    EXPECT_FALSE(f.project().clickRipples);
    EXPECT_TRUE(panel->effectTiles()[0]->isOn());
    f.model->undo();
    EXPECT_EQ(f.project().clickEffect, "ripple");
    EXPECT_TRUE(f.project().clickRipples) << "one step for both fields";
    QTest::mouseClick(panel->effectTiles()[0], Qt::LeftButton);
    QTest::mouseClick(panel->effectTiles()[2], Qt::LeftButton);
    // Ring turns clickRipples back on, while none turned it off.
    EXPECT_EQ(f.project().clickEffect, "ring");
    EXPECT_TRUE(f.project().clickRipples);
    // Back to none, so clickRipples is false again when the reset runs.
    QTest::mouseClick(panel->effectTiles()[0], Qt::LeftButton);

    QTest::mouseClick(panel->styleTiles()[3], Qt::LeftButton);
    EXPECT_EQ(f.project().cursorStyle, "dot");
    EXPECT_TRUE(panel->styleTiles()[3]->isOn());
    EXPECT_FALSE(panel->styleTiles()[0]->isOn());

    dragSlider(panel->sizeSlider(), 1.6, 3, CursorPanel::sizeMin, CursorPanel::sizeMax);
    EXPECT_NEAR(f.project().cursorSize, 3, 0.05);
    f.clock->advance(1);
    dragSlider(panel->bounceSlider(), 0.6, 0, 0, CursorPanel::bounceMax);
    EXPECT_EQ(f.project().clickBounce, 0);
    f.clock->advance(1);
    // Two clicks leave smoothing as it started, on; the idle switch goes from on to off.
    QTest::mouseClick(panel->smoothRow(), Qt::LeftButton);
    QTest::mouseClick(panel->smoothRow(), Qt::LeftButton);
    QTest::mouseClick(panel->idleRow(), Qt::LeftButton);
    EXPECT_TRUE(f.project().cursorSmooth);
    EXPECT_FALSE(f.project().hideIdleCursor);
    EXPECT_FALSE(panel->idleRow()->isOn());

    // The reset restores style, size, effect, bounce and the idle flag; clickRipples, left false
    // by the last none, stays false.
    QTest::mouseClick(resetOf(panel->cursorGroup()), Qt::LeftButton);
    EXPECT_EQ(f.project().cursorStyle, "arrow");
    EXPECT_EQ(f.project().cursorSize, 1.6);
    EXPECT_EQ(f.project().clickEffect, "ripple");
    EXPECT_EQ(f.project().clickBounce, 0.6);
    EXPECT_TRUE(f.project().hideIdleCursor);
    EXPECT_FALSE(f.project().clickRipples) << "the reset leaves the older flag as it was";
    // None, undone; None, Ring, None; the style; two drags; three switches; the reset.
    EXPECT_EQ(f.undoAll(), 10);
}

// The widgets Tab visits from `first` until it comes back round, in order.
std::vector<QWidget*> tabOrder(QWidget* first) {
    // Focus is set with TabFocusReason, then Tab is pressed up to 40 times, stopping when focus is
    // lost or back at the first widget. The first widget is not added twice, so the list is one
    // lap.
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || now == visited.front()) break;
        visited.push_back(now);
    }
    return visited;
}

// The crop is set first so the crop reset is visible; a hidden reset could not take focus and
// would drop out of the order.
TEST(PanelKeys, TabVisitsEveryControlInVisualOrderAndSpacePicksATile) {
    Loaded f(logWithPointer(false));
    {
        Shown<FramePanel> shown(f.model);
        FramePanel* panel = shown.panel;
        f.model->update(std::nullopt, [](Project& p) { p.crop = NRect(0.1, 0.1, 0.5, 0.5); });
        const std::vector<QWidget*> expected{resetOf(panel->frameGroup()), panel->paddingSlider(), panel->radiusSlider(),
                                             panel->shadowSlider(), resetOf(panel->cropGroup()), panel->cropEditor()};
        EXPECT_EQ(tabOrder(expected.front()), expected);
        // Reaching the editor by Tab from the reset gives it a keyboard focus reason, which is
        // what shows its ring.
        resetOf(panel->cropGroup())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(panel->cropEditor()->showsFocusRing()) << "reached from the keyboard, it shows the ring";
    }
    // The Frame panel's window was destroyed with its block. The Cursor panel's order runs reset,
    // four styles, size, four effects, bounce and the two switches.
    Shown<CursorPanel> shown(f.model);
    CursorPanel* panel = shown.panel;
    std::vector<QWidget*> expected{resetOf(panel->cursorGroup())};
    expected.insert(expected.end(), panel->styleTiles().begin(), panel->styleTiles().end());
    expected.push_back(panel->sizeSlider());
    expected.insert(expected.end(), panel->effectTiles().begin(), panel->effectTiles().end());
    expected.insert(expected.end(), {panel->bounceSlider(), panel->smoothRow(), panel->idleRow()});
    EXPECT_EQ(tabOrder(expected.front()), expected);

    // Space on a focused tile picks it like a click, and Return does the same on the effect tiles.
    panel->styleTiles()[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->styleTiles()[2], Qt::Key_Space);
    EXPECT_EQ(f.project().cursorStyle, "outline");
    panel->effectTiles()[3]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->effectTiles()[3], Qt::Key_Return);
    EXPECT_EQ(f.project().clickEffect, "spotlight");
}

// A panel as the inspector shows it: 20 points in from the column's edges, from the top.
std::unique_ptr<QWidget> padded(QWidget* panel) {
    // Unlike Shown, nothing is shown here; the caller takes the holder, which owns the panel
    // through its layout.
    auto holder = std::make_unique<QWidget>();
    holder->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(holder.get());
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(panel);
    column->addStretch(1);
    return holder;
}

// The Frame panel once its crop editor's still has arrived.
std::unique_ptr<QWidget> framePicture(const std::shared_ptr<EditorModel>& model) {
    // The still loads after the panel is built, so the picture waits up to 20 seconds for it. A
    // timeout fails the EXPECT but still returns the holder to be pictured.
    auto* panel = new FramePanel(model);
    auto holder = padded(panel);
    EXPECT_TRUE(test::spinUntil([&] { return panel->cropEditor()->hasStill(); }, 20s));
    return holder;
}

// Four loads give the pictured states: a crop with padding, a live pointer with the light style
// and spotlight, no log so the pointer is baked in, and an unreadable log. The uncropped frame
// picture reuses bakedIn, which has no crop.
TEST(FrameCursorGallery, TheFrameAndCursorPanelsPassTheStructureCheck) {
    Loaded cropped;
    cropped.model->update(std::nullopt, [](Project& p) {
        p.crop = NRect(0.12, 0.1, 0.6, 0.7);
        p.padding = 0.125;
    });
    Loaded live(logWithPointer(false));
    live.model->update(std::nullopt, [](Project& p) {
        p.cursorStyle = "light";
        p.clickEffect = "spotlight";
    });
    Loaded bakedIn;
    Loaded unreadableLog(std::nullopt, true);
    test::renderSnapshotCases(
        QStringLiteral("FrameCursorPanels"),
        {
            {QStringLiteral("panel-frame-cropped"), {318, 760},
             [&] { return framePicture(cropped.model); }},
            {QStringLiteral("panel-frame-uncropped"), {318, 520},
             [&] { return framePicture(bakedIn.model); }},
            {QStringLiteral("panel-cursor-live"), {318, 760}, [&] { return padded(new CursorPanel(live.model)); }},
            {QStringLiteral("panel-cursor-baked-in"), {318, 760}, [&] { return padded(new CursorPanel(bakedIn.model)); }},
            {QStringLiteral("panel-cursor-unreadable-log"), {318, 760},
             [&] { return padded(new CursorPanel(unreadableLog.model)); }},
        });
}

} // namespace
} // namespace vi::ui
