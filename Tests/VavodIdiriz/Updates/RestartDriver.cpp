// The application itself, with a person at it: the real entry runs unchanged, and once the
// event loop turns, this drives the update window with clicks, as someone who pressed "Check
// for updates now" would. What it sees and does goes to stdout, one line each, for the test
// that started it. UPDATE_DRIVE says what the person does: "cancel" cancels the download and
// quits; "restart" chooses "Install and Restart", after which the new version runs in this
// process.
#include "VavodIdiriz/App/Entry.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Updates/UpdateDialog.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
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
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, button->mapTo(&dialog, button->rect().center()));
    say(QStringLiteral("clicked: ") + text);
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
    click(waitForStep(QStringLiteral("Vavod Idiriz 1.1 is ready to install.")), QStringLiteral("Install and Restart"));
}

// Runs when the application object is made: the drive starts at the event loop's first turn,
// after the shell and the updater have started.
void scheduleDrive() { QMetaObject::invokeMethod(qApp, drive, Qt::QueuedConnection); }

} // namespace

int main(int argc, char** argv) {
    qAddPreRoutine(scheduleDrive);
    return vi::app::Entry::main(argc, argv);
}
