#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace vi::test {

// Takes what `QDesktopServices::openUrl` is asked to open under one scheme while it lives, so a
// test sees what would have been opened and no program is started.
class OpenedUrls final : public QObject {
    Q_OBJECT

public:
    explicit OpenedUrls(QString scheme) : scheme_(std::move(scheme)) {
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(scheme_); }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    QList<QUrl> urls;

    Q_INVOKABLE void open(const QUrl& url) { urls << url; }

private:
    QString scheme_;
};

} // namespace vi::test
