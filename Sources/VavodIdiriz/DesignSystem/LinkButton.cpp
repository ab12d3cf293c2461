/*
 * A fill-less button that draws an icon and a text in one theme colour, dimmed to 60 % while
 * pressed. Its size is fixed to the icon, gap and label, and a keyboard-focus ring can be drawn
 * around the whole widget.
 */
#include "VavodIdiriz/DesignSystem/LinkButton.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double linkIconSide = 12;
constexpr double linkIconGap = 6;
constexpr double verticalPadding = 4;
constexpr double pressedOpacity = 0.6;

QFont linkFont() { return Theme::font(12, Weight::Medium); }

} // namespace

LinkButton::LinkButton(const QString& icon, const QString& text, const ThemeColor& color, QWidget* parent)
    : PaintedControl(parent), icon_(icon), text_(text), color_(color) {
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QSizeF label = textSize(text_, linkFont());
    // For a label 60 wide and 16 high: width ceil(12 + 6 + 60 + 2) = 80, height ceil(max(16, 12) +
    // 2 × 4) = 24.
    return {static_cast<int>(std::ceil(linkIconSide + linkIconGap + label.width() + 2)),
            static_cast<int>(std::ceil(std::max(label.height(), linkIconSide) + 2 * verticalPadding))};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double opacity = isPressed() ? pressedOpacity : 1.0;
    // The icon is centred vertically, and the text fills the rest of the width after the icon and
    // its gap.
    drawIcon(painter, icon_, QRectF(0, (height() - linkIconSide) / 2, linkIconSide, linkIconSide), color_, opacity, Weight::Medium);
    drawText(painter, QRectF(linkIconSide + linkIconGap, 0, width() - linkIconSide - linkIconGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
             text_, linkFont(), color_, opacity);
    paintFocusRing(painter, rect(), 6);
}

} // namespace vi::ui
