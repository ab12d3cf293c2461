#pragma once

#include <QRect>

#include <optional>
#include <vector>

class QSettings;
class QWidget;

namespace vi::app::WindowPlace {

// Where the main window's size and place are kept in the settings between launches: the
// window's own area (without the window manager's frame) on the desktop, as a rectangle.
inline constexpr const char* key = "window.geometry";

// Gives a window that was never shown its size and place of the last launch, moved onto a
// screen that still exists when its own is gone. Without a usable value the window keeps its
// size and the window manager places it.
void restore(QWidget& window, const QSettings& settings);

// Keeps the window's size and place for the next launch.
void keep(const QWidget& window, QSettings& settings);

// `kept` made to fit the screens there are now (their areas free of panels, the first one the
// primary): left where it is when its middle lies on one of them, else moved onto the one it
// overlaps most, or the primary; never larger than that screen's area (a side that was longer lies
// wholly on it), never smaller than `least`. None for a rectangle with no area.
std::optional<QRect> onScreens(const QRect& kept, const std::vector<QRect>& screens, const QSize& least);

} // namespace vi::app::WindowPlace
