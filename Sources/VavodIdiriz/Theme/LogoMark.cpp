/*
 * Lays out and paints the application's mark. geometry() derives the nine cells of a
 * three-by-three grid from the side alone. paint() draws them into any painter at any point and
 * size. The widget's paintEvent calls it, centred in its fixed square. Colours are read from the
 * theme at each paint, so the mark follows the current appearance.
 */
#include "VavodIdiriz/Theme/LogoMark.h"

#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double cellsPerSide = 3.6;
constexpr double gapPerSide = 0.08;
constexpr double dotGlowPerSide = 0.12;
constexpr double dotGlowOpacity = 0.8;
constexpr double squareCornerPerCell = 0.28;
constexpr double squareBaseOpacity = 0.25;
constexpr double squareOpacityRange = 0.6;

} // namespace

LogoMark::Geometry LogoMark::geometry(double size) {
    // For side 36: cell 10, gap 2.88, glow radius 4.32; the cells and gaps then use 35.76, leaving
    // a 0.12 margin.
    Geometry g{size / cellsPerSide, size * gapPerSide, size * dotGlowPerSide, {}};
    // Three cells and two gaps, centred in the square.
    const double used = 3 * g.cell + 2 * g.gap;
    const double margin = (size - used) / 2;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            g.cells[static_cast<std::size_t>(row * 3 + column)] =
                QRectF(margin + column * (g.cell + g.gap), margin + row * (g.cell + g.gap), g.cell, g.cell);
        }
    }
    return g;
}

LogoMark::LogoMark(double size, QWidget* parent) : QWidget(parent), size_(size) {
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Vavod Idiriz"));
}

void LogoMark::paint(QPainter& painter, QPointF topLeft, double size) {
    const Geometry g = geometry(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF cell = g.cells[static_cast<std::size_t>(row * 3 + column)];
            // The bottom-right cell is the red dot, a circle of half the cell's radius; its glow
            // is drawn first so it lies beneath.
            if (row == 2 && column == 2) {
                QColor glow = Theme::red.resolved();
                glow.setAlphaF(static_cast<float>(dotGlowOpacity));
                drawShadow(painter, cell, g.cell / 2, {glow, g.dotShadowRadius, {}});
                fillContinuous(painter, cell, g.cell / 2, Theme::red.resolved());
            } else {
                // Opacity grows with row plus column, from 0.25 at the top left to 0.7 next to the
                // dot; the corner's 0.85 step is taken by the dot.
                const double opacity = squareBaseOpacity + squareOpacityRange * (row + column) / 4.0;
                fillContinuous(painter, cell, squareCornerPerCell * g.cell, Theme::blue.withOpacity(opacity));
            }
        }
    }
    painter.restore();
}

void LogoMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Centred in case the widget's size differs from size_, whose side the constructor rounds up.
    paint(painter, QPointF((width() - size_) / 2, (height() - size_) / 2), size_);
}

} // namespace vi::ui
