#include "Platform/Desktop/FileManager.h"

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

} // namespace

void showItems(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(files.front().parent_path().string()));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QStringList uris;
    for (const auto& file : files) uris << uri(file);
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, service, "ShowItems");
    call << uris << QString();
    // Asked without waiting: the answer (or its absence) comes back through the event loop.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) QDesktopServices::openUrl(folder);
        finished->deleteLater();
    });
}

} // namespace vi::platform::FileManager
