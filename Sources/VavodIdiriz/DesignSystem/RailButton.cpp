/*
 * Paints a square rail button and, through an Overhang, the parts that fall outside it: a bar past
 * its trailing edge when on, and a name bubble to its right that fades in while hovered. A Tween
 * holds the hover amount. hoverChanged eases it toward 1 or 0, and paintEvent reads it for the
 * face tint, the glyph colour and the bubble's opacity. The overhang's margins are computed once
 * in the constructor from the bubble's size and shadow, so they fit the name given at
 * construction.
 */
#include "VavodIdiriz/DesignSystem/RailButton.h"

#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double faceRadius = 12;
constexpr double railGlyphSize = 16;
constexpr double barWidth = 3;
constexpr double barHeight = 16;
constexpr double barShift = 12;
constexpr double bubbleSidePadding = 9;
constexpr double bubbleVerticalPadding = 5;
constexpr double bubbleRadius = 8;

QFont bubbleFont() { return Theme::font(12, Weight::Semibold); }

// Black at 30% opacity, shifted down 4; its reach pads each overhang margin.
Shadow bubbleShadow() { return {QColor::fromRgbF(0, 0, 0, 0.3F), 10, {0, 4}}; }

} // namespace

RailButton::RailButton(const QString& icon, const QString& name, QWidget* parent)
    : PaintedControl(parent), icon_(icon), name_(name), hover_(new Tween(this, 0)) {
    setFixedSize(side, side);
    setAccessibleName(name);
    setToolTip(QString());
    const double reach = shadowReach(bubbleShadow());
    const QRectF bubble = bubbleRect();
    // There is margin above only if the bubble rises past the top, margin to the right out to the
    // bubble's end, and margin below past the bottom plus 4, each with the shadow's reach added.
    // The left margin is 0 because nothing draws to the left.
    overhang_ = new Overhang(this,
                             QMarginsF(0, std::max(0.0, -bubble.top()) + reach, bubble.right() - side + reach,
                                       std::max(0.0, bubble.bottom() - side) + reach + 4),
                             Overhang::Stacking::AboveAll, [this](QPainter& painter) { paintOverhang(painter); });
}

void RailButton::setOn(bool on) {
    if (on != on_) {
        on_ = on;
        update();
    }
}

QRectF RailButton::bubbleRect() const {
    const QSizeF text = textSize(name_, bubbleFont());
    const QSizeF size(text.width() + 2 * bubbleSidePadding, text.height() + 2 * bubbleVerticalPadding);
    // The bubble starts bubbleOffset (50) from the button's left, 10 past its 40-wide face, and is
    // centred vertically on it.
    return {bubbleOffset, (side - size.height()) / 2, size.width(), size.height()};
}

double RailButton::bubbleOpacity() const { return hover_->value(); }

void RailButton::hoverChanged() { hover_->easeOutTo(isHovered() ? 1 : 0, hoverFadeSeconds); }

void RailButton::paintOverhang(QPainter& painter) const {
    if (on_) {
        // The bar's left is 40 − 3 + 12 = 49, so it sits 9 past the face's trailing edge, centred
        // vertically.
        const QRectF bar(side - barWidth + barShift, (side - barHeight) / 2, barWidth, barHeight);
        fillContinuous(painter, bar, barWidth / 2, Theme::accentLight.resolved());
    }
    const double opacity = bubbleOpacity();
    // A fully faded bubble skips its shadow, fill and text entirely.
    if (opacity <= 0) {
        return;
    }
    // save and restore keep the opacity change from carrying past this call.
    painter.save();
    painter.setOpacity(opacity);
    const QRectF bubble = bubbleRect();
    drawShadow(painter, bubble, bubbleRadius, bubbleShadow());
    fillContinuous(painter, bubble, bubbleRadius, Theme::raised.resolved());
    strokeInside(painter, bubble, bubbleRadius, Theme::line2.resolved(), 1);
    drawText(painter, bubble, Qt::AlignCenter, name_, bubbleFont(), Theme::text);
    painter.restore();
}

void RailButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double hover = hover_->value();
    // The value combines the on state (2) and half the hover amount (0 to 0.5), so each look maps
    // to a different number from 0 to 2.5.
    overhang_->repaintFor((on_ ? 2 : 0) + hover / 2);
    const QRectF face(0, 0, side, side);
    if (on_) {
        fillContinuous(painter, face, faceRadius, Theme::accentSoft.resolved());
    } else if (hover > 0) {
        fillContinuous(painter, face, faceRadius, Theme::hover.withOpacity(hover));
    }
    // When off, the glyph blends from dim toward text as hover rises; when on, it stays
    // accentLight whatever the hover.
    const QColor glyph = on_ ? Theme::accentLight.resolved()
                             : mixColors(Theme::dim.resolved(), Theme::text.resolved(), hover);
    const QRectF glyphRect(face.center().x() - railGlyphSize / 2, face.center().y() - railGlyphSize / 2, railGlyphSize, railGlyphSize);
    drawIcon(painter, icon_, glyphRect, glyph);
    paintFocusRing(painter, face, faceRadius);
}

} // namespace vi::ui
