// The application itself, with a person at it: the real entry runs unchanged, and once the
// event loop turns, this drives the update window with clicks, as someone who pressed "Check
// for updates now" would. What it sees and does goes to stdout, one line each, for the test
// that started it. UPDATE_DRIVE says what the person does: "cancel" cancels the download and
// quits; "restart" chooses "Install and Restart", after which the new version runs in this
// process; "unsaved" does so with an edit in the recording it was started with that cannot be
// saved (a folder where its project goes), keeps editing when asked, then clears the way and
// quits from the File menu.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/App/Entry.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "VavodIdiriz/Updates/UpdateDialog.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using vi::app::UpdateDialog;

// Only against a hang: a step takes a few seconds at most.
constexpr int stepTimeoutMs = 60'000;
constexpr int startPollMs = 20;
// The exit status when the person could not do what they came for.
constexpr int driveFailedStatus = 3;

void say(const QString& line) {
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString& why) {
    say(QStringLiteral("failed: ") + why);
    std::_Exit(driveFailedStatus);
}

UpdateDialog* shownDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<UpdateDialog*>(window); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// The update window once it shows `message` on the screen.
UpdateDialog& waitForStep(const QString& message, const std::function<bool(UpdateDialog&)>& also = {}) {
    UpdateDialog* dialog = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            dialog = shownDialog();
            return dialog != nullptr && dialog->message() == message && dialog->windowHandle() != nullptr &&
                   dialog->windowHandle()->isExposed() && (!also || also(*dialog));
        },
        stepTimeoutMs);
    if (!shown) {
        fail(QStringLiteral("no \"%1\" (the window shows \"%2\")").arg(message, dialog ? dialog->message() : QString()));
    }
    say(QStringLiteral("shown: ") + message);
    return *dialog;
}

void click(UpdateDialog& dialog, const QString& text) {
    vi::ui::PaintedControl* button = dialog.button(text);
    if (button == nullptr || !button->isVisible()) {
        fail(QStringLiteral("no button \"%1\"").arg(text));
    }
    // Said first: the click's own turn of the event loop may already run what it starts (a
    // question's loop, for one), and what that says comes after the click.
    say(QStringLiteral("clicked: ") + text);
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, button->mapTo(&dialog, button->rect().center()));
}

// A visible widget of the type `Widget` (and `also`, when given), in any window.
template <typename Widget>
Widget* shown(const std::function<bool(Widget&)>& also = {}) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            auto* found = dynamic_cast<Widget*>(widget);
            if (found != nullptr && found->isVisible() && (!also || also(*found))) return found;
        }
    }
    return nullptr;
}

// The editor of the recording the application was started with, once it shows.
vi::EditorModel& openedEditor() {
    vi::ui::EditorView* view = nullptr;
    const auto open = [](vi::ui::EditorView& editor) { return editor.model() != nullptr; };
    if (!QTest::qWaitFor([&] { return (view = shown<vi::ui::EditorView>(open)) != nullptr; }, stepTimeoutMs)) {
        fail(QStringLiteral("the recording did not open"));
    }
    return *view->model();
}

// A folder where the project is saved, and an edit: its save fails.
std::filesystem::path editThatCannotBeSaved() {
    vi::EditorModel& editor = openedEditor();
    const std::filesystem::path inTheWay = editor.folder() / "project.json";
    std::filesystem::remove(inTheWay);
    std::filesystem::create_directory(inTheWay);
    vi::Edits::padding(editor, 0.2);
    if (!QTest::qWaitFor([&] { return !editor.saveProblem().empty(); }, stepTimeoutMs)) {
        fail(QStringLiteral("the save did not fail"));
    }
    say(QStringLiteral("save failed: ") + QString::fromStdString(editor.saveProblem()));
    return inTheWay;
}

// The question comes in a window of its own while "Install and Restart" is being answered: it
// is looked for from a timer, which runs in the question's own event loop.
void keepEditingWhenAsked(std::filesystem::path inTheWay) {
    auto* look = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(stepTimeoutMs);
    QObject::connect(look, &QTimer::timeout, qApp, [look, deadline, inTheWay] {
        auto* question = shown<QMessageBox>([](QMessageBox& box) {
            return box.objectName() == QStringLiteral("leaveQuestion") && box.windowHandle() != nullptr &&
                   box.windowHandle()->isExposed();
        });
        if (question == nullptr) {
            if (deadline->hasExpired()) fail(QStringLiteral("no question before leaving the edits"));
            return;
        }
        look->deleteLater();
        look->stop();
        say(QStringLiteral("asked: ") + question->text());
        for (QAbstractButton* button : question->buttons()) {
            if (button->text() == QStringLiteral("Keep Editing")) {
                QTest::mouseClick(button, Qt::LeftButton);
                say(QStringLiteral("clicked: Keep Editing"));
            }
        }
        QTimer::singleShot(0, qApp, [inTheWay] {
            say(QStringLiteral("still running"));
            std::filesystem::remove(inTheWay);
            auto* window = shown<vi::app::MainWindow>();
            if (window == nullptr || !window->quit) fail(QStringLiteral("no main window to quit from"));
            window->quit();
        });
    });
    look->start(startPollMs);
}

void drive() {
    static const QDeadlineTimer startDeadline(stepTimeoutMs);
    vi::app::Updater& updater = vi::app::Updater::shared();
    if (updater.controller() == nullptr) {
        // The shell starts the updater just before its event loop; until then, look again soon.
        if (startDeadline.hasExpired()) {
            fail(QStringLiteral("the updater did not start: ") + updater.status());
        }
        QTimer::singleShot(startPollMs, qApp, drive);
        return;
    }
    const QString scenario = QString::fromLocal8Bit(std::getenv("UPDATE_DRIVE"));
    std::filesystem::path inTheWay;
    if (scenario == u"unsaved") inTheWay = editThatCannotBeSaved();
    updater.checkNow();
    click(waitForStep(QStringLiteral("Vavod Idiriz 1.1 is available. You have 1.0.")), QStringLiteral("Install Update"));
    UpdateDialog& downloading = waitForStep(QStringLiteral("Downloading Vavod Idiriz 1.1…"),
                                            [](UpdateDialog& dialog) { return dialog.progress() > 0; });
    say(QStringLiteral("progress: ") + downloading.detail());
    if (scenario == u"cancel") {
        click(downloading, QStringLiteral("Cancel"));
        // The cycle is over when another check may start.
        if (!QTest::qWaitFor([&] { return shownDialog() == nullptr && updater.controller()->canCheckForUpdates(); },
                             stepTimeoutMs)) {
            fail(QStringLiteral("the update went on after the cancel"));
        }
        say(QStringLiteral("status: ") + updater.status());
        QCoreApplication::quit(); // as Ctrl+Q: whatever is staged would install now
        return;
    }
    UpdateDialog& ready = waitForStep(QStringLiteral("Vavod Idiriz 1.1 is ready to install."));
    // Looked for before the click: the question may come while the click is still being handled,
    // and then the click returns only once it is answered.
    if (scenario == u"unsaved") keepEditingWhenAsked(inTheWay);
    click(ready, QStringLiteral("Install and Restart"));
}

// Runs when the application object is made: the drive starts at the event loop's first turn,
// after the shell and the updater have started.
void scheduleDrive() { QMetaObject::invokeMethod(qApp, drive, Qt::QueuedConnection); }

} // namespace

int main(int argc, char** argv) {
    qAddPreRoutine(scheduleDrive);
    return vi::app::Entry::main(argc, argv);
}
