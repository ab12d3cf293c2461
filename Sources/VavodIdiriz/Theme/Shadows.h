#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace vi::ui {

// A soft shadow as the views state one: a colour, a blur radius and an offset, in points.
struct Shadow {
    QColor color;
    double radius = 0;
    QPointF offset;
};

// How far a shadow reaches beyond its shape, in points (for widgets that leave room for it).
double shadowReach(const Shadow& shadow);
// How far it reaches beyond each edge, its offset included (the room an overhang leaves for it).
QMarginsF shadowMargins(const Shadow& shadow);

// Draws the shadow of a continuous rounded rectangle (`cornerRadius` of half the shorter side
// makes a capsule or a circle) beneath where the shape will be drawn. The blurred picture is
// made once per shape size, radius, colour, blur and device pixel ratio and then reused.
void drawShadow(QPainter& painter, const QRectF& shape, double cornerRadius, const Shadow& shadow);
// The shadow of the shape's border alone, `borderWidth` wide inside its edge: what a control
// with a see-through fill and an opaque border casts (a glow along its edge).
void drawBorderShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double borderWidth,
                      const Shadow& shadow);

} // namespace vi::ui
