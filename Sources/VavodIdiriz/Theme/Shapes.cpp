#include "VavodIdiriz/Theme/Shapes.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vi::ui {

namespace {

// How far along each edge a corner's curve begins, in radii.
constexpr double cornerExtent = 1.28;
// Where the curve's control points lie between its ends and the corner: chosen so the curve's
// midpoint meets that of a circular corner of the same radius, with curvature easing in.
constexpr double controlPull = 0.277;

} // namespace

QPainterPath continuousRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double half = std::min(rect.width(), rect.height()) / 2;
    radius = std::clamp(radius, 0.0, half);
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    // Where the eased corners would meet in the middle of a side (capsules, circles), the
    // shape is the circular one: a capsule's ends stay round.
    if (radius * cornerExtent >= half) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    const double e = radius * cornerExtent;
    const double k = e * controlPull;
    const double l = rect.left();
    const double t = rect.top();
    const double r = rect.right();
    const double b = rect.bottom();
    path.moveTo(l + e, t);
    path.lineTo(r - e, t);
    path.cubicTo(r - k, t, r, t + k, r, t + e);
    path.lineTo(r, b - e);
    path.cubicTo(r, b - k, r - k, b, r - e, b);
    path.lineTo(l + e, b);
    path.cubicTo(l + k, b, l, b - k, l, b - e);
    path.lineTo(l, t + e);
    path.cubicTo(l, t + k, l + k, t, l + e, t);
    path.closeSubpath();
    return path;
}

void fillContinuous(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(continuousRect(rect, radius));
    painter.restore();
}

void dimOutside(QPainter& painter, const QRectF& frame, const QRectF& hole, double opacity) {
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(frame);
    outside.addRect(hole);
    QColor dim(Qt::black);
    dim.setAlphaF(static_cast<float>(opacity));
    painter.fillPath(outside, dim);
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width) {
    const double inset = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRect(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)));
    painter.restore();
}

} // namespace vi::ui
