#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QBrush;
class QColor;

namespace vi::ui {

// A rounded rectangle with continuous corners: each corner eases into its straight edges
// over a little more than the radius instead of meeting them at a circle's tangent point.
// The radius is limited to half the shorter side; a radius of half the height is a capsule.
QPainterPath continuousRect(const QRectF& rect, double radius);

// Fills the shape.
void fillContinuous(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush);
// Darkens `frame` outside `hole` with black at `opacity` (the dimming around a crop or a zoom).
void dimOutside(QPainter& painter, const QRectF& frame, const QRectF& hole, double opacity);
// Strokes the shape's border inside its edge, `width` wide.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width);

} // namespace vi::ui
