#include "VavodIdiriz/App/Entry.h"

#include "VavodIdiriz/App/ToolTable.h"
#include "VavodIdiriz/App/WindowedStart.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <system_error>

namespace vi::app::Entry {

namespace {

std::filesystem::path workingDirectory() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path("/") : folder;
}

} // namespace

int main(int& argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const Launch launch = dispatch(arguments, workingDirectory());
    if (const auto* request = std::get_if<ToolRequest>(&launch)) {
        return headless(argc, argv, *request);
    }
    return runWindowed(argc, argv);
}

int headless(int& argc, char** argv, const ToolRequest& request) {
    // Tools draw and render, but never show anything: no display is needed or used.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setOrganizationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setQuitOnLastWindowClosed(false);
    const ToolBody body = toolBody(request.tool);
    QTimer::singleShot(0, &application, [body, &request] { QCoreApplication::exit(body(request)); });
    return QApplication::exec();
}

} // namespace vi::app::Entry
