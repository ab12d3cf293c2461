// The editor's shortcuts on a loaded recording, in a real top-level window of the X server,
// with presses and clicks sent through XTest as a user makes them: who gets a key depends on
// the focus, on the window the press comes to and on whether the shortcuts still exist.
#include "Platform/Desktop/BackgroundWork.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "KeyProbe.h"
#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/AddMenu.h"
#include "VavodIdiriz/Editor/EditorKeys.h"
#include "VavodIdiriz/Editor/TransportBar.h"

#include <QApplication>
#include <QComboBox>
#include <QTextEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <variant>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;

using namespace test; // the keysyms and the probe
// Upper bound for each wait: presses and clicks go out through the X server and come back as
// events later, so each check spins until its condition holds rather than reading state right
// after a press.
constexpr auto patience = 10s;


// One three-second recording is loaded once and shared by every test. Each test builds a fresh
// top-level window: an editor view holding a click-focus player, a tab-focus slider and the
// transport bar, with a line edit beside it, and EditorKeys attached to the editor view.
class EditorKeysTest : public testing::Test {
protected:
    // An ASSERT in this static setup only ends this function, so SetUp checks model_ again, and
    // every test fails early if loading failed.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        test::RecordingSpec spec;
        spec.duration = 3;
        const auto source = *dir_ / "Keys.mp4";
        test::makeRecording(source, spec);
        EditorModel::LoadRequest request;
        request.source = source;
        request.libraryRoot = *dir_ / "Library";
        request.environment.clock = std::make_shared<test::ManualClock>();
        request.environment.player.sound = false;
        auto result = test::loadNow(std::move(request));
        model_ = result.model;
        ASSERT_TRUE(model_) << result.error;
    }
    // The model is released first and the temporary directory is deleted last, after the model and
    // the background work are gone.
    static void TearDownTestSuite() {
        test::release(std::move(model_));
        // The filmstrip's workers paint with fonts of their own: they end while the
        // application that owns the font cache still exists.
        platform::finishBackgroundWork();
        delete dir_;
    }

    // The model is shared, so each test starts from no selection with the playhead at 1 s; the
    // widgets, window and EditorKeys are new each time.
    void SetUp() override {
        ASSERT_TRUE(model_);
        model_->setSelection(EditorSelection::none());
        model_->seek(1);
        window_.resize(900, 320);
        auto* layout = new QVBoxLayout(editorView_);
        // The player only takes focus by click or setFocus, and the slider only by Tab, so the
        // mouse clicks in these tests do not move focus to them.
        player_->setFocusPolicy(Qt::ClickFocus);
        player_->setMinimumHeight(100);
        control_->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(player_);
        layout->addWidget(control_);
        layout->addWidget(bar_);
        auto* outer = new QVBoxLayout(&window_);
        outer->addWidget(editorView_);
        // Beside the editor, so it still takes text while the editor is hidden; fields are
        // text fields wherever they are.
        outer->addWidget(field_);
        keys_ = std::make_unique<EditorKeys>(model_, editorView_);
        // The probe watches the top-level window, which is where reachesWindow looks for keys that
        // nothing took on the way.
        window_.installEventFilter(&probe_);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        // Focus is handed over by the X server as a window manager would. Presses sent before Qt
        // reports the window active could go elsewhere.
        input_.focus(static_cast<xcb_window_t>(window_.winId()));
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == &window_; }, patience));
        player_->setFocus(Qt::OtherFocusReason);
    }
    // A test that leaves the shared model playing would move the time that the next test compares
    // against.
    void TearDown() override {
        if (model_ && model_->playing()) model_->togglePlay();
    }

    // The keysym is turned into a keycode of the current layout, so a letter arrives as that
    // layout produces it.
    void press(std::uint32_t keysym) { input_.key(input_.keycodeOf(keysym)); }
    // The real pointer is moved to the widget's global position and button 1 is clicked, so the
    // click goes through the X server like a user's.
    void clickOn(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        input_.moveTo(global.x(), global.y());
        input_.click(1);
    }
    void clickOn(QWidget* widget) { clickOn(widget, widget->rect().center()); }
    // Waits until `key` has come up to the window unclaimed: nothing on its way took it.
    bool reachesWindow(int key) {
        return test::spinUntil([&] { return probe_.seen.contains(key); }, patience);
    }
    // True only when the selection holds a TimeRange; no selection and a block selection both read
    // false.
    bool rangeSelected() const { return std::holds_alternative<TimeRange>(model_->selection().value); }

    static inline std::shared_ptr<EditorModel> model_;
    static inline test::TempDir* dir_ = nullptr;
    test::FakeInput input_;
    KeyProbe probe_;
    QWidget window_;
    QWidget* editorView_ = new QWidget(&window_);
    QWidget* player_ = new QWidget;
    QLineEdit* field_ = new QLineEdit;
    QSlider* control_ = new QSlider(Qt::Horizontal);
    TransportBar* bar_ = new TransportBar(model_);
    std::unique_ptr<EditorKeys> keys_;
};

// If Space went to the focused button, it would step again instead of toggling, and the model
// would never report playing.
TEST_F(EditorKeysTest, AfterAClickOnATransportButtonSpaceTogglesPlaybackNotTheButton) {
    const double before = model_->time();
    clickOn(bar_->frameForwardButton());
    ASSERT_TRUE(test::spinUntil([&] { return model_->time() > before; }, patience));
    EXPECT_EQ(QApplication::focusWidget(), player_) << "the click left the focus where it was";
    press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return model_->playing(); }, patience)) << "a repeated step would pause";
    press(keySpace);
    EXPECT_TRUE(test::spinUntil([&] { return !model_->playing(); }, patience));
}

TEST_F(EditorKeysTest, SpaceInATextFieldTypesAndEscapeStillClearsTheSelection) {
    // A range from 0.5 to 1.5 s, so that Escape has something to clear.
    model_->setSelection(EditorSelection::range({0.5, 1.5}));
    field_->setFocus(Qt::OtherFocusReason);
    press(keySpace);
    press(keyS);
    ASSERT_TRUE(test::spinUntil([&] { return field_->text() == QStringLiteral(" s"); }, patience));
    EXPECT_FALSE(model_->playing());
    // No split was made: the typed s went into the field and not to the editor.
    EXPECT_EQ(model_->project().splits.size(), 0u);
    press(keyEscape);
    EXPECT_TRUE(test::spinUntil([&] { return !rangeSelected(); }, patience));
}

TEST_F(EditorKeysTest, AFocusedControlLeavesSpaceAndTheArrowsToTheEditor) {
    control_->setFocus(Qt::TabFocusReason);
    const int value = control_->value();
    const double time = model_->time();
    press(keyRight);
    ASSERT_TRUE(test::spinUntil([&] { return model_->time() > time; }, patience));
    press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return model_->playing(); }, patience));
    press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return !model_->playing(); }, patience));
    press(keyI);
    ASSERT_TRUE(test::spinUntil([&] { return rangeSelected(); }, patience));
    EXPECT_EQ(control_->value(), value);
    EXPECT_EQ(QApplication::focusWidget(), control_);
}

// While a popup or a dialog is up, its own keys must not reach the editor: the range survives both
// Escapes, and Space starts no playback.
TEST_F(EditorKeysTest, WithTheAddMenuOrADialogOpenKeysPass) {
    model_->setSelection(EditorSelection::range({0.5, 1.5}));
    clickOn(bar_->addMenu());
    QMenu* menu = bar_->addMenu()->menu();
    ASSERT_TRUE(test::spinUntil([&] { return menu->isVisible(); }, patience));
    press(keyEscape);
    ASSERT_TRUE(test::spinUntil([&] { return !menu->isVisible(); }, patience)) << "the menu got its Escape";
    EXPECT_TRUE(rangeSelected());

    QDialog dialog(&window_);
    dialog.resize(200, 100);
    // open() shows the dialog window-modal, so it becomes the window that the X focus is moved to
    // next.
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    input_.focus(static_cast<xcb_window_t>(dialog.winId()));
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == &dialog; }, patience));
    press(keySpace);
    press(keyEscape);
    ASSERT_TRUE(test::spinUntil([&] { return !dialog.isVisible(); }, patience)) << "the dialog got its Escape";
    EXPECT_TRUE(rangeSelected());
    EXPECT_FALSE(model_->playing());
}

// A window the window manager never activated: the X focus follows the pointer, which lies over
// the editor's window, so the keys come to it while Qt knows no active window. They are the
// editor's all the same, and Space presses no focused button.
TEST_F(EditorKeysTest, KeysThatComeToTheWindowAreTheEditorsWhileQtKnowsNoActiveWindow) {
    // The button is focused but its clicks are counted, so a Space that pressed it would show up
    // as a nonzero count.
    auto* button = new QPushButton(QStringLiteral("Button"));
    window_.layout()->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const QPoint inside = window_.mapToGlobal(QPoint(window_.width() / 2, 10));
    input_.moveTo(inside.x(), inside.y());
    // Pointer-root focus sends keys to the window under the pointer without the window being
    // activated; the wait confirms that Qt then reports no active window.
    input_.focus(XCB_INPUT_FOCUS_POINTER_ROOT);
    ASSERT_TRUE(test::spinUntil([] { return QApplication::activeWindow() == nullptr; }, patience));
    button->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(window_.focusWidget(), button);
    press(keySpace);
    EXPECT_TRUE(test::spinUntil([&] { return model_->playing(); }, patience)) << "Space did not play";
    EXPECT_EQ(clicks, 0) << "Space pressed the button";
    model_->setSelection(EditorSelection::range({0.5, 1.5}));
    press(keyEscape);
    EXPECT_TRUE(test::spinUntil([&] { return !rangeSelected(); }, patience)) << "Escape kept the selection";
}

TEST_F(EditorKeysTest, TakenKeysAreClaimedBeforeTheWindowsShortcuts) {
    int fired = 0;
    // A window shortcut on S competes with the editor's Split for the same key.
    QShortcut shortcut(QKeySequence(Qt::Key_S), &window_);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    // At 1.5 s a split lands inside the three-second recording.
    model_->seek(1.5);
    press(keyS);
    ASSERT_TRUE(test::spinUntil([&] { return model_->project().splits.size() == 1; }, patience));
    EXPECT_EQ(fired, 0);
    // Undone so that the shared project has no splits for later tests.
    model_->undo();
}

TEST_F(EditorKeysTest, OnceTheShortcutsAreGoneSpaceDoesNothingOfTheEditors) {
    // Destroying EditorKeys removes the editor's shortcuts, so the keys must arrive at the window
    // untouched.
    keys_.reset();
    player_->setFocus(Qt::OtherFocusReason);
    model_->setSelection(EditorSelection::range({0.5, 1.5}));
    press(keySpace);
    press(keyEscape);
    EXPECT_TRUE(reachesWindow(Qt::Key_Space));
    EXPECT_TRUE(reachesWindow(Qt::Key_Escape));
    EXPECT_FALSE(model_->playing());
    EXPECT_TRUE(rangeSelected());
}

TEST_F(EditorKeysTest, AHiddenEditorTakesNoKeys) {
    model_->setSelection(EditorSelection::range({0.5, 1.5}));
    // Only the editor view is hidden; the window and the field stay shown.
    editorView_->hide();
    press(keyEscape);
    EXPECT_TRUE(reachesWindow(Qt::Key_Escape));
    EXPECT_TRUE(rangeSelected());
}

// A widget counts as a text field only if it accepts typing: a null focus, a read-only text edit,
// a non-editable combo and a slider all count as Other.
TEST(EditorFocus, OnlyFieldsThatTakeTextCount) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* notes = new QTextEdit(&window);
    auto* readOnly = new QTextEdit(&window);
    readOnly->setReadOnly(true);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    auto* picker = new QComboBox(&window);
    auto* slider = new QSlider(&window);
    const struct {
        const char* name;
        const QWidget* focus;
        EditorFocus kind;
    } cases[] = {
        {"nothing", nullptr, EditorFocus::Other},
        {"line edit", field, EditorFocus::TextField},
        {"text edit", notes, EditorFocus::TextField},
        {"editable combo", combo, EditorFocus::TextField},
        {"read-only text", readOnly, EditorFocus::Other},
        {"picker", picker, EditorFocus::Other},
        {"slider", slider, EditorFocus::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(EditorKeys::focusKind(c.focus), c.kind) << c.name;
}

} // namespace
} // namespace vi::ui
