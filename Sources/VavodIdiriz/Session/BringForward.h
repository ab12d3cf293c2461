#pragma once

class QWidget;

namespace vi::ui {

// Brings a top-level window to the front: shown, out of minimised, raised and active. The
// messages open over it (its dialogs, such as a problem alert waiting for an answer) are raised
// above it again and the last of them takes the keys: a window manager need not keep a dialog
// above the window it belongs to, and a message raised over would go unseen.
void bringForward(QWidget* window);

} // namespace vi::ui
