#include "VavodIdiriz/App/Shell.h"

#include "Platform/Desktop/AppInfo.h"
#include "Platform/Desktop/Diag.h"
#include "Platform/Desktop/Settings.h"
#include "Platform/Speech/Recognizer.h"
#include "RecordCore/Captions/CaptionWorker.h"
#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/HotKey.h"
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/Microphones.h"
#include "VavodIdiriz/App/HotKeyNotice.h"
#include "VavodIdiriz/App/OpenPanel.h"
#include "VavodIdiriz/App/RecordKey.h"
#include "VavodIdiriz/App/RootView.h"
#include "VavodIdiriz/App/TrayIcon.h"
#include "VavodIdiriz/App/WindowPlace.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Home/RecentsColumn.h"
#include "VavodIdiriz/Inspector/Panels/SettingsPanel.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <QApplication>
#include <QTimer>

namespace vi::app {

namespace {

// The session's links to the rest of the application.
SessionServices sessionServices(RecordingListModel& recordings, MainWindow& window) {
    SessionServices services;
    services.log = [](const std::string& line) { platform::Diag::log(line); };
    services.newFolder = [] { return Library::newFolder(); };
    services.reloadRecents = [&recordings] { recordings.reload(); };
    services.chooseVideo = [&window] { return chooseVideoFile(&window); };
    services.editor.diagnostics = [](const std::string& line) { platform::Diag::log(line); };
    return services;
}

} // namespace

void adoptBundleVersion() {
    QCoreApplication::setApplicationVersion(QString::fromStdString(platform::shortVersion(platform::infoFile())));
}

Shell::Shell() {
    adoptBundleVersion();
    // Before the window shows; a change later repaints every view.
    appearance_.applyStored(platform::settings());
    recordings_.reload();
    panels_.openMainWindow = [this] { window_.showAndRaise(); };
    SessionServices services = sessionServices(recordings_, window_);
    // A finished recording opens in the editor.
    services.open = [this](const std::filesystem::path& video, const InputLog& log, const std::filesystem::path& folder) {
        model_->open(video, log, folder);
    };
    model_ = std::make_unique<AppModel>(std::move(services), panels_, Microphones::shared(), CameraPreview::shared());
    panels_.setModel(model_.get());
    root_ = new RootView(*model_, Microphones::shared(), CameraPreview::shared(), &recordings_, Library::root());
    root_->setSettingsPanelMaker([this] {
        return new ui::SettingsPanel(model_->keys(), appearance_, Updater::shared(), platform::settings());
    });
    window_.setCentralWidget(root_);
    window_.attach(*model_, &TrayIcon::available);
    ui::RecentsColumn* recents = root_->home()->recents();
    connect(recents, &ui::RecentsColumn::openRequested, model_.get(), [this](const Recording& r) { model_->open(r); });
    connect(recents, &ui::RecentsColumn::trashRequested, model_.get(), [this](const Recording& r) { model_->trash(r); });
    connect(recents, &ui::RecentsColumn::openFileRequested, model_.get(), &AppModel::openFile);
    connect(recents, &ui::RecentsColumn::openSampleRequested, model_.get(), &AppModel::openSample);
    // Quitting from the menu, the tray or the updater's "Install and Restart" leaves the editor
    // too: its edits are saved first, or the user chose to lose those that cannot be.
    const auto quit = [this] {
        if (model_->mayLeaveEditor()) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    window_.quit = quit;
    tray_ = std::make_unique<TrayIcon>(*model_, [this] { window_.showAndRaise(); }, quit);
    Updater::shared().setQuit(quit);
    // The speech engine's own lines belong in the log a user sends.
    speech::Recognizer::setLog([](const std::string& line) { platform::Diag::log("speech: " + line); });
    // Every way out (the File menu, the tray, Ctrl+Q, a termination signal) ends the event loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { quitting(); });
}

void Shell::quitting() {
    // A recording that runs is stopped, its files written and its folder kept; one that is
    // finishing is waited for. Nothing opens.
    model_->finishBeforeQuit();
    // The next launch opens the window where this one leaves it.
    WindowPlace::keep(window_, platform::settings());
    // The devices are let go now rather than when the process ends after the application.
    Microphones::shared().stopMeter();
    CameraPreview::shared().stop();
    // A caption run can take minutes; the quit stops it between blocks of sound.
    CaptionWorker::shared().stop();
    platform::Diag::log("quit");
    platform::Diag::flush();
}

Shell::~Shell() {
    Updater::shared().setQuit({});
    // The panels show the model: they go first, then the model, whose worker may still hold work.
    panels_.closeCountdown();
    panels_.closeRecordingPanel();
    panels_.setModel(nullptr);
    tray_.reset();
    delete window_.takeCentralWidget();
    model_.reset();
}

void Shell::start() {
    // The wallpaper thumbnails are drawn from the start, so the Background panel has them when
    // it first opens.
    ui::WallpaperStore::shared().load();
    WindowPlace::restore(window_, platform::settings());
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
    hotKey_ = grabRecordKey(*model_);
    noteHotKeyRegistration(HotKey::registration(), &window_);
    if (pending_) {
        const auto file = std::move(*pending_);
        pending_.reset();
        model_->openVideo(file);
    }
}

void Shell::showWindow() {
    window_.showAndRaise();
    if (!model_->isRecording()) model_->showMain();
}

void Shell::receive(const QByteArray& message) {
    if (message == reopenRequest) {
        showWindow();
    } else if (message.startsWith(openRequest)) {
        const std::filesystem::path file = message.sliced(std::char_traits<char>::length(openRequest)).toStdString();
        platform::Diag::log("open: " + file.string());
        if (started_) {
            model_->openVideo(file);
        } else {
            pending_ = file; // the latest request wins
        }
    }
}

} // namespace vi::app
