#include "VavodIdiriz/Editor/Precise.h"
#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/LanePainting.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <QPainter>

namespace vi::ui::timeline {

namespace {

constexpr double labelledTick = 10;
constexpr double minorTick = 5;
constexpr double labelGap = 4;
constexpr double labelCentre = 10;
// Room a label takes right of its tick, so a label whose tick is just out of view still draws.
constexpr double labelReach = 80;

} // namespace

void paintRuler(QPainter& painter, const LanePaint& paint, double total) {
    const double step = rulerStep(paint.pps);
    const Ticks found = ticks(total, step, paint.pps, paint.fromX - labelReach, paint.toX);
    const QColor strong = Theme::line2.resolved();
    const QColor weak = Theme::line.resolved();
    for (double t : found.minor) painter.fillRect(QRectF(t * paint.pps, ruler - minorTick, 1, minorTick), weak);
    const QFont font = Theme::mono(10.5, Weight::Semibold);
    for (double t : found.labelled) {
        const double x = t * paint.pps;
        painter.fillRect(QRectF(x, ruler - labelledTick, 1, labelledTick), strong);
        const QString text = step < 1 ? precise(t) : clock(t);
        const double w = textSize(text, font).width() + 2;
        // A label that would run past the lanes' end stands left of its tick, so it is not cut off.
        const double left = x + labelGap + w > paint.width ? x - labelGap - w : x + labelGap;
        drawText(painter, QRectF(left, labelCentre - 8, w, 16), Qt::AlignLeft | Qt::AlignVCenter, text, font,
                 Theme::faint);
    }
}

} // namespace vi::ui::timeline
