/*
 * Paints the ruler's ticks and time labels for the painted stretch. Minor ticks are 5 points tall
 * and labelled ticks 10, each 1 point wide and standing on the ruler's bottom edge; then come the
 * labels that rulerLabels keeps. The tick search starts labelReach before fromX, so a label whose
 * tick lies just left of view but whose text reaches into it is still drawn.
 */
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/LanePainting.h"
#include "VavodIdiriz/Timeline/RulerLabels.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <QPainter>

namespace vi::ui::timeline {

namespace {

constexpr double labelledTick = 10;
constexpr double minorTick = 5;
// Room a label takes right of its tick, so a label whose tick is just out of view still draws.
constexpr double labelReach = 80;

} // namespace

void paintRuler(QPainter& painter, const LanePaint& paint, double total) {
    const double step = rulerStep(paint.pps);
    const Ticks found = ticks(total, step, paint.pps, paint.fromX - labelReach, paint.toX);
    const QColor strong = Theme::line2.resolved();
    const QColor weak = Theme::line.resolved();
    for (double t : found.minor) painter.fillRect(QRectF(t * paint.pps, ruler - minorTick, 1, minorTick), weak);
    for (double t : found.labelled) painter.fillRect(QRectF(t * paint.pps, ruler - labelledTick, 1, labelledTick), strong);
    const QFont font = rulerLabelFont();
    for (const RulerLabel& label : rulerLabels(found.labelled, step, paint.pps, paint.width))
        drawText(painter, label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text, font, Theme::faint);
}

} // namespace vi::ui::timeline
