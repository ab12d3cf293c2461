#pragma once

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/Session/SessionPanels.h"
#include "VavodIdiriz/Theme/AppearanceSetting.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

namespace vi {
class AppModel;
class HotKey;
}

namespace vi::app {

class RootView;
class TrayIcon;

// Sets the application's version from this build's information file, for AppModel::version().
void adoptBundleVersion();

// The running application: the main window with the home screen, the tray icon, the recording
// session with its floating panels, and the global key. Made on the GUI thread after the
// single-instance check has made this the running copy.
class Shell : public QObject {
public:
    Shell();
    ~Shell() override;

    // Shows the main window; once it is up, installs the diagnostic log and registers the key.
    void start();

    // A message from a later launch (or this one's own file): `reopenRequest`, or `openRequest`
    // followed by an absolute path's bytes as they are. A file that comes before the window is up
    // waits for it; of several, the last one opens.
    void receive(const QByteArray& message);
    static constexpr const char* reopenRequest = "reopen";
    static constexpr const char* openRequest = "open ";

    MainWindow& window() { return window_; }
    AppModel& model() { return *model_; }
    RootView& root() { return *root_; }
    TrayIcon& tray() { return *tray_; }
    // The one applier of the user's "appearance" pick, for the settings panel.
    ui::AppearanceSetting& appearance() { return appearance_; }

private:
    void launched();
    void showWindow();
    // The application is quitting: a recording that runs is finished and kept.
    void quitting();

    ui::AppearanceSetting appearance_;
    RecordingListModel recordings_;
    MainWindow window_;
    RootView* root_ = nullptr;
    ui::SessionPanels panels_;
    // After the panels, which it shows; released in the destructor before anything else, so that it
    // is gone (its worker joined, its pending calls dropped) while the application still exists.
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<HotKey> hotKey_;
    std::optional<std::filesystem::path> pending_;
    bool started_ = false;
};

} // namespace vi::app
