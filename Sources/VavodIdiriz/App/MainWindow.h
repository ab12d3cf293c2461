#pragma once

#include <QMainWindow>

namespace vi::app {

// The application's main window: its title, size and File menu. The content is set by the
// application (the recordings library until the home screen exists).
class MainWindow : public QMainWindow {
public:
    static constexpr QSize defaultSize{1320, 840};
    static constexpr QSize minimumContentSize{1180, 760};

    explicit MainWindow(QWidget* parent = nullptr);

    // Shows the window, brings it back from minimised and asks the window manager to raise it.
    void showAndRaise();
};

} // namespace vi::app
