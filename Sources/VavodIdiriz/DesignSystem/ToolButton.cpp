/*
 * Draws a square icon button whose hover highlight fades in and out through a Tween that the
 * widget owns. Pointer and enabled changes both go through hoverChanged, which eases the tween
 * toward 1 or 0. paintEvent reads the current value back through hoverFill, using it as the fill's
 * opacity and as the blend of the glyph colour from dim to text. While disabled, the fill reads as
 * zero and the glyph is drawn faint.
 */
#include "VavodIdiriz/DesignSystem/ToolButton.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double disabledGlyphOpacity = 0.5;


} // namespace

ToolButton::ToolButton(const QString& icon, const QString& help, double side, QWidget* parent)
    : PaintedControl(parent), icon_(icon), side_(side), hover_(new Tween(this, 0)) {
    // The widget is fixed to a whole-pixel square, rounded up so a fractional face still fits: a
    // side of 32.4 gives 33×33.
    const int whole = static_cast<int>(std::ceil(side));
    setFixedSize(whole, whole);
    setToolTip(help);
    setAccessibleName(help);
}

QSize ToolButton::sizeHint() const {
    const int whole = static_cast<int>(std::ceil(side_));
    return {whole, whole};
}

// Reading zero while disabled keeps the fill hidden even while a fade-out is still running.
double ToolButton::hoverFill() const { return isEnabled() ? hover_->value() : 0.0; }

void ToolButton::hoverChanged() { hover_->easeOutTo(isHovered() && isEnabled() ? 1 : 0, hoverFadeSeconds); }

void ToolButton::changeEvent(QEvent* event) {
    PaintedControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Re-aiming the tween here fades the highlight out when the button is disabled under the
        // pointer, and back in when it is re-enabled while hovered.
        hoverChanged();
    }
}

void ToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0, 0, side_, side_);
    const double fill = hoverFill();
    if (fill > 0) {
        fillContinuous(painter, face, side_ * cornerPerSide, Theme::hover.withOpacity(fill));
    }
    const double glyph = side_ * glyphPerSide;
    // The glyph square is 46 % of the side, centred: at side 32 it is 14.72 wide and starts at
    // 8.64.
    const QRectF glyphRect(face.center().x() - glyph / 2, face.center().y() - glyph / 2, glyph, glyph);
    if (!isEnabled()) {
        drawIcon(painter, icon_, glyphRect, Theme::faint, disabledGlyphOpacity);
    } else {
        // The hover value mixes the two colours, so at a fill of 0.5 the glyph sits halfway
        // between dim and text.
        drawIcon(painter, icon_, glyphRect, mixColors(Theme::dim.resolved(), Theme::text.resolved(), fill));
    }
    paintFocusRing(painter, face, side_ * cornerPerSide);
}

} // namespace vi::ui
