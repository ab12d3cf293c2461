/*
 * Paints the Smart edits figures box: the recorded and video lengths as clocks with an arrow
 * between them, and the waits and camera-move counts stacked at the right. set formats the four
 * strings once and repaints. paintEvent only lays them out, measuring the text on every paint so
 * each column fits its figure and caption.
 */
#include "VavodIdiriz/Inspector/Panels/AutoStats.h"

#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>

namespace vi::ui {

namespace {

constexpr double statsCornerRadius = 12;
constexpr double statsSidePadding = 14;
constexpr double topPadding = 10;
constexpr double spacing = 8;
constexpr double arrowSide = 10;
constexpr double valueGap = 1;
constexpr double countGap = 2;

QFont valueFont() { return Theme::mono(15, Weight::Bold); }
QFont captionFont() { return Theme::font(10.5, Weight::Semibold); }
QFont countFont() { return Theme::font(11.5, Weight::Semibold); }

} // namespace

QString counted(int count, const QString& noun) {
    // Only a count of exactly one drops the s: 0 gives "0 waits", 1 gives "1 wait", 2 gives "2
    // waits".
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

AutoStats::AutoStats(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

void AutoStats::set(double recorded, double video, int waits, int moves) {
    recorded_ = clock(recorded);
    video_ = clock(video);
    waits_ = counted(waits, QStringLiteral("wait"));
    moves_ = counted(moves, QStringLiteral("camera move"));
    update();
}

QSize AutoStats::sizeHint() const { return {240, height}; }

QSize AutoStats::minimumSizeHint() const { return {120, height}; }

void AutoStats::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    fillContinuous(painter, box, statsCornerRadius, Theme::panel.resolved());
    strokeInside(painter, box, statsCornerRadius, Theme::line.resolved(), 1);

    const QRectF inner = box.adjusted(statsSidePadding, topPadding, -statsSidePadding, -topPadding);
    // Line heights come from fixed sample strings, so the vertical layout does not shift as the
    // figures change.
    const double valueHeight = textSize(QStringLiteral("0:00"), valueFont()).height();
    const double captionHeight = textSize(QStringLiteral("video"), captionFont()).height();
    // Centres the figure line, the gap and the caption line together on the box's middle.
    const double columnTop = inner.center().y() - (valueHeight + valueGap + captionHeight) / 2;

    // A column of a figure over its caption, from x; gives the column's width.
    auto stat = [&](double x, const QString& value, const QString& caption) {
        // A column is as wide as the wider of its figure and caption, and each text rect gets one
        // pixel of slack over that width.
        const double width = std::max(textSize(value, valueFont()).width(), textSize(caption, captionFont()).width());
        drawText(painter, QRectF(x, columnTop, width + 1, valueHeight), Qt::AlignLeft | Qt::AlignVCenter, value, valueFont(),
                 Theme::text);
        drawText(painter, QRectF(x, columnTop + valueHeight + valueGap, width + 1, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 caption, captionFont(), Theme::faint);
        return width;
    };
    double x = inner.left();
    // Each column's width and a gap advance x. A 40 px column starting at 14 puts the arrow at 14
    // + 40 + 8 = 62.
    x += stat(x, recorded_, QStringLiteral("recorded")) + spacing;
    drawIcon(painter, QStringLiteral("arrow.right"), QRectF(x, inner.center().y() - arrowSide / 2, arrowSide, arrowSide),
             Theme::faint, 1.0, Weight::Bold);
    // After the 10 px arrow and another 8 px gap, the video column starts at 80 in that example.
    x += arrowSide + spacing;
    stat(x, video_, QStringLiteral("video"));

    const double countHeight = textSize(waits_, countFont()).height();
    // The two count lines sit 2 apart and are centred together. Right alignment across the whole
    // inner width keeps them at the right edge whatever the clock columns measure.
    const double countsTop = inner.center().y() - (2 * countHeight + countGap) / 2;
    drawText(painter, QRectF(inner.left(), countsTop, inner.width(), countHeight), Qt::AlignRight | Qt::AlignVCenter, waits_,
             countFont(), Theme::dim);
    drawText(painter, QRectF(inner.left(), countsTop + countHeight + countGap, inner.width(), countHeight),
             Qt::AlignRight | Qt::AlignVCenter, moves_, countFont(), Theme::dim);
}

} // namespace vi::ui
