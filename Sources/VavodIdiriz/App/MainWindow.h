#pragma once

#include <QMainWindow>

#include <functional>

class QAction;

namespace vi {
class AppModel;
}

namespace vi::app {

// The application's main window: its title, size and File menu. The content is set by the
// application.
class MainWindow : public QMainWindow {
public:
    static constexpr QSize defaultSize{1320, 840};
    static constexpr QSize minimumContentSize{1180, 760};

    explicit MainWindow(QWidget* parent = nullptr);

    // Puts the session's commands in the File menu, above Quit: "New Recording", "Open Video…",
    // "Open the Sample", and (for desktops without a tray, where the tray's menu cannot be reached)
    // "Stop Recording" and "Discard Recording" while recording. `hasTray` is asked each time the
    // recording starts or ends.
    void attach(AppModel& model, std::function<bool()> hasTray);

    // Shows the window, brings it back from minimised, raises it and makes it the active window,
    // with the messages open over it above it.
    void showAndRaise();

    QMenu* fileMenu() const { return file_; }
    // What "Quit Vavod Idiriz" does; unset, it ends the application's event loop.
    std::function<void()> quit;

private:
    QMenu* file_;
    QAction* quit_;
};

} // namespace vi::app
