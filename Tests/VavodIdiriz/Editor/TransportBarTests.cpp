// The transport bar on a real editor model (held in memory, no media): what its controls call,
// the timeline zoom's steps, the volume slider's ends and the pictures of the bar.
#include "Support/Editor/EditorFixture.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/AddMenu.h"
#include "VavodIdiriz/Editor/MiniSlider.h"
#include "VavodIdiriz/Editor/PlayButton.h"
#include "VavodIdiriz/Editor/PressScale.h"
#include "VavodIdiriz/Editor/TransportBar.h"
#include "VavodIdiriz/Theme/Motion.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <variant>

namespace vi::ui {
namespace {

// Builds the bar on the fixture's real model, as a child of a shown window 1000 wide and one bar
// high. Members are built in declaration order, so `editor` and `window` exist before `bar` uses
// them. The window is the bar's Qt parent, so it deletes the bar before `editor` goes.
struct BarFixture {
    test::EditorFixture editor;
    QWidget window;
    TransportBar* bar = new TransportBar(editor.model, &window);

    BarFixture() {
        window.resize(1000, TransportBar::barHeight);
        bar->resize(1000, TransportBar::barHeight);
        window.show();
        // The clicks below only reach the widgets once the window is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    EditorModel& model() { return *editor.model; }
    void click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }
    void click(QWidget* widget) { click(widget, widget->rect().center()); }
    // Finds an add-menu action by its exact text and gives nullptr when no action has it; callers
    // call `trigger()` on the result straight away.
    QAction* item(const QString& text) {
        for (QAction* action : bar->addMenu()->menu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
};

// Zoom starts at 1, where zoom out is disabled. Each zoom in multiplies by 1.6 (1.6, 2.56, …
// 16.777216), and the next step, 26.84, is held at 24, as is one more click.
TEST(TransportBar, ZoomStepsBy1Point6BetweenOneAndTwentyFour) {
    BarFixture f;
    EXPECT_FALSE(f.bar->zoomOutButton()->isEnabled()) << "nothing more to show at 1";
    const double in[] = {1.6, 2.56, 4.096, 6.5536, 10.48576, 16.777216, 24, 24};
    for (double expected : in) {
        f.click(f.bar->zoomInButton());
        EXPECT_DOUBLE_EQ(f.model().timelineZoom(), expected);
        EXPECT_TRUE(f.bar->zoomOutButton()->isEnabled());
    }
    // Zoom out divides by 1.6 from 24 (15, 9.375, …), so it does not retrace the zoom-in values.
    // The last step, 1.43/1.6 = 0.89, is held at 1.
    const double out[] = {15, 9.375, 5.859375, 3.662109375, 2.288818359375, 1.430511474609375, 1};
    for (double expected : out) {
        f.click(f.bar->zoomOutButton());
        EXPECT_DOUBLE_EQ(f.model().timelineZoom(), expected);
    }
    EXPECT_FALSE(f.bar->zoomOutButton()->isEnabled());
    // A click on the disabled button changes nothing.
    f.click(f.bar->zoomOutButton());
    EXPECT_EQ(f.model().timelineZoom(), 1);
}

// The boundary belongs to the speaker: 0.01 still shows waves, and only values under it show the
// slash.
TEST(TransportBar, TheSpeakerShowsMutedBelowOneHundredth) {
    BarFixture f;
    const struct {
        double volume;
        const char* icon;
    } cases[] = {{1, "speaker.wave.2"}, {0.01, "speaker.wave.2"}, {0.0099, "speaker.slash"}, {0, "speaker.slash"}};
    for (const auto& c : cases) {
        f.model().setVolume(c.volume);
        EXPECT_EQ(f.bar->speakerIcon().toStdString(), c.icon) << c.volume;
    }
}

TEST(TransportBar, TheVolumeSliderEndsGiveZeroAndOneAndDragsBeyondKeepThem) {
    BarFixture f;
    MiniSlider* slider = f.bar->volumeSlider();
    // The ends are tested at x = 0 and x = 91 on this 92-wide slider. The middle click, at x = 46,
    // must come within 0.01 of 0.5.
    ASSERT_EQ(slider->width(), 92);
    const int middle = MiniSlider::height / 2;
    f.click(slider, QPoint(0, middle));
    EXPECT_EQ(f.model().volume(), 0);
    f.click(slider, QPoint(slider->width() - 1, middle));
    EXPECT_EQ(f.model().volume(), 1);
    f.click(slider, QPoint(slider->width() / 2, middle));
    EXPECT_NEAR(f.model().volume(), 0.5, 0.01);

    // While the button is held, the drag goes past either end and the volume stays at 0 or 1
    // rather than leaving that range.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(40, middle));
    QTest::mouseMove(slider, QPoint(-30, middle));
    EXPECT_EQ(f.model().volume(), 0);
    QTest::mouseMove(slider, QPoint(slider->width() + 40, middle));
    EXPECT_EQ(f.model().volume(), 1);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 40, middle));
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(f.bar->speakerIcon(), QStringLiteral("speaker.wave.2"));
    // A volume set on the model moves the slider too, not only the other way round.
    f.model().setVolume(0);
    EXPECT_EQ(slider->value(), 0) << "the slider shows the model";
}

// One frame is 1/60 s. Forward from 10 and then back twice ends one frame before 10, and the split
// is made at that time. The fixture's recording lasts 60 s, so "to end" stops `endMargin` short of
// it.
TEST(TransportBar, TheButtonsMoveThePlayheadAndSplit) {
    BarFixture f;
    f.model().seek(10);
    f.click(f.bar->frameForwardButton());
    EXPECT_DOUBLE_EQ(f.model().time(), 10 + 1.0 / 60);
    f.click(f.bar->frameBackButton());
    f.click(f.bar->frameBackButton());
    EXPECT_DOUBLE_EQ(f.model().time(), 10 - 1.0 / 60);
    f.click(f.bar->splitButton());
    ASSERT_EQ(f.model().project().splits.size(), 1u);
    EXPECT_NEAR(f.model().project().splits[0], 10 - 1.0 / 60, 1e-9);
    f.click(f.bar->toEndButton());
    EXPECT_DOUBLE_EQ(f.model().time(), 60 - TransportBar::endMargin);
    f.click(f.bar->toStartButton());
    EXPECT_EQ(f.model().time(), 0);
}

// Only the bar's direct children are checked. Clicking one of them must not take keyboard focus.
TEST(TransportBar, NoButtonTakesTheKeyboardFocus) {
    BarFixture f;
    for (QWidget* child : f.bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->metaObject()->className();
    }
}

TEST(TransportBar, ThePlayButtonTakesClicksOnItsDiscOnly) {
    BarFixture f;
    PlayButton* play = f.bar->playButton();
    EXPECT_EQ(play->icon(), QStringLiteral("play.fill"));
    // The press's point (1, 1) is in the widget but outside the disc, so playback must not start.
    f.click(play, QPoint(1, 1)); // the shadow's room, outside the disc
    EXPECT_FALSE(f.model().playing());
    // With instant motion the press scale jumps straight to its value, so it can be read between
    // press and release. The motion is turned back on afterwards, because `setInstant` is global.
    Motion::setInstant(true);
    QTest::mousePress(play, Qt::LeftButton, {}, play->disc().center().toPoint());
    EXPECT_DOUBLE_EQ(play->pressScale(), PressScale::pressedScale);
    QTest::mouseRelease(play, Qt::LeftButton, {}, play->disc().center().toPoint());
    EXPECT_DOUBLE_EQ(play->pressScale(), 1);
    Motion::setInstant(false);
    // Both playing states are accepted, as long as the button's flag and icon agree with the
    // model.
    EXPECT_EQ(play->playing(), f.model().playing());
    EXPECT_EQ(play->icon(), f.model().playing() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
}

TEST(TransportBar, TheAddMenuEditsFromThePlayhead) {
    BarFixture f;
    EXPECT_EQ(f.bar->addMenu()->sizeHint().height(), AddMenu::buttonHeight);
    QStringList items;
    for (QAction* action : f.bar->addMenu()->menu()->actions()) items << (action->isSeparator() ? "--" : action->text());
    // The order of items, with "--" for the separator, is part of what is tested.
    EXPECT_EQ(items, QStringList({"Zoom in here", "Speed up the next 5 seconds", "--", "Split at the playhead"}));

    f.model().seek(20);
    f.item("Speed up the next 5 seconds")->trigger();
    ASSERT_EQ(f.model().speedBlocks().size(), 1u);
    EXPECT_EQ(f.model().speedBlocks()[0].start, 20);
    EXPECT_EQ(f.model().speedBlocks()[0].end, 25);
    EXPECT_EQ(f.model().speedBlocks()[0].speed, 4);

    // At 58.5 the zoom's range from the playhead is cut at the 60-second end, giving [58.5, 60].
    f.model().seek(58.5);
    EXPECT_EQ(AddMenu::rangeFromPlayhead(f.model(), AddMenu::zoomSeconds), (TimeRange{58.5, 60}));
    f.item("Zoom in here")->trigger();
    auto* zoom = std::get_if<EditorSelection::Zoom>(&f.model().selection().value);
    ASSERT_NE(zoom, nullptr) << "the new zoom is selected";
    ASSERT_TRUE(f.model().zoomBlock(zoom->id));
    EXPECT_GE(f.model().zoomBlock(zoom->id)->end, 60 - 1e-9);
    // With the playhead at the very end, the zoom takes the last second.
    f.model().seek(f.model().plan().outputDuration());
    f.item("Zoom in here")->trigger();
    zoom = std::get_if<EditorSelection::Zoom>(&f.model().selection().value);
    ASSERT_NE(zoom, nullptr) << "the zoom at the end was refused";
    // At the output's very end the range reaches back one second instead, so the zoom is [59, 60].
    EXPECT_EQ(f.model().zoomBlock(zoom->id)->start, 59);
    EXPECT_EQ(f.model().zoomBlock(zoom->id)->end, 60);

    f.model().seek(30);
    f.item("Split at the playhead")->trigger();
    ASSERT_EQ(f.model().project().splits.size(), 1u);
    EXPECT_EQ(f.model().project().splits[0], 30);
}

// Each case builds its widget lazily on the fixture's one shared model. So the lambdas set the
// model's state first, and the rendered bar reflects it.
TEST(TransportBar, Pictures) {
    test::EditorFixture editor;
    std::vector<test::SnapshotCase> cases;
    cases.push_back({QStringLiteral("paused"), QSize(980, TransportBar::barHeight), [model = editor.model] {
                         model->seek(37.5);
                         model->setVolume(1);
                         model->setTimelineZoom(1);
                         return std::make_unique<TransportBar>(model);
                     }});
    cases.push_back({QStringLiteral("muted-zoomed"), QSize(820, TransportBar::barHeight), [model = editor.model] {
                         model->seek(12.7);
                         model->setVolume(0);
                         // 4.096 is 1.6³, the third zoom-in step.
                         model->setTimelineZoom(4.096);
                         return std::make_unique<TransportBar>(model);
                     }});
    const auto openMenu = [model = editor.model] {
        auto button = std::make_unique<AddMenu>(model);
        QMenu* shown = button->menu();
        // The menu is unparented so that deleting the AddMenu at the lambda's end does not delete
        // it as a Qt child. The returned unique_ptr then owns it.
        shown->setParent(nullptr);
        return std::unique_ptr<QWidget>(shown);
    };
    cases.push_back({QStringLiteral("add-menu-open"), QSize(), openMenu});
    test::renderSnapshotCases(QStringLiteral("TransportBar"), cases);
}

} // namespace
} // namespace vi::ui
