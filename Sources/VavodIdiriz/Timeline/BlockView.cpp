#include "VavodIdiriz/Timeline/BlockView.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/VisibleSpan.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vi::ui::timeline {

namespace {

constexpr double selectedFill = 0.95;
// Above the 78 % one might expect, so white labels keep their contrast over the light lane.
constexpr double restingFill = 0.9;
constexpr double stripeOpacity = 0.16;
constexpr double stripeWidth = 3;
// Full white: a fainter detail falls below the contrast floor on the zoom blue.
constexpr double detailOpacity = 1.0;
constexpr double restingBorderOpacity = 0.35;
constexpr double labelSpacing = 4;
// The grip: a 5-point bar, padded 2 on either side, its hit area grown by 4 all round.
constexpr double gripBar = 5;
constexpr double gripPad = 2;
constexpr double gripGrow = 4;
constexpr double gripInset = 8; // the bar is the block's height less this

} // namespace

QString speedText(double speed) { return QString::number(std::llround(speed)) + QStringLiteral("×"); }

QString zoomText(double zoom) { return QString::asprintf("%.1f", zoom) + QStringLiteral("×"); }

QRectF BlockView::gripArea(bool left) const {
    const double padded = gripBar + 2 * gripPad;
    const double x = left ? 0.0 : width - padded;
    return QRectF(x - gripGrow, 0, padded + 2 * gripGrow, height);
}

void BlockView::paint(QPainter& painter, QPointF at, double fromX, double toX) const {
    // Only the part in view is shaped, so a block an hour long costs what a short one does.
    const Span span = visibleSpan(at.x(), at.x() + width, fromX, toX, cornerRadius * 2);
    if (span.empty()) return;
    const QRectF shape(span.from, at.y(), span.to - span.from, height);
    painter.save();
    fillContinuous(painter, shape, cornerRadius, color.withOpacity(selected ? selectedFill : restingFill));
    if (striped) {
        painter.save();
        painter.setClipPath(continuousRect(shape, cornerRadius), Qt::IntersectClip);
        QPainterPath stripes;
        // Lines from (x0, h) to (x0 + h, 0) every 7 points from x0 = -h, those that meet the span.
        const double first = std::max(0.0, std::floor((span.from - at.x()) / stripeSpacing) - 1 -
                                                std::ceil(height / stripeSpacing));
        for (double k = first;; ++k) {
            const double x0 = -height + k * stripeSpacing;
            if (!(x0 < width) || at.x() + x0 > span.to) break;
            stripes.moveTo(at.x() + x0, at.y() + height);
            stripes.lineTo(at.x() + x0 + height, at.y());
        }
        painter.setPen(QPen(Theme::white.withOpacity(stripeOpacity), stripeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(stripes);
        painter.restore();
    }
    if (width > textWidth) {
        const QFont main = Theme::font(12, Weight::Bold);
        const QFont small = Theme::font(10.5, Weight::Semibold);
        const bool showDetail = detail && width > detailWidth;
        const double textW = textSize(text, main).width();
        const double detailW = showDetail ? textSize(*detail, small).width() : 0.0;
        const double total = textW + (showDetail ? labelSpacing + detailW : 0.0);
        const double left = at.x() + (width - total) / 2;
        const QRectF row(left, at.y(), total, height);
        if (row.right() >= fromX && row.left() <= toX) {
            drawText(painter, QRectF(left, at.y(), textW + 1, height), Qt::AlignLeft | Qt::AlignVCenter, text, main,
                     Theme::white);
            if (showDetail)
                drawText(painter, QRectF(left + textW + labelSpacing, at.y(), detailW + 1, height),
                         Qt::AlignLeft | Qt::AlignVCenter, *detail, small, Theme::white, detailOpacity);
        }
    }
    strokeInside(painter, shape, cornerRadius, selected ? Theme::white.resolved() : Theme::white.withOpacity(restingBorderOpacity),
                 selected ? 2.0 : 1.0);
    if (hasGrips()) {
        for (bool left : {true, false}) {
            const double x = left ? at.x() + gripPad : at.x() + width - gripPad - gripBar;
            fillContinuous(painter, QRectF(x, at.y() + gripInset / 2, gripBar, height - gripInset), 2,
                           Theme::white.resolved());
        }
    }
    painter.restore();
}

} // namespace vi::ui::timeline
