#pragma once

#include <QColor>

namespace vi::ui::panel {

// The panels' own dark glass, the same in both appearances: they float over any application.
inline QColor capsuleFill() { return QColor::fromRgbF(0.05f, 0.055f, 0.09f, 0.94f); }
inline QColor discFill() { return QColor::fromRgbF(0.05f, 0.055f, 0.09f, 0.86f); }
// The hairline around the capsule and the soft fills behind its buttons.
inline QColor hairline() { return QColor::fromRgbF(1, 1, 1, 0.12f); }
inline QColor stopFill() { return QColor::fromRgbF(1, 1, 1, 0.10f); }
inline QColor discardFill() { return QColor::fromRgbF(1, 1, 1, 0.06f); }

// The shortcut that starts and stops a recording, as the panel hints it.
inline constexpr const char* recordShortcut = "Ctrl+Alt+R";

} // namespace vi::ui::panel
