/*
 * Paints a selectable tile whose picture comes from the caller's PaintContent callback, clipped to
 * a rounded frame. hoverChanged drives a Tween whose value scale() turns into a slight
 * enlargement, applied only when painting. setOn adds an accent ring and, through an Overhang
 * stacked below the tile, a blue glow that spills past the widget's bounds. A tile that is on is
 * always drawn unscaled.
 */
#include "VavodIdiriz/Inspector/Panels/Swatch.h"

#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double contentRadius = 10;
constexpr double ringRadius = 12;
constexpr double ringWidth = 2;
constexpr double glowOpacity = 0.35;
constexpr double glowRadius = 6;
// The tile grows by a few percent on hover; its glow and ring need that room beyond it.
constexpr double hoverRoom = 2;

// Resolves Theme::blue on each call instead of caching the colour.
Shadow glow() {
    QColor color = Theme::blue.resolved();
    color.setAlphaF(static_cast<float>(glowOpacity));
    return {color, glowRadius, {}};
}

} // namespace

Swatch::Swatch(const QString& help, PaintContent content, QWidget* parent)
    : PaintedControl(parent), content_(std::move(content)), hover_(new Tween(this, 0)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed at ceil(46 + 2 × 2.5) = 51.
    setFixedHeight(static_cast<int>(std::ceil(contentHeight + 2 * ringPadding)));
    setToolTip(help);
    setAccessibleName(help);
    setCursor(Qt::PointingHandCursor);
    // The overhang reaches as far as the glow's shadow margins plus hoverRoom on every side, so
    // the glow is not cut off at the widget's edge.
    QMarginsF reach = shadowMargins(glow());
    reach += QMarginsF(hoverRoom, hoverRoom, hoverRoom, hoverRoom);
    glow_ = new Overhang(this, reach, Overhang::Stacking::BelowOwner, [this](QPainter& painter) {
        // The overhang always exists but paints nothing unless the tile is on.
        if (on_) {
            drawShadow(painter, QRectF(rect()), ringRadius, glow());
        }
    });
}

void Swatch::setOn(bool on) {
    if (on != on_) {
        on_ = on;
        update();
    }
}

// The hover value, from 0 to 1, maps to a scale from 1 to 1.03, so at 0.5 the tile draws at 1.015.
// A tile that is on ignores hover.
double Swatch::scale() const { return on_ ? 1.0 : 1.0 + (hoverScale - 1.0) * hover_->value(); }

// Reports the fixed height set in the constructor.
QSize Swatch::sizeHint() const { return {64, height()}; }

QSize Swatch::minimumSizeHint() const { return {10, height()}; }

void Swatch::hoverChanged() {
    // Eases toward 1 while hovered and toward 0 when not, over hoverSeconds.
    hover_->easeOutTo(isHovered() ? 1 : 0, hoverSeconds);
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Tells the glow overhang the current on state each time the tile paints, so the glow and the
    // ring change together.
    glow_->repaintFor(on_ ? 1 : 0);
    const QRectF bounds = rect();
    const double s = scale();
    // Translating to the centre, scaling and translating back grows the tile evenly on all sides.
    // This step is skipped at exactly 1.
    if (s != 1.0) {
        // The growth is drawn, not laid out: the grid keeps its places.
        painter.translate(bounds.center());
        painter.scale(s, s);
        painter.translate(-bounds.center());
    }
    // The picture is inset by ringPadding (2.5), so the 2-wide ring stroked inside the full bounds
    // surrounds it without covering it.
    const QRectF picture = bounds.adjusted(ringPadding, ringPadding, -ringPadding, -ringPadding);
    // save and restore confine the clip to the content, so the outline and ring drawn afterwards
    // are not clipped to the picture.
    painter.save();
    painter.setClipPath(continuousRect(picture, contentRadius));
    // An empty callback leaves the frame blank.
    if (content_) {
        content_(painter, picture);
    }
    painter.restore();
    strokeInside(painter, picture, contentRadius, Theme::line.resolved(), 1);
    if (on_) {
        strokeInside(painter, bounds, ringRadius, Theme::accentLight.resolved(), ringWidth);
    }
    paintFocusRing(painter, bounds, ringRadius);
}

} // namespace vi::ui
