/*
 * Puts files on the clipboard in three forms at once: a URI list, the copied-files form and plain
 * newline-separated paths.
 */
#include "Platform/Desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace vi::platform::Clipboard {

void setFiles(const std::vector<std::filesystem::path>& files) {
    QList<QUrl> urls;
    QStringList paths;
    for (const auto& file : files) {
        paths << QString::fromStdString(file.string());
        urls << QUrl::fromLocalFile(paths.back());
    }
    auto* data = new QMimeData;
    data->setUrls(urls); // text/uri-list
    QByteArray copied = "copy";
    for (const QUrl& url : urls) copied += "\n" + url.toEncoded();
    data->setData("x-special/gnome-copied-files", copied);
    data->setText(paths.join('\n'));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}

} // namespace vi::platform::Clipboard
