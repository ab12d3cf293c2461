#include "VavodIdiriz/App/Entry.h"

#include "RecordCore/Session/ProcessEnd.h"
#include "VavodIdiriz/App/Shell.h"
#include "VavodIdiriz/App/ToolTable.h"
#include "VavodIdiriz/App/WindowedStart.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace vi::app::Entry {

namespace {

std::filesystem::path workingDirectory() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path("/") : folder;
}

// The offscreen platform writes "This plugin does not support propagateSizeHints()" to standard
// error whenever a drawn view's layout sets its window's size limits, which matter only to a
// window manager. That one message is dropped, so a tool's own lines are the only ones it writes;
// every other message goes on to Qt's handler.
QtMessageHandler qtHandler = nullptr;

void withoutSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.contains(QLatin1String("does not support propagateSizeHints"))) {
        return;
    }
    qtHandler(type, context, message);
}

} // namespace

int main(int& argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const Launch launch = dispatch(arguments, workingDirectory());
    if (const auto* request = std::get_if<ToolRequest>(&launch)) {
        return headless(argc, argv, *request);
    }
    // Answered before anything needs a display.
    if (std::holds_alternative<HelpRequest>(launch)) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (const auto* unknown = std::get_if<UnknownOption>(&launch)) {
        std::fprintf(stderr, "vavod-idiriz: unknown option '%s'\nTry 'vavod-idiriz --help' for the usage.\n",
                     unknown->word.c_str());
        return usageStatus;
    }
    return runWindowed(argc, argv);
}

int headless(int& argc, char** argv, const ToolRequest& request) {
    // Tools draw and render, but never show anything: no display is needed or used.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtHandler = qInstallMessageHandler(&withoutSizeHintNotes);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setOrganizationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setQuitOnLastWindowClosed(false);
    // What the tools draw of the Settings panel names this build, as the window does.
    adoptBundleVersion();
    const ToolBody body = toolBody(request.tool);
    QTimer::singleShot(0, &application, [body, &request] { QCoreApplication::exit(body(request)); });
    const int status = QApplication::exec();
    // Background work draws through the application: it ends before the application does.
    ProcessEnd::finish();
    return status;
}

} // namespace vi::app::Entry
