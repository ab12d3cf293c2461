/*
 * Paints one format, left to right: a rounded outline in the canvas's proportions, the label, then
 * the ratio text, separated by fixed margins and gaps. The pill sizes itself to exactly that row.
 * Selection only swaps the outline and label between the text and dim colours; the ratio is always
 * faint. Activation emits picked with the pill's format.
 */
#include "VavodIdiriz/Editor/FormatPill.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

QFont formatPillLabelFont() { return Theme::font(FormatPill::labelSize, Weight::Semibold); }
QFont ratioFont() { return Theme::mono(FormatPill::ratioSize, Weight::Semibold); }
// Both strings are built from the format's UTF-8 data with an explicit length, so the source need
// not end in a null.
QString labelOf(OutputFormat format) { return QString::fromUtf8(format.label().data(), qsizetype(format.label().size())); }
QString ratioOf(OutputFormat format) {
    return QString::fromUtf8(format.rawValue().data(), qsizetype(format.rawValue().size()));
}

} // namespace

FormatPill::FormatPill(OutputFormat format, QWidget* parent) : PaintedControl(parent), format_(format) {
    // The object name carries the raw ratio value, which gives each pill its own name.
    setObjectName(QStringLiteral("formatPill-") + ratioOf(format));
    setAccessibleName(labelOf(format));
    // A click on a bar leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The format never changes after construction, so the size is computed once and fixed.
    setFixedSize(sizeHint());
}

void FormatPill::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSizeF FormatPill::iconSize(OutputFormat format) {
    const CanvasSize canvas = format.canvas();
    // Scales the longer canvas side to iconLongSide. A 1920 by 1080 canvas gives a scale of
    // 14/1920 and an icon of 14 by 7.875.
    const double scale = iconLongSide / std::max(canvas.width, canvas.height);
    return {canvas.width * scale, canvas.height * scale};
}

QSize FormatPill::sizeHint() const {
    const double width = margin + iconSize(format_).width() + gap + textSize(labelOf(format_), formatPillLabelFont()).width() +
                         gap + textSize(ratioOf(format_), ratioFont()).width() + margin;
    // The width sums margin, icon, gap, label, gap, ratio and margin, rounded up so fractional
    // text widths still fit.
    return {int(std::ceil(width)), int(height)};
}

void FormatPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& foreground = selected_ ? Theme::text : Theme::dim;
    const QSizeF icon = iconSize(format_);
    double x = margin;
    const double middle = height / 2;
    // The outline is centred vertically on the pill's middle line.
    strokeInside(painter, QRectF(QPointF(x, middle - icon.height() / 2), icon), iconRadius, foreground.resolved(),
                 iconStroke);
    x += icon.width() + gap;
    const QString label = labelOf(format_);
    const double labelWidth = textSize(label, formatPillLabelFont()).width();
    // Each text box is one point wider than the measured text, the same slack sizeHint leaves.
    drawText(painter, QRectF(x, 0, labelWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, label, formatPillLabelFont(),
             foreground);
    x += labelWidth + gap;
    const QString ratio = ratioOf(format_);
    drawText(painter, QRectF(x, 0, textSize(ratio, ratioFont()).width() + 1, height), Qt::AlignLeft | Qt::AlignVCenter,
             ratio, ratioFont(), Theme::faint);
}

} // namespace vi::ui
