#include "Platform/Desktop/FileManager.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <mutex>
#include <utility>

namespace vi::platform::FileManager {

namespace {

// How long a file manager may take to answer before the folder is opened instead.
constexpr int answerTimeoutMs = 3000;

QString uri(const std::filesystem::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(); }

void tell(const NotShown& notShown, NotShownReason::Kind kind, const std::string& failed, const std::string& log) {
    if (notShown) notShown({kind, failed, log});
}

// The plain way: the desktop's opener on the folder. `tried` says why the file manager did not.
// An opener may run for as long as the program it started (a file manager that stays until its
// window closes): whenever it ends in failure, that is told.
void openFolder(const std::filesystem::path& folder, const std::string& tried, const NotShown& notShown) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(opener));
    if (program.isEmpty()) {
        tell(notShown, NotShownReason::Kind::nothingShows, {}, tried + "; no program (" + opener + ") to open folders with");
        return;
    }
    // Not parented: a program that stays (the file manager it started) outlives the application.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments({QString::fromStdString(folder.string())});
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    const auto failed = [tried, notShown](const std::string& why) {
        const std::string what = std::string(opener) + " " + why;
        tell(notShown, NotShownReason::Kind::openerFailed, what, tried + "; " + what);
    };
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit) {
            failed("ended abnormally");
        } else if (code != 0) {
            const QString said = QString::fromLocal8Bit(process->readAll()).trimmed().section(QLatin1Char('\n'), -1);
            failed("ended with status " + std::to_string(code) + (said.isEmpty() ? "" : " (" + said.toStdString() + ")"));
        }
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        failed("could not be started (" + process->errorString().toStdString() + ")");
        process->deleteLater();
    });
    process->start();
}

// On the GUI thread, once the session bus is known to be there or not.
void ask(const std::vector<std::filesystem::path>& files, bool busConnected, const NotShown& notShown) {
    const std::filesystem::path folder = files.front().parent_path();
    if (!busConnected) {
        openFolder(folder, "no session bus to reach a file manager on", notShown);
        return;
    }
    QStringList uris;
    for (const auto& file : files) uris << uri(file);
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, service, "ShowItems");
    call << uris << QString();
    // Asked without waiting: the answer (or its absence) comes back through the event loop.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, answerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder, notShown](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) {
            const QString why = finished->error().name();
            openFolder(folder, "no file manager answered on the session bus (" + why.toStdString() + ")", notShown);
        }
        finished->deleteLater();
    });
}

// The requests not yet taken to the GUI thread. They are taken one at a time, oldest first, by one
// worker, so that they reach the file manager in the order asked: the files asked for last are
// the ones shown last, on top.
struct Requests {
    struct Request {
        std::vector<std::filesystem::path> files;
        NotShown notShown;
    };
    std::mutex mutex;
    std::deque<Request> queue;
    bool taken = false; // a worker is taking them
};

// Never destroyed: a worker may still take requests while the process ends.
Requests& requests() {
    static auto* shared = new Requests;
    return *shared;
}

// On a worker: the folder is looked at, and the session bus first used (without an address
// libdbus may start a bus of its own and wait for it), never on the GUI thread.
void lookAndAsk(const std::vector<std::filesystem::path>& files, const NotShown& notShown) {
    const std::filesystem::path folder = files.front().parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        const std::string why = error ? error.message() : std::string("not a folder");
        runOnGuiThread([notShown, why] { tell(notShown, NotShownReason::Kind::folderGone, {}, "the folder is gone (" + why + ")"); });
        return;
    }
    const bool connected = QDBusConnection::sessionBus().isConnected();
    runOnGuiThread([files, connected, notShown] { ask(files, connected, notShown); });
}

void takeRequests() {
    auto& waiting = requests();
    for (;;) {
        Requests::Request next;
        {
            std::lock_guard lock(waiting.mutex);
            if (waiting.queue.empty()) {
                waiting.taken = false;
                return;
            }
            next = std::move(waiting.queue.front());
            waiting.queue.pop_front();
        }
        lookAndAsk(next.files, next.notShown);
    }
}

} // namespace

void showItems(const std::vector<std::filesystem::path>& files, NotShown notShown) {
    if (files.empty()) return;
    auto& waiting = requests();
    bool takeThem = false;
    {
        std::lock_guard lock(waiting.mutex);
        waiting.queue.push_back({files, std::move(notShown)});
        takeThem = !std::exchange(waiting.taken, true);
    }
    if (takeThem) runInBackground(takeRequests);
}

} // namespace vi::platform::FileManager
