/*
 * Keeps the press scale in a Tween owned by the widget, starting at 1. apply maps the painter so
 * the face shrinks in place about its own centre.
 */
#include "VavodIdiriz/Editor/PressScale.h"

#include "VavodIdiriz/Theme/Motion.h"

#include <QPainter>
#include <QWidget>

namespace vi::ui {

PressScale::PressScale(QWidget* widget) : QObject(widget), tween_(new Tween(widget, 1)) {}

void PressScale::setPressed(bool pressed) { tween_->easeOutTo(pressed ? pressedScale : 1, easeSeconds); }

double PressScale::scale() const { return tween_->value(); }

void PressScale::apply(QPainter& painter, const QRectF& face) const {
    const double factor = scale();
    // The scale is applied between the two translations so it works about the centre: with centre
    // (20,20) and factor 0.93, the point (0,0) is drawn at (1.4,1.4).
    painter.translate(face.center());
    painter.scale(factor, factor);
    painter.translate(-face.center());
}

} // namespace vi::ui
