#pragma once

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/Session/SessionPanels.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vi {
class AppModel;
class HotKey;
}

namespace vi::app {

class LibraryView;
class TrayIcon;

// The running application: the main window showing the library, the tray icon, the recording
// session with its floating panels, and the global key that starts and stops a recording. Made on
// the GUI thread after the single-instance check has made this the running copy.
class Shell : public QObject {
public:
    Shell();
    ~Shell() override;

    // Shows the main window; once it is up, installs the diagnostic log and registers the key.
    void start();

    // A message from a later launch: "reopen", or "open <absolute path>".
    void receive(const QString& message);

    MainWindow& window() { return window_; }
    AppModel& model() { return *model_; }

private:
    void launched();
    // The application is quitting: a recording that runs is finished and kept.
    void quitting();

    RecordingListModel recordings_;
    MainWindow window_;
    LibraryView* library_ = nullptr;
    std::unique_ptr<TrayIcon> tray_;
    ui::SessionPanels panels_;
    // After the panels, which it shows; released in the destructor before anything else, so that it
    // is gone (its worker joined, its pending calls dropped) while the application still exists.
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<HotKey> hotKey_;
    bool started_ = false;
};

} // namespace vi::app
