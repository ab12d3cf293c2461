/*
 * Paints one export format as a selectable row. From the left come the format's shape outline in a
 * fixed slot and its label. From the right come a check box and the pixel size at the current
 * scale. The label gets whatever width remains between them. setOn and setScale repaint only when
 * the value changes; activation emits toggled. Return and Enter are ignored here so they reach an
 * ancestor, while other keys go to the base control.
 */
#include "VavodIdiriz/Editor/FormatRow.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double formatRowSidePadding = 12;
constexpr double formatRowItemGap = 10;
constexpr double rowRadius = 11;
constexpr double shapeSlot = 18;
// The longer side of the format's shape.
constexpr double shapeSide = 14;
constexpr double shapeRadius = 2.5;
constexpr double shapeStroke = 1.6;
constexpr double boxSide = 18;
constexpr double boxRadius = 5;
constexpr double boxStroke = 1.5;
constexpr double checkSide = 10.5;

QFont formatRowLabelFont() { return Theme::font(13, Weight::Semibold); }
QFont sizeFont() { return Theme::mono(11, Weight::Medium); }

} // namespace

FormatRow::FormatRow(OutputFormat format, QWidget* parent) : PaintedControl(parent), format_(format) {
    // The row widens with its layout at a fixed height; 294 in sizeHint is only the preferred
    // width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QString::fromUtf8(format.label().data(), static_cast<qsizetype>(format.label().size())));
}

void FormatRow::setOn(bool on) {
    if (on != on_) {
        on_ = on;
        update();
    }
}

void FormatRow::setScale(double scale) {
    if (scale != scale_) {
        scale_ = scale;
        update();
    }
}

QString FormatRow::sizeText() const {
    const CanvasSize canvas = format_.canvas();
    // Each side is multiplied by the scale and cut to a whole number. At scale 2, 1920 by 1080
    // gives "3840×2160"; the separator is the multiplication sign.
    return QString::asprintf("%lld", static_cast<long long>(canvas.width * scale_)) + QChar(0x00D7) +
           QString::asprintf("%lld", static_cast<long long>(canvas.height * scale_));
}

QSize FormatRow::sizeHint() const { return {294, rowHeight}; }

void FormatRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event propagates to the parent widget.
        event->ignore(); // the popover's button answers Return
        return;
    }
    PaintedControl::keyPressEvent(event);
}

void FormatRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    fillContinuous(painter, bounds, rowRadius, (on_ ? Theme::accentFaint : Theme::panel).resolved());
    strokeInside(painter, bounds, rowRadius, (on_ ? Theme::accentSoft : Theme::line).resolved(), 1);

    const CanvasSize canvas = format_.canvas();
    // Scales the longer canvas side to 14 points and centres the shape in the 18-wide slot. A 1080
    // by 1920 canvas gives 7.875 by 14.
    const double k = shapeSide / std::max(canvas.width, canvas.height);
    const QSizeF shape(canvas.width * k, canvas.height * k);
    double x = formatRowSidePadding;
    const QRectF slot(x, 0, shapeSlot, bounds.height());
    strokeInside(painter, QRectF(slot.center() - QPointF(shape.width() / 2, shape.height() / 2), shape), shapeRadius,
                 (on_ ? Theme::accentLight : Theme::faint).resolved(), shapeStroke);
    x += shapeSlot + formatRowItemGap;

    // The box sits the side padding in from the right edge and is centred vertically.
    const QRectF box(bounds.width() - formatRowSidePadding - boxSide, (bounds.height() - boxSide) / 2, boxSide, boxSide);
    const QString size = sizeText();
    const double sizeWidth = textSize(size, sizeFont()).width() + 1;
    // The size text ends one gap left of the box. The label then gets the span from x up to one
    // gap before the size.
    const double sizeLeft = box.left() - formatRowItemGap - sizeWidth;
    const QString label = accessibleName();
    // On a row too narrow for both, the label's width is clamped to 0 instead of going negative.
    drawText(painter, QRectF(x, 0, std::max(0.0, sizeLeft - formatRowItemGap - x), bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
             label, formatRowLabelFont(), Theme::text);
    drawText(painter, QRectF(sizeLeft, 0, sizeWidth, bounds.height()), Qt::AlignRight | Qt::AlignVCenter, size, sizeFont(),
             Theme::faint);

    // An on row fills the box blue and draws a white check; an off row draws only the outline.
    if (on_) fillContinuous(painter, box, boxRadius, Theme::blue.resolved());
    strokeInside(painter, box, boxRadius, (on_ ? Theme::blue : Theme::line2).resolved(), boxStroke);
    if (on_) {
        drawIcon(painter, QStringLiteral("checkmark"),
                 QRectF(box.center() - QPointF(checkSide / 2, checkSide / 2), QSizeF(checkSide, checkSide)), Theme::white, 1.0,
                 Weight::Bold);
    }
    // The focus ring is drawn last, over the row's own outline.
    paintFocusRing(painter, bounds, rowRadius);
}

} // namespace vi::ui
