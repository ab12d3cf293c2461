#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
#include <QMenu>
class QSystemTrayIcon;

namespace vi {
class AppModel;
}

namespace vi::app {

// The application's icon in the panel's tray and its menu, which follow the session: "Record" and
// "Show Vavod Idiriz" while idle; "Recording · m:ss", "Stop Recording" and "Discard Recording"
// while recording; then a divider and "Quit Vavod Idiriz". The icon is the record circle, filled
// while recording. It is shown whether a tray exists yet or not: a tray that starts later picks it
// up.
class TrayIcon : public QObject {
public:
    // `showWindow` opens the main window; `quit` ends the application.
    TrayIcon(AppModel& model, std::function<void()> showWindow, std::function<void()> quit, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether a tray host is there right now.
    static bool available();

    // The record circle: outlined while idle, filled while recording.
    static QIcon outlineIcon();
    static QIcon filledIcon();
    // "Recording · 1:05" for 65.4 seconds.
    static QString recordingText(double elapsed);

    // The menu belongs to the icon; a caller that takes it (pictures) deletes it.
    QMenu* menu() const { return menu_; }
    QSystemTrayIcon* icon() const { return icon_.get(); }
    // Whether the filled icon shows.
    bool showsRecording() const { return recordingShown_; }

    // Sets the menu and the icon for a session that records (for `elapsed` seconds so far) or not.
    // The session's changes call it; pictures of the menu call it directly.
    void showState(bool recording, double elapsed);

private:

    AppModel& model_;
    QPointer<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QAction* record_;
    QAction* show_;
    QAction* elapsed_;
    QAction* stop_;
    QAction* discard_;
    bool recordingShown_ = false;
};

} // namespace vi::app
