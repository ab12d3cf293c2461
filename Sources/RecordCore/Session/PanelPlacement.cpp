/*
 * Computes the top-left corner of a floating panel from a screen's available area and the panel's
 * size.
 */
#include "RecordCore/Session/PanelPlacement.h"

#include <cmath>

namespace vi {

QPoint panelOrigin(const QRectF& available, const QSizeF& size, std::optional<double> topOffset,
                   std::optional<double> bottomOffset) {
    const double x = available.center().x() - size.width() / 2.0;
    double y = 0;
    if (topOffset) {
        y = available.top() + *topOffset;
    } else if (bottomOffset) {
        // Example: available top 0, height 1080, bottom offset 40 and panel height 200 give y = 0
        // + 1080 − 40 − 200 = 840.
        y = available.top() + available.height() - *bottomOffset - size.height();
    } else {
        y = available.center().y() - size.height() / 2.0;
    }
    // std::round rounds halves away from zero.
    return {static_cast<int>(std::round(x)), static_cast<int>(std::round(y))};
}

} // namespace vi
