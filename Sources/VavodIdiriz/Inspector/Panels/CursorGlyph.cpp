#include "VavodIdiriz/Inspector/Panels/CursorGlyph.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <utility>

namespace vi::ui {

namespace {

// The arrow's outline in twentieths of the height, from its tip.
constexpr std::array<std::pair<double, double>, 7> arrowPoints{{
    {0, 0}, {0, 16.2}, {3.8, 12.6}, {6.4, 18.6}, {9.0, 17.5}, {6.5, 11.7}, {11.6, 11.7},
}};
constexpr double arrowUnits = 20;
// Where the tip sits, as fractions of the width and height.
constexpr double tipX = 0.28;
constexpr double tipY = 0.08;
// The dot fills the middle 40 % of the box.
constexpr double dotInset = 0.3;
constexpr double dotSize = 0.4;
constexpr double dotRing = 1.6;
// Edge widths: the first stroke is half covered by what is drawn over it.
constexpr double arrowEdge = 2.2;
constexpr double outlineDark = 3.2;
constexpr double outlineWhite = 1.5;
constexpr double miterLimit = 10;
// The pointer's near-black, as the renderer draws it.
const QColor dark = QColor::fromRgbF(0.06f, 0.06f, 0.06f);

QPainterPath arrow(QSizeF size) {
    const double s = size.height() / arrowUnits;
    const QPointF origin(tipX * size.width(), tipY * size.height());
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(origin);
    for (const auto& [a, b] : arrowPoints) path.lineTo(origin + QPointF(s * a, s * b));
    path.closeSubpath();
    return path;
}

void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setMiterLimit(miterLimit);
    painter.strokePath(path, pen);
}

} // namespace

CursorGlyph::CursorGlyph(const QString& style, QWidget* parent) : QWidget(parent), style_(style) {
    setAccessibleName(style);
}

void CursorGlyph::paint(QPainter& painter, const QString& style, QSizeF size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    if (style == QLatin1String("dot")) {
        QPainterPath disc;
        disc.addEllipse(QRectF(dotInset * w, dotInset * h, dotSize * w, dotSize * h));
        painter.fillPath(disc, dark);
        painter.strokePath(disc, QPen(Qt::white, dotRing));
    } else {
        const QPainterPath outline = arrow(size);
        if (style == QLatin1String("light")) {
            stroke(painter, outline, dark, arrowEdge);
            painter.fillPath(outline, Qt::white);
        } else if (style == QLatin1String("outline")) {
            stroke(painter, outline, dark, outlineDark);
            stroke(painter, outline, Qt::white, outlineWhite);
        } else {
            stroke(painter, outline, Qt::white, arrowEdge);
            painter.fillPath(outline, dark);
        }
    }
    painter.restore();
}

void CursorGlyph::paintEvent(QPaintEvent*) {
    // Centred in whatever the tile gives it, at the glyph box's size.
    QPainter painter(this);
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    paint(painter, style_, QSizeF(side, side));
}

} // namespace vi::ui
