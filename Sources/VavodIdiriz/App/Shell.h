#pragma once

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/App/MainWindow.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vi {
class HotKey;
}

namespace vi::app {

class LibraryView;
class TrayIcon;

// The running application: the main window showing the library, the tray icon and the global
// key. Made on the GUI thread after the single-instance check has made this the running copy.
class Shell : public QObject {
public:
    Shell();
    ~Shell() override;

    // Shows the main window; once it is up, installs the diagnostic log and registers the key.
    void start();

    // A message from a later launch: "reopen", or "open <absolute path>".
    void receive(const QString& message);

    MainWindow& window() { return window_; }

private:
    void launched();

    RecordingListModel recordings_;
    MainWindow window_;
    LibraryView* library_ = nullptr;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<HotKey> hotKey_;
    bool started_ = false;
};

} // namespace vi::app
