// The application as a person runs it, in this process on the test X server and its window
// manager: the shell with its main window, tray icon, File menu, global key and session panels.
// Recording after recording, each stopped in one of the ways there are while the user works in
// another program, then after a discard and a second launch's hand-over, the main window comes
// back as the active window and Space plays in the editor that opens.
#include "TrayHost.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/HotKey.h"
#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "Support/RecordKeyPress.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestOutput.h"
#include "Support/X11TestWindow.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/App/RootView.h"
#include "VavodIdiriz/App/Shell.h"
#include "VavodIdiriz/App/TrayIcon.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "VavodIdiriz/Session/FloatingPanel.h"
#include "VavodIdiriz/Session/RecordingHUD.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace vi::test {
namespace {

using namespace std::chrono_literals;

// A start, a stop or an opening on a loaded machine under the sanitizers.
constexpr auto patience = 60s;
// How long a menu is given to show after a click before the click counts as lost, as a person's
// click is that comes before the icon or the menu bar is ready for it.
constexpr auto menuShows = 2s;
constexpr std::uint32_t spaceKeysym = 0x20;

enum class Way { key, tray, fileMenu };

const char* nameOf(Way way) {
    switch (way) {
    case Way::key: return "the key";
    case Way::tray: return "the tray";
    case Way::fileMenu: return "the File menu";
    }
    return "";
}

QPoint centreOf(const QWidget* widget, const QRect& part) { return widget->mapToGlobal(part.center()); }

// Sees the application receive a mouse release at one place on the screen: that a click there
// has come, and a release from an earlier click elsewhere is not taken for it.
struct ReleaseAt : QObject {
    explicit ReleaseAt(QPoint global) : at(global) {}
    QPoint at;
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - at).manhattanLength() <= 1) {
            seen = true;
        }
        return false;
    }
};

struct ComingBack : testing::Test {
    TempDir home;
    ScopedEnvironment environment;
    FakeInput input;
    // Where the user works while recording; its changes give the recordings their pictures.
    X11TestWindow other{{{60, 700, 320, 180}, 0x3060a0, "Other", "Other"}};
    std::optional<TrayHost> tray{std::in_place};
    std::unique_ptr<app::Shell> shell;

    void SetUp() override {
        for (const char* name : {"config", "data", "state"}) std::filesystem::create_directories(home / name);
        environment.set("HOME", home.path().string())
            .set("XDG_CONFIG_HOME", (home / "config").string())
            .set("XDG_DATA_HOME", (home / "data").string())
            .set("XDG_STATE_HOME", (home / "state").string());
        ASSERT_TRUE(tray->started(patience)) << "trayer is missing: run scripts/setup";
        shell = std::make_unique<app::Shell>();
        shell->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell->window()));
        ASSERT_TRUE(spinUntil([] { return HotKey::registration() == HotKey::Registration::active; }, patience));
    }
    void TearDown() override {
        if (shell && shell->model().isRecording()) shell->model().stopRecording();
        shell.reset();
    }

    AppModel& model() { return shell->model(); }
    xcb_window_t mainWindow() { return static_cast<xcb_window_t>(shell->window().winId()); }
    void click(QPoint global) {
        input.moveTo(global.x(), global.y());
        input.click(1);
    }

    // Ctrl+Alt+R while the user works in the other program, then a second of changes to record.
    void record() {
        input.focus(other.id());
        pressRecordKey(input);
        ASSERT_TRUE(spinUntil([&] { return model().isRecording(); }, patience)) << "no recording started";
        for (std::uint32_t colour = 0x204080; colour < 0x204080 + 20 * 0x030507; colour += 0x030507) {
            other.fill(colour);
            other.sync();
            spin(50ms);
        }
    }

    // Opens a menu with `openMenu` and clicks its item `text`. A click the menu did not take, as
    // one that comes before the menu is ready, is tried again; once the item has been triggered
    // there is no second click, so the one choice has to stop the recording by itself.
    testing::AssertionResult chooseFrom(const std::function<QMenu*()>& openMenu, const QString& text) {
        int triggers = 0;
        QObject counting; // the counting connections go with it
        QList<QAction*> counted;
        const bool triggered = spinUntil(
            [&] {
                QMenu* menu = openMenu();
                if (menu == nullptr) return false;
                if (!QTest::qWaitForWindowExposed(menu)) return false;
                QAction* item = nullptr;
                for (QAction* action : menu->actions()) {
                    if (action->text() == text && action->isVisible()) item = action;
                }
                if (item == nullptr) return false;
                if (!counted.contains(item)) {
                    counted << item;
                    QObject::connect(item, &QAction::triggered, &counting, [&triggers] { ++triggers; });
                }
                // The item triggers while the release is handled: a release handled without a
                // trigger was a click the menu did not take.
                ReleaseAt release(centreOf(menu, menu->actionGeometry(item)));
                qApp->installEventFilter(&release);
                click(release.at);
                spinUntil([&] { return release.seen || triggers > 0; }, menuShows);
                qApp->removeEventFilter(&release);
                deliverPosted();
                return triggers > 0;
            },
            patience);
        if (!triggered) return testing::AssertionFailure() << "no click on \"" << text.toStdString() << "\" was taken";
        if (!spinUntil([&] { return !model().isRecording(); }, patience)) {
            return testing::AssertionFailure() << "\"" << text.toStdString() << "\" was triggered " << triggers
                                               << " time(s) and the recording went on";
        }
        return testing::AssertionSuccess();
    }

    QMenu* trayMenu() {
        const QRect icon = shell->tray().icon()->geometry();
        if (!icon.isValid()) return nullptr;
        click(icon.center());
        QMenu* menu = shell->tray().menu();
        return spinUntil([&] { return menu->isVisible(); }, menuShows) ? menu : nullptr;
    }

    QMenu* fileMenu() {
        app::MainWindow& window = shell->window();
        QMenu* menu = window.fileMenu();
        click(centreOf(window.menuBar(), window.menuBar()->actionGeometry(menu->menuAction())));
        return spinUntil([&] { return menu->isVisible(); }, menuShows) ? menu : nullptr;
    }

    void stop(Way way) {
        input.focus(other.id());
        switch (way) {
        case Way::key: pressRecordKey(input); break;
        case Way::tray: ASSERT_TRUE(chooseFrom([&] { return trayMenu(); }, QStringLiteral("Stop Recording"))); break;
        case Way::fileMenu:
            // Without a tray the window comes back through a second launch, whose File menu stops.
            shell->receive(QByteArrayLiteral("reopen"));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell->window()));
            ASSERT_TRUE(chooseFrom([&] { return fileMenu(); }, QStringLiteral("Stop Recording")));
            break;
        }
        ASSERT_TRUE(spinUntil([&] { return !model().isRecording(); }, patience)) << "the recording went on";
    }

    // The editor of a recording other than `before` once it shows, in a window that has the keys;
    // then Space plays in it and pauses it again.
    void spacePlaysInANewEditor(const std::shared_ptr<EditorModel>& before) {
        std::shared_ptr<EditorModel> editor;
        ASSERT_TRUE(spinUntil(
            [&] {
                ui::EditorView* view = shell->root().editorView();
                if (view == nullptr || view->model() == before || !view->isVisible()) return false;
                editor = view->model();
                return model().screen() == AppModel::Screen::editor();
            },
            patience))
            << "no editor opened";
        EXPECT_TRUE(spinUntil([&] { return input.focused() == mainWindow(); }, patience))
            << "the main window came back without the keyboard: the focus is on " << input.focused();
        input.key(input.keycodeOf(spaceKeysym));
        ASSERT_TRUE(spinUntil([&] { return editor->playing(); }, patience)) << "Space did not play";
        input.key(input.keycodeOf(spaceKeysym));
        ASSERT_TRUE(spinUntil([&] { return !editor->playing(); }, patience)) << "Space did not pause";
    }

    std::shared_ptr<EditorModel> openEditor() {
        ui::EditorView* view = shell->root().editorView();
        return view ? view->model() : nullptr;
    }

    // Clicks the recording panel's discard button and answers the question with "Discard".
    void discard() {
        ui::FloatingPanel* panel = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* floating = dynamic_cast<ui::FloatingPanel*>(window);
            if (floating && floating->isVisible() && dynamic_cast<ui::RecordingHUD*>(floating->content())) panel = floating;
        }
        ASSERT_NE(panel, nullptr);
        auto* hud = static_cast<ui::RecordingHUD*>(panel->content());
        // The question runs a loop of its own, inside the click: it is answered from there.
        QTimer answer;
        answer.setInterval(100);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (box == nullptr || !box->isVisible() || box->text() != QStringLiteral("Discard this recording?")) continue;
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QStringLiteral("Discard")) click(button->mapToGlobal(button->rect().center()));
                }
            }
        });
        answer.start();
        click(hud->discardButton()->mapToGlobal(hud->discardButton()->rect().center()));
        ASSERT_TRUE(spinUntil([&] { return !model().isRecording(); }, patience)) << "the recording was not discarded";
        answer.stop();
    }
};

TEST_F(ComingBack, AfterEveryWayOfStoppingADiscardAndAHandOverTheWindowIsActiveAndSpacePlays) {
    const Way ways[] = {Way::key, Way::tray, Way::key, Way::tray, Way::key, Way::tray, Way::key,
                        Way::fileMenu, Way::fileMenu, Way::fileMenu};
    std::filesystem::path firstRecording;
    for (std::size_t round = 0; round < std::size(ways); ++round) {
        const Way way = ways[round];
        SCOPED_TRACE(std::string("round ") + std::to_string(round + 1) + ", stopped by " + nameOf(way));
        // Without a tray the File menu carries Stop: the tray goes before those rounds.
        if (way == Way::fileMenu && tray) {
            tray.reset();
            ASSERT_TRUE(spinUntil([] { return !app::TrayIcon::available(); }, patience));
        }
        const auto before = openEditor();
        ASSERT_NO_FATAL_FAILURE(record());
        ASSERT_NO_FATAL_FAILURE(stop(way));
        ASSERT_NO_FATAL_FAILURE(spacePlaysInANewEditor(before));
        if (firstRecording.empty()) firstRecording = openEditor()->source();
    }

    {
        SCOPED_TRACE("a discard, then a recording stopped by the key");
        ASSERT_NO_FATAL_FAILURE(record());
        ASSERT_NO_FATAL_FAILURE(discard());
        EXPECT_TRUE(spinUntil([&] { return shell->window().isVisible() && input.focused() == mainWindow(); }, patience))
            << "the main window came back without the keyboard: the focus is on " << input.focused();
        const auto before = openEditor();
        ASSERT_NO_FATAL_FAILURE(record());
        ASSERT_NO_FATAL_FAILURE(stop(Way::key));
        ASSERT_NO_FATAL_FAILURE(spacePlaysInANewEditor(before));
    }

    {
        SCOPED_TRACE("a second launch hands over a recording while the user works in the other program");
        const auto before = openEditor();
        input.focus(other.id());
        shell->receive(QByteArrayLiteral("open ") + QByteArray::fromStdString(firstRecording.string()));
        ASSERT_NO_FATAL_FAILURE(spacePlaysInANewEditor(before));
    }
}

} // namespace
} // namespace vi::test
