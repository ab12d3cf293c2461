/*
 * Draws the capsule toggle from one knob position between 0 and 1. A Tween springs that position
 * toward its target when setOn() is called, and track fill, border, knob place and knob colour all
 * blend with it. activate() only emits the opposite of the shown state, so the knob moves only
 * when the caller answers with setOn().
 */
#include "VavodIdiriz/DesignSystem/Switch.h"

#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

namespace vi::ui {

namespace {

// With the 3 px inset on both sides, the 16 px knob fills the 22 px height exactly.
constexpr double knobSide = 16;
constexpr double knobInset = 3;
constexpr double knobShadowOpacity = 0.33;
constexpr double knobShadowRadius = 1;
constexpr double knobShadowDrop = 0.5;


} // namespace

Switch::Switch(QWidget* parent) : PaintedControl(parent), knob_(new Tween(this, 0)) {
    setFixedSize(size);
}

void Switch::setOn(bool on) {
    // A repeated value does not restart the spring.
    if (on == on_) {
        return;
    }
    on_ = on;
    knob_->springTo(on ? 1 : 0, switchSpring);
    update();
}

void Switch::activate() { emit changed(!on_); }

void Switch::paint(QPainter& painter, QPointF topLeft, double knob) {
    const QRectF track(topLeft, QSizeF(size));
    const double radius = track.height() / 2;
    fillContinuous(painter, track, radius, mixColors(Theme::well.resolved(), Theme::blue.resolved(), knob));
    strokeInside(painter, track, radius, mixColors(Theme::line2.resolved(), Theme::blue.resolved(), knob), 1);
    // For a 36 px track: 36 − 16 − 6 = 14, so the knob's left edge runs from 3 to 17.
    const double travel = track.width() - knobSide - 2 * knobInset;
    const QRectF knobRect(track.left() + knobInset + travel * knob, track.top() + knobInset, knobSide, knobSide);
    drawShadow(painter, knobRect, knobSide / 2,
               {QColor::fromRgbF(0, 0, 0, knobShadowOpacity), knobShadowRadius, {0, knobShadowDrop}});
    // The knob goes from the dim colour when off to white when on, blending in between.
    fillContinuous(painter, knobRect, knobSide / 2, mixColors(Theme::dim.resolved(), Qt::white, knob));
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Faded as other disabled controls are; it still shows which way it stands.
    if (!isEnabled()) painter.setOpacity(Theme::disabledOpacity);
    paint(painter, QPointF(0, 0), knob_->value());
    paintFocusRing(painter, rect(), height() / 2.0);
}

} // namespace vi::ui
