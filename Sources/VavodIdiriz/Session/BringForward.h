#pragma once

class QWidget;

namespace vi::ui {

// Brings a top-level window forward on the user's behalf: shown (out of its minimised state),
// raised and made the active window, so that the keys the user presses next are its own.
void bringForward(QWidget* window);

} // namespace vi::ui
