#include "VavodIdiriz/App/WindowedStart.h"

#include "Platform/Desktop/ExitDeadline.h"
#include "Platform/Desktop/Settings.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/Desktop/XDisplay.h"
#include "RecordCore/Session/ProcessEnd.h"
#include "VavodIdiriz/App/SettingsNotice.h"
#include "VavodIdiriz/App/Shell.h"
#include "VavodIdiriz/App/SilentCopyNotice.h"
#include "VavodIdiriz/Theme/Fonts.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Updates/InstallAtQuit.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vi::app {

namespace {

// Once the event loop has ended, the workers stop between frames or blocks; a stretch this long
// in which no thread runs at all means one is stuck in the kernel and the rest wait for it.
constexpr std::chrono::milliseconds stuckAfter{2000};

// What this launch asks of a copy that runs already: to open its file (the path's bytes as they
// are), or to come forward.
QByteArray requestFor(const std::optional<std::filesystem::path>& file) {
    if (file) return Shell::openRequest + QByteArray::fromStdString(file->string());
    return Shell::reopenRequest;
}

} // namespace

int runWindowed(int& argc, char** argv, const std::optional<std::filesystem::path>& file) {
    // The global key, the capture and the window all live on X11; checked before Qt connects,
    // which would abort the process.
    if (!platform::xDisplayAnswers()) {
        std::fputs("Vavod Idiriz needs an X11 display (DISPLAY is not set or does not answer).\n", stderr);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    int status = 0;
    std::optional<std::filesystem::path> relaunch;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Vavod Idiriz"));
        QApplication::setOrganizationName(QStringLiteral("Vavod Idiriz"));
        QApplication::setQuitOnLastWindowClosed(false);

        Shell* shell = nullptr;
        platform::SingleInstance instance(platform::SingleInstance::defaultSocketPath());
        const QByteArray request = requestFor(file);
        const auto role = instance.claim(request, [&shell](const QByteArray& message) {
            if (shell != nullptr) {
                shell->receive(message);
            }
        });
        if (role == platform::SingleInstance::Role::delivered) {
            return 0;
        }

        ui::Fonts::registerFonts();
        // Nothing of the desktop's own style shows through the painted views.
        ui::Theme::installApplicationStyle();
        // A copy that took the request and is stuck would leave this launch without any window.
        if (role == platform::SingleInstance::Role::unanswered) {
            tellSilentCopy(instance.silentCopy());
            return 1;
        }
        // A damaged settings file is set aside before the shell or the updater reads the store.
        platform::settings();
        platform::quitOnTerminationSignals([] { QCoreApplication::quit(); });
        std::optional<Shell> running(std::in_place);
        shell = &*running;
        // This launch's own file opens once the window is up, as a later launch's would.
        if (request.startsWith(Shell::openRequest)) running->receive(request);
        running->start();
        noteDamagedSettings(&running->window());
        Updater::shared().start();
        status = QApplication::exec();
        {
            // The window is gone and "quit" is logged: a worker stuck in the kernel (a file on a
            // mount that no longer answers) must not keep a hidden process that every later
            // launch hands its request to.
            const platform::ExitDeadline deadline(stuckAfter, status);
            shell = nullptr;
            running.reset();
            // Work the shell left behind (a preview being built lays out text, a caption run, an
            // editor a worker held last with its player) ends while the application it draws
            // through still exists.
            ProcessEnd::finish();
        }
        relaunch = installUpdateAtQuit();
    }
    // The new version starts once the application (its windows, sockets and threads) is gone.
    if (relaunch) {
        relaunchInto(*relaunch);
    }
    return status;
}

} // namespace vi::app
