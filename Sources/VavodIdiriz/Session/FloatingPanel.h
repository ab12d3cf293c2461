#pragma once

#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <optional>

class QScreen;

namespace vi::ui {

// A small window that floats above every other one while a recording is prepared or runs: no
// frame, always on top, on every desktop, left out of the task bar and the pager, never taking the
// keyboard or activating the application, and not movable (the window manager does not handle it). Its content fills it; the panel takes
// the content's shape (a capsule, a disc), so that without a compositing manager nothing black
// shows around it. Our process's windows are left out of display recordings, so it never appears
// in one.
class FloatingPanel : public QWidget {
public:
    // `content` becomes the panel's child, fixed at `size`; `shape` (in the panel's coordinates) is
    // the part of the panel that is drawn and takes clicks.
    FloatingPanel(QSize size, QWidget* content, const QRegion& shape);

    // Places the panel on `screen`'s available area (the primary screen when none): centred across;
    // `topOffset` below its top, else `bottomOffset` above its bottom, else centred; then shows it
    // without activating anything.
    void show(QScreen* screen, std::optional<double> topOffset, std::optional<double> bottomOffset);

    QWidget* content() const { return content_; }

private:
    void markAboveEverything();

    // How often the panel comes back on top of windows raised since.
    static constexpr int raiseIntervalMs = 500;

    QWidget* content_;
    QTimer raiser_;
};

} // namespace vi::ui
