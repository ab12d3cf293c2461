#include "VavodIdiriz/App/Entry.h"

#include "RecordCore/Session/ProcessEnd.h"
#include "VavodIdiriz/App/Shell.h"
#include "VavodIdiriz/App/ToolTable.h"
#include "VavodIdiriz/App/WindowedStart.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vi::app::Entry {

namespace {

// The folder's name as the system gives it, bytes and all: a name that is not valid UTF-8 must
// not be re-encoded on its way to a relative path.
std::filesystem::path workingDirectory() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path("/") : folder;
}

// The argument vector Qt's application object is made with: it keeps a reference to the count
// and the words for its whole life, and they end with a null pointer as a process's do.
class QtArguments {
public:
    explicit QtArguments(std::vector<std::string> words) : words_(std::move(words)) {
        for (std::string& word : words_) pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
        count_ = static_cast<int>(words_.size());
    }
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    int& count() { return count_; }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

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
    const std::filesystem::path folder = workingDirectory();
    const Launch launch = dispatch(arguments, folder);
    // Qt sees its own options only, so that it takes none of the words after "--".
    QtArguments qt(partWords(arguments).forQt);
    if (const auto* request = std::get_if<ToolRequest>(&launch)) {
        return headless(qt.count(), qt.values(), *request);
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
    return runWindowed(qt.count(), qt.values(), fileToOpen(arguments, folder));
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
