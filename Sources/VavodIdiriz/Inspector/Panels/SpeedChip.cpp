/*
 * Paints one clickable speed chip: a rounded fill with the speed as a whole number and a
 * multiplication sign, centred. The fill is a faint neutral at rest and a translucent violet once
 * setLit marks it, darkened while pressed. PaintedControl supplies the pressed state and the focus
 * ring, and turns activation into clicked().
 */
#include "VavodIdiriz/Inspector/Panels/SpeedChip.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double speedChipCornerRadius = 8;
constexpr double litOpacity = 0.6;
// The resting fill: a faint veil of the text colour, so it shows on dark and light panels.
constexpr ThemeColor restFill{"chip", 0xFFFFFF, 0x1F2937, 0.06, 0.06};

QFont chipFont() { return Theme::font(12, Weight::Semibold); }

} // namespace

SpeedChip::SpeedChip(double speed, QWidget* parent) : PaintedControl(parent), speed_(speed) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label());
}

void SpeedChip::setLit(bool lit) {
    // Repaints only on a real change, so a refresh that re-lights the same chip costs nothing.
    if (lit != lit_) {
        lit_ = lit;
        update();
    }
}

QString SpeedChip::label() const {
    // The speed is truncated to an integer for the label, so 2.5 would read "2×".
    return QString::asprintf("%lld", static_cast<long long>(speed_)) + QChar(0x00D7);
}

QSize SpeedChip::sizeHint() const { return {44, chipHeight}; }

QSize SpeedChip::minimumSizeHint() const {
    // Minimum width is the measured label plus 4, so the chip never clips its text.
    return {static_cast<int>(std::ceil(textSize(label(), chipFont()).width())) + 4, chipHeight};
}

void SpeedChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QColor fill = lit_ ? Theme::violet.resolved() : restFill.resolved();
    if (lit_) fill.setAlphaF(static_cast<float>(litOpacity));
    // Pressing darkens either fill by the same factor, after the lit alpha has been applied.
    if (isPressed()) fill = fill.darker(115);
    fillContinuous(painter, bounds, speedChipCornerRadius, fill);
    drawText(painter, bounds, Qt::AlignCenter, label(), chipFont(), lit_ ? Theme::white : Theme::dim);
    paintFocusRing(painter, bounds, speedChipCornerRadius);
}

} // namespace vi::ui
