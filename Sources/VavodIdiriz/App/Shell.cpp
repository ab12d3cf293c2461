#include "VavodIdiriz/App/Shell.h"

#include "Platform/Desktop/Diag.h"
#include "RecordCore/Session/HotKey.h"
#include "RecordCore/Session/Library.h"
#include "VavodIdiriz/App/HotKeyNotice.h"
#include "VavodIdiriz/App/LibraryView.h"
#include "VavodIdiriz/App/TrayIcon.h"

#include <QApplication>
#include <QTimer>

namespace vi::app {

Shell::Shell() {
    recordings_.reload();
    library_ = new LibraryView(&recordings_, Library::root());
    window_.setCentralWidget(library_);
    tray_ = std::make_unique<TrayIcon>([this] { window_.showAndRaise(); },
                                       [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] {
        platform::Diag::log("quit");
        platform::Diag::flush();
    });
}

Shell::~Shell() = default;

void Shell::start() {
    window_.show();
    // The first turn of the event loop after the window is up: launching has finished.
    QTimer::singleShot(0, this, [this] { launched(); });
}

void Shell::launched() {
    if (started_) {
        return;
    }
    started_ = true;
    platform::Diag::install();
    if (!TrayIcon::available()) {
        platform::Diag::log("tray: none");
    }
    // The recording session gives the key its action; until then a press does nothing.
    hotKey_ = std::make_unique<HotKey>([] {});
    noteHotKeyRegistration(HotKey::registration(), &window_);
}

void Shell::receive(const QString& message) {
    if (message == QStringLiteral("reopen")) {
        window_.showAndRaise();
    } else if (message.startsWith(QStringLiteral("open "))) {
        platform::Diag::log("open: " + message.mid(5).toStdString());
    }
}

} // namespace vi::app
