#pragma once

class QWidget;

namespace vi::ui {

// Brings a top-level window forward on the user's behalf: shown (out of its minimised state),
// raised and made the active window, so that the keys the user presses next are its own. The
// messages open over it (its dialogs, such as a problem alert waiting for an answer) are raised
// above it again and the last of them takes the keys: a window manager need not keep a dialog
// above the window it belongs to, and a message raised over would go unseen.
void bringForward(QWidget* window);

} // namespace vi::ui
