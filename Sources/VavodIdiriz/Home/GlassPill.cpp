/*
 * Sizes and paints the glass pill from its Look: a symbol at the leading padding, the text after
 * it, and, when asked, a chevron held against the trailing padding. The size hint and the painter
 * lay out the same parts with the same constants, so the fixed size fits the content. setLook()
 * repaints on every change but asks the layout for a new size only when the text, icon or chevron
 * differ.
 */
#include "VavodIdiriz/Home/GlassPill.h"

#include "VavodIdiriz/Theme/Glass.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double glassPillHeight = 36;
constexpr double glassPillPadding = 12;
constexpr double pillRadius = 10;
constexpr double pillTextSize = 12.5;
// A symbol set in the pill's font stands a little taller than the font's size.
constexpr double glassPillIconSide = 14;
// The chevron is set in a 9-point bold font: it is a hint, not a symbol to read.
constexpr double chevronSide = 9;

QFont glassPillFont() { return Theme::font(pillTextSize, Weight::Medium); }

} // namespace

GlassPill::GlassPill(Look look, QWidget* parent) : PaintedControl(parent), look_(std::move(look)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(look_.text);
}

void GlassPill::setLook(Look look) {
    // Colours take no part in the size, so a change of colour alone only repaints.
    const bool resized = look.text != look_.text || look.icon != look_.icon || look.chevron != look_.chevron;
    look_ = std::move(look);
    setAccessibleName(look_.text);
    if (resized) updateGeometry();
    update();
}

// The measured width is rounded up, then capped by maxTextWidth when that is positive; 140 capped
// at 100 gives 100, and the painter then gives the text only that room.
double GlassPill::textWidth() const {
    const double whole = std::ceil(textSize(look_.text, glassPillFont()).width());
    return look_.maxTextWidth > 0 ? std::min(whole, look_.maxTextWidth) : whole;
}

QSize GlassPill::sizeHint() const {
    double content = glassPillIconSide + look_.spacing + textWidth();
    if (look_.chevron) content += look_.spacing + chevronSide;
    return {static_cast<int>(std::ceil(content + 2 * glassPillPadding)), static_cast<int>(glassPillHeight)};
}

void GlassPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    drawGlass(painter, face, pillRadius);
    // A null pointer falls back: the text to the theme's text colour, the icon to whatever the
    // text uses.
    const ThemeColor& textColor = look_.textColor != nullptr ? *look_.textColor : Theme::text;
    const ThemeColor& iconColor = look_.iconColor != nullptr ? *look_.iconColor : textColor;
    const QRectF icon(glassPillPadding, (face.height() - glassPillIconSide) / 2, glassPillIconSide, glassPillIconSide);
    drawIcon(painter, look_.icon, icon, iconColor, 1.0, Weight::Medium);
    // The text's right edge starts at the trailing padding and, with a chevron, moves left past it
    // and one spacing; std::max keeps the text rect from turning negative when the pill is
    // squeezed.
    double right = face.width() - glassPillPadding;
    if (look_.chevron) {
        const QRectF chevron(right - chevronSide, (face.height() - chevronSide) / 2, chevronSide, chevronSide);
        drawIcon(painter, QStringLiteral("chevron.down"), chevron, Theme::faint, 1.0, Weight::Bold);
        right = chevron.left() - look_.spacing;
    }
    const double left = icon.right() + look_.spacing;
    drawText(painter, QRectF(left, 0, std::max(0.0, right - left), face.height()), Qt::AlignLeft | Qt::AlignVCenter,
             look_.text, glassPillFont(), textColor);
    paintFocusRing(painter, face, pillRadius);
}

} // namespace vi::ui
