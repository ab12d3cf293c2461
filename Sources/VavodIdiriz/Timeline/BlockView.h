#pragma once

#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace vi::ui::timeline {

// One block of the speed or zoom lane as drawn: fill, stripes, label, border and, when it is
// selected and wide enough, its two edge grips. The lane stack places it and answers its clicks.
struct BlockView {
    QString text;
    std::optional<QString> detail;
    ThemeColor color;
    bool striped = false;
    bool selected = false;
    double width = 0;
    double height = 0;

    static constexpr double cornerRadius = 9;
    // Narrower blocks show no text, and no detail.
    static constexpr double textWidth = 34;
    static constexpr double detailWidth = 70;
    // Narrower selected blocks have no grips.
    static constexpr double gripWidth = 20;
    static constexpr double stripeSpacing = 7;

    bool hasGrips() const { return selected && width > gripWidth; }
    // The grips' hit areas in the block's own coordinates: 17 points wide, the block's height.
    QRectF gripArea(bool left) const;

    // Paints at `at` (the block's top-left), drawing only what meets [fromX, toX] of the
    // painter's coordinates.
    void paint(QPainter& painter, QPointF at, double fromX, double toX) const;
};

// "3×" for a speed (whole, halves away from zero); "1.7×" for a zoom.
QString speedText(double speed);
QString zoomText(double zoom);

} // namespace vi::ui::timeline
