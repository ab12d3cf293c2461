#include "VavodIdiriz/App/Shell.h"

#include "Platform/Desktop/Diag.h"
#include "Platform/Speech/Recognizer.h"
#include "RecordCore/Captions/CaptionWorker.h"
#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/HotKey.h"
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/Microphones.h"
#include "VavodIdiriz/App/HotKeyNotice.h"
#include "VavodIdiriz/App/LibraryView.h"
#include "VavodIdiriz/App/TrayIcon.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace vi::app {

namespace {

// The session's links to the rest of the application. No editor yet: a stop ends on the home
// screen with the new recording listed.
SessionServices sessionServices(RecordingListModel& recordings) {
    SessionServices services;
    services.log = [](const std::string& line) { platform::Diag::log(line); };
    services.newFolder = [] { return Library::newFolder(); };
    services.reloadRecents = [&recordings] { recordings.reload(); };
    return services;
}

} // namespace

Shell::Shell() {
    recordings_.reload();
    library_ = new LibraryView(&recordings_, Library::root());
    window_.setCentralWidget(library_);
    tray_ = std::make_unique<TrayIcon>([this] { window_.showAndRaise(); },
                                       [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
    // The speech engine's own lines belong in the log a user sends.
    speech::Recognizer::setLog([](const std::string& line) { platform::Diag::log("speech: " + line); });
    panels_.openMainWindow = [this] { window_.showAndRaise(); };
    model_ = std::make_unique<AppModel>(sessionServices(recordings_), panels_, Microphones::shared(),
                                        CameraPreview::shared());
    panels_.setModel(model_.get());
    // Every way out (the File menu, the tray, Ctrl+Q, a termination signal) ends the event loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { quitting(); });
}

Shell::~Shell() {
    // The panels show the model: they go first, then the model, whose worker may still hold work.
    panels_.closeCountdown();
    panels_.closeRecordingPanel();
    panels_.setModel(nullptr);
    model_.reset();
}

void Shell::quitting() {
    // A recording that runs is stopped, its files written and its folder kept; one that is
    // finishing is waited for. Nothing opens.
    model_->finishBeforeQuit();
    // The devices are let go now rather than when the process ends after the application.
    Microphones::shared().stopMeter();
    CameraPreview::shared().stop();
    // A caption run can take minutes; the quit stops it between blocks of sound.
    CaptionWorker::shared().stop();
    platform::Diag::log("quit");
    platform::Diag::flush();
}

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
    // Starts a recording, or stops the one that runs; a press during the countdown is ignored by
    // the start. The key outlives the model, so it holds the model weakly.
    hotKey_ = std::make_unique<HotKey>([model = QPointer<AppModel>(model_.get())] {
        if (!model) return;
        if (model->isRecording()) {
            model->stopRecording();
        } else {
            model->startRecording();
        }
    });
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
