/*
 * Shows a speed block's length as source time, an arrow and played time on one line. setSpan
 * formats both strings. sizeHint and paintEvent then measure those strings with the same two
 * fonts, so the widget is exactly as wide as its three parts and as tall as the large font's line.
 * Because minimumSizeHint equals sizeHint, the row cannot be squeezed narrower than its text.
 */
#include "VavodIdiriz/Inspector/Panels/SpanRow.h"

#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double gap = 8;
constexpr double arrowSide = 10;

QFont sourceFont() { return Theme::mono(13, Weight::Medium); }
QFont outputFont() { return Theme::mono(22, Weight::Bold); }

} // namespace

SpanRow::SpanRow(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

void SpanRow::setSpan(double seconds, double speed) {
    source_ = clock(seconds);
    // Played length is source seconds divided by speed, so 12 s at 4 gives "3.0 s". A zero,
    // negative, infinite or NaN speed falls back to the unscaled source length.
    const double played = speed > 0 && std::isfinite(speed) ? seconds / speed : seconds;
    output_ = QString::asprintf("%.1f s", played);
    setAccessibleName(source_ + QStringLiteral(" to ") + output_);
    // updateGeometry is needed because sizeHint depends on these strings' widths.
    updateGeometry();
    update();
}

QSize SpanRow::sizeHint() const {
    // Width counts a gap on each side of the arrow, matching the two x steps in paintEvent.
    const double width = textSize(source_, sourceFont()).width() + gap + arrowSide + gap + textSize(output_, outputFont()).width();
    return {static_cast<int>(std::ceil(width)) + 1, static_cast<int>(std::ceil(QFontMetricsF(outputFont()).height()))};
}

QSize SpanRow::minimumSizeHint() const { return sizeHint(); }

void SpanRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every part is placed so that its text's baseline lands on the large text's baseline.
    const QFontMetricsF large(outputFont());
    const QFontMetricsF small(sourceFont());
    const double baseline = large.ascent();
    const double sourceWidth = textSize(source_, sourceFont()).width();
    // The small text's box starts at the baseline minus its own ascent, so its baseline meets the
    // large text's.
    drawText(painter, QRectF(0, baseline - small.ascent(), sourceWidth + 1, small.height()), Qt::AlignLeft | Qt::AlignTop,
             source_, sourceFont(), Theme::faint);
    double x = sourceWidth + gap;
    // The arrow sits on the small text's middle, like a character of it.
    const double arrowTop = baseline - small.xHeight() / 2 - arrowSide / 2;
    drawIcon(painter, QStringLiteral("arrow.right"), QRectF(x, arrowTop, arrowSide, arrowSide), Theme::faint, 1.0, Weight::Bold);
    x += arrowSide + gap;
    // The output starts at the top because its ascent is what defines the shared baseline, and it
    // takes the rest of the width.
    drawText(painter, QRectF(x, 0, width() - x, large.height()), Qt::AlignLeft | Qt::AlignTop, output_, outputFont(),
             Theme::text);
}

} // namespace vi::ui
