/*
 * Paints the two overlays drawn over the lane stack: the highlight of a selected time range and
 * the playhead with its knob. paintSelection turns the range's source times into points through
 * the scene's plan and pps. It skips a range that is a whole piece, and one lying wholly outside
 * the painted stretch [fromX, toX]. paintPlayhead draws a line the full height of the rows and a
 * knob at its top, each over its own shadow, with the knob's outline built by knobPath.
 */
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/LanePainting.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <variant>

namespace vi::ui::timeline {

namespace {

constexpr double highlightRadius = 6;
constexpr double highlightFill = 0.1;
constexpr double highlightBorder = 0.8;
constexpr double highlightLine = 1.5;
constexpr double lineWidth = 2;
constexpr double knobHeight = 16;
constexpr double knobDrop = 2;
constexpr double knobTop = 4;
constexpr double knobBottom = 7;

// The knob: a rectangle whose top corners are rounded less than its bottom ones.
QPainterPath knobPath(const QRectF& r) {
    // Each corner is a quadratic curve whose control point is the rectangle's corner, with radius
    // knobTop (4) above and knobBottom (7) below; the knob is 16 high, so the two radii never
    // meet.
    QPainterPath path;
    path.moveTo(r.left() + knobTop, r.top());
    path.lineTo(r.right() - knobTop, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + knobTop);
    path.lineTo(r.right(), r.bottom() - knobBottom);
    path.quadTo(r.right(), r.bottom(), r.right() - knobBottom, r.bottom());
    path.lineTo(r.left() + knobBottom, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - knobBottom);
    path.lineTo(r.left(), r.top() + knobTop);
    path.quadTo(r.left(), r.top(), r.left() + knobTop, r.top());
    path.closeSubpath();
    return path;
}

} // namespace

void paintSelection(QPainter& painter, const LanePaint& p) {
    const auto* r = std::get_if<TimeRange>(&p.selection.value);
    if (!r) return;
    // A selected piece shows through its own outline.
    if (p.scene.isPiece(*r)) return;
    const double x1 = p.scene.plan.outputTime(r->start) * p.pps;
    const double x2 = p.scene.plan.outputTime(r->end) * p.pps;
    // The highlight covers the clip strip, both lanes and the two gaps between them, starting
    // below the ruler; it is at least 2 points wide, so an empty range still shows.
    const QRectF shape(x1, clipTop, std::max(2.0, x2 - x1), strip + 2 * lane + 2 * gap);
    // The radius is allowed for on both sides, so a shape whose rounded edge just reaches the
    // painted stretch is still drawn.
    if (shape.right() < p.fromX - highlightRadius || shape.left() > p.toX + highlightRadius) return;
    fillContinuous(painter, shape, highlightRadius, Theme::white.withOpacity(highlightFill));
    strokeInside(painter, shape, highlightRadius, Theme::white.withOpacity(highlightBorder), highlightLine);
}

void paintPlayhead(QPainter& painter, double x) {
    const QRectF line(x - lineWidth / 2, 0, lineWidth, rowsHeight);
    drawShadow(painter, line, 0, Shadow{QColor(0, 0, 0, int(255 * 0.45)), 4, {}});
    painter.fillRect(line, Theme::text.resolved());
    const QRectF knob(x - playheadKnobWidth / 2, knobDrop, playheadKnobWidth, knobHeight);
    drawShadow(painter, knob, knobTop, Shadow{QColor(0, 0, 0, int(255 * 0.35)), 3, QPointF(0, 1)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::text.resolved());
    painter.drawPath(knobPath(knob));
}

} // namespace vi::ui::timeline
