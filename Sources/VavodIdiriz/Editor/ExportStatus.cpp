/*
 * Draws a status count as an optional icon followed by one line of text, both in one colour, and
 * sizes itself to exactly that content at a fixed height of 34. Text changes go through setText,
 * which updates the accessible name, the size hint and the painting together. A press dims both
 * icon and text to 0.7 opacity, and only a status built as clickable runs its action when
 * activated.
 */
#include "VavodIdiriz/Editor/ExportStatus.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double iconSide = 13;
constexpr double iconGap = 6;
constexpr int statusHeight = 34;
constexpr double pressedOpacity = 0.7;

QFont statusFont() { return Theme::font(12, Weight::Semibold); }

} // namespace

ExportStatus::ExportStatus(QString icon, const ThemeColor& color, bool clickable, QWidget* parent)
    : PaintedControl(parent), icon_(std::move(icon)), color_(color), clickable_(clickable) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A clickable status shows a pointing cursor and keeps the base control's focus policy; a
    // plain label takes no keyboard focus, so tabbing skips it.
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

void ExportStatus::setText(const QString& text) {
    // An unchanged text returns early, so no relayout or repaint follows.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    // The size hint depends on the text's width, so the layout must be told to ask again.
    updateGeometry();
    update();
}

QSize ExportStatus::sizeHint() const {
    // With an icon the text starts 13 + 6 = 19 points in. A text 60.2 wide then gives ceil(19 +
    // 60.2 + 1) = 81, where the extra point is slack past the measured width.
    const double icon = icon_.isEmpty() ? 0 : iconSide + iconGap;
    return {static_cast<int>(std::ceil(icon + textSize(text_, statusFont()).width() + 1)), statusHeight};
}

void ExportStatus::activate() {
    // A clickable status with no action set does nothing.
    if (clickable_ && action) action();
}

void ExportStatus::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    const double opacity = isPressed() ? pressedOpacity : 1.0;
    if (!icon_.isEmpty()) {
        drawIcon(painter, icon_, QRectF(0, (this->height() - iconSide) / 2, iconSide, iconSide), color_, opacity);
        x = iconSide + iconGap;
    }
    // The text box starts right after the icon slot, or at 0 without an icon, and runs to the
    // right edge.
    drawText(painter, QRectF(x, 0, width() - x, this->height()), Qt::AlignLeft | Qt::AlignVCenter, text_, statusFont(), color_,
             opacity);
    paintFocusRing(painter, rect(), 6);
}

} // namespace vi::ui
