#include "Platform/Desktop/FileManager.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace vi::platform::FileManager {

namespace {

// How long a file manager may take to answer before the folder is opened instead.
constexpr int answerTimeoutMs = 3000;

QString uri(const std::filesystem::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(); }

// On the GUI thread, once the session bus is known to be there or not.
void ask(const std::vector<std::filesystem::path>& files, bool busConnected) {
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(files.front().parent_path().string()));
    if (!busConnected) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QStringList uris;
    for (const auto& file : files) uris << uri(file);
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, service, "ShowItems");
    call << uris << QString();
    // Asked without waiting: the answer (or its absence) comes back through the event loop.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, answerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) QDesktopServices::openUrl(folder);
        finished->deleteLater();
    });
}

} // namespace

void showItems(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    // The first use of the session bus connects to it, and without an address libdbus may start
    // a bus of its own and wait for it: that happens on a worker, never on the GUI thread.
    runInBackground([files] {
        const bool connected = QDBusConnection::sessionBus().isConnected();
        runOnGuiThread([files, connected] { ask(files, connected); });
    });
}

} // namespace vi::platform::FileManager
