#pragma once

class QMenu;

namespace vi::ui {

// A drop-down menu in the interface font, its titles (disabled items) and dividers in the
// theme's quiet colours (the style would etch disabled text and draw dividers in the
// window's own colour).
void styleMenu(QMenu& menu);

} // namespace vi::ui
