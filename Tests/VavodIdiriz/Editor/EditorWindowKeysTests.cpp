// The editor's shortcuts in the whole editor window, a real top-level window of the X server,
// with presses and clicks sent through XTest: the bars leave the focus where it was, a click on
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
