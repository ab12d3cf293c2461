#pragma once

#include <QPoint>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vi {

// Where a floating panel of `size` goes on a screen's available area (y grows downwards): centred
// horizontally; `topOffset` below the top edge, else `bottomOffset` above the bottom edge, else
// centred vertically. The top offset wins when both are given. Whole pixels, halves away from zero.
QPoint panelOrigin(const QRectF& available, const QSizeF& size, std::optional<double> topOffset,
                   std::optional<double> bottomOffset);

} // namespace vi
