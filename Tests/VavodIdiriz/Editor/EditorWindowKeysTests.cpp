// The editor's shortcuts in the whole editor window, a real top-level window of the X server,
// with presses and clicks sent through XTest: the bars leave the focus where it was, a focused
// inspector slider keeps its arrows while the editor's letters and Escape still work, a click on
// the player takes the arrows back from an inspector control, and a window that is gone takes
// no keys.
#include "LoadedEditor.h"
#include "KeyProbe.h"
#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "VavodIdiriz/Editor/CropButton.h"
#include "VavodIdiriz/Editor/EditorStage.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "VavodIdiriz/Editor/FormatBar.h"
#include "VavodIdiriz/Editor/PlayerArea.h"
#include "VavodIdiriz/Editor/SectionBinding.h"
#include "VavodIdiriz/DesignSystem/RailButton.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/Inspector/Inspector.h"
#include "VavodIdiriz/Inspector/Panels/FramePanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;

using namespace test; // the keysyms and the probe
constexpr auto patience = 10s;


struct ShownWindow {
    test::LoadedEditor loaded;
    test::FakeInput input;
    QWidget window;
    QPointer<EditorView> view = new EditorView(loaded.model, loaded.settings);

    ShownWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(1280, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        input.focus(static_cast<xcb_window_t>(window.winId()));
        EXPECT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == &window; }, patience));
    }
    ~ShownWindow() {
        if (loaded.model->playing()) loaded.model->togglePlay();
    }
    void press(std::uint32_t keysym) { input.key(input.keycodeOf(keysym)); }
    void clickOn(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        input.moveTo(global.x(), global.y());
        input.click(1);
    }
    PlayerArea* player() { return view->stage()->playerArea(); }
};

TEST(EditorWindowKeys, AClickOnTheFormatBarLeavesTheFocusAndSpaceTogglesPlayback) {
    ShownWindow w;
    w.player()->setFocus(Qt::OtherFocusReason);
    CropButton* crop = w.view->stage()->formatBar()->cropButton();
    w.clickOn(crop, crop->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return w.view->sections().section() == QStringLiteral("Frame"); }, patience));
    EXPECT_EQ(QApplication::focusWidget(), w.player()) << "the click moved the focus";
    w.press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return w.loaded.model->playing(); }, patience));
    w.press(keySpace);
    EXPECT_TRUE(test::spinUntil([&] { return !w.loaded.model->playing(); }, patience));
}

// Reached with Tab from the rail, as a keyboard user gets there.
TEST(EditorWindowKeys, AFocusedInspectorSliderTakesTheArrowsWhileSAndEscapeStillReachTheEditor) {
    ShownWindow w;
    EditorModel& m = *w.loaded.model;
    w.view->sections().setSection(QString::fromLatin1(EditorView::frameSection));
    auto* inspector = dynamic_cast<Inspector*>(w.view->inspector());
    ASSERT_NE(inspector, nullptr);
    auto* frame = dynamic_cast<FramePanel*>(inspector->sectionPanel());
    ASSERT_NE(frame, nullptr);
    const QPointer<SliderField> padding = frame->paddingSlider();
    m.seek(1.5); // inside the recording's one piece, where S has something to split
    ASSERT_EQ(m.time(), 1.5);

    inspector->railButton(Inspector::Section::frame)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 20 && QApplication::focusWidget() != padding; ++i) {
        QWidget* before = QApplication::focusWidget();
        w.press(keyTab);
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() != before; }, patience));
    }
    ASSERT_EQ(QApplication::focusWidget(), padding.data()) << "Tab from the rail never reached the slider";

    const double value = padding->value();
    w.press(keyRight);
    ASSERT_TRUE(test::spinUntil([&] { return padding->value() > value; }, patience));
    EXPECT_EQ(m.project().padding, padding->value());
    EXPECT_EQ(m.time(), 1.5) << "the arrow moved the playhead too";

    m.setSelection(EditorModel::Selection::range({0.5, 1.0}));
    w.press(keyEscape);
    ASSERT_TRUE(test::spinUntil([&] { return m.selection() == EditorModel::Selection::none(); }, patience));

    ASSERT_TRUE(m.project().splits.items().empty());
    w.press(keyS);
    ASSERT_TRUE(test::spinUntil([&] { return m.project().splits.items().size() == 1; }, patience));
    EXPECT_DOUBLE_EQ(m.project().splits.items().front(), 1.5);
    EXPECT_EQ(QApplication::focusWidget(), padding.data()) << "the editor's keys took the focus";
}

TEST(EditorWindowKeys, AClickOnThePlayerTakesTheArrowsBackFromAnInspectorControl) {
    ShownWindow w;
    auto* inspector = new QWidget;
    auto* control = new QSlider(Qt::Horizontal, inspector);
    control->setGeometry(20, 20, 300, 24);
    control->setFocusPolicy(Qt::TabFocus);
    w.view->setInspector(inspector);
    control->setFocus(Qt::TabFocusReason);
    const int value = control->value();
    const double time = w.loaded.model->time();
    w.press(keyRight);
    ASSERT_TRUE(test::spinUntil([&] { return control->value() != value; }, patience));
    EXPECT_EQ(w.loaded.model->time(), time);

    // In the margin beside the picture: it plays, and the focus comes back to the editor.
    w.clickOn(w.player(), QPoint(PlayerArea::sideMargin / 2, w.player()->height() / 2));
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == w.player(); }, patience));
    ASSERT_TRUE(test::spinUntil([&] { return w.loaded.model->playing(); }, patience));
    const int kept = control->value();
    w.press(keyRight); // a step pauses and moves on from where play had got to
    ASSERT_TRUE(test::spinUntil([&] { return !w.loaded.model->playing(); }, patience));
    EXPECT_GT(w.loaded.model->time(), time);
    EXPECT_EQ(control->value(), kept);
}

TEST(EditorWindowKeys, OnceTheWindowIsGoneSpaceDoesNothingOfTheEditors) {
    ShownWindow w;
    auto* other = new QWidget;
    other->setFocusPolicy(Qt::StrongFocus);
    w.window.layout()->addWidget(other);
    delete w.view.data();
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == other; }, patience));
    KeyProbe probe;
    other->installEventFilter(&probe);
    w.press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return probe.seen.contains(Qt::Key_Space); }, patience))
        << "something took the press on its way";
    EXPECT_FALSE(w.loaded.model->playing());
}

} // namespace
} // namespace vi::ui
