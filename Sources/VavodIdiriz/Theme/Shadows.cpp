/*
 * Draws soft shadows of continuous rounded rectangles or of their borders. make() paints the shape
 * in the shadow colour at device resolution and blurs it with a Gaussian whose sigma is half the
 * shadow radius. It records how far the blur grew the image as an origin. drawBorderShadow caches
 * that result under every input except position and offset, and draws it at the shape plus offset.
 * The cache is emptied whole at 256 entries.
 */
#include "VavodIdiriz/Theme/Shadows.h"

#include "Platform/Raster/Blur.h"
#include "Platform/Raster/QtBridge.h"
#include "VavodIdiriz/Theme/Shapes.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace vi::ui {

namespace {

// A view's shadow "radius" spreads about twice as far as a Gaussian of the same sigma.
constexpr double sigmaPerRadius = 0.5;
// Enough distinct shadows for every control on screen; beyond it the cache starts afresh.
constexpr qsizetype cacheLimit = 256;

struct Blurred {
    QImage image;
    QPointF origin; // where the image's top left lies relative to the shape's top left, in points
};

// Markers fill in number order, so the seventh arg, the border width, goes to %7 despite its place
// in the string.
QString keyOf(const QSizeF& size, double cornerRadius, double borderWidth, const Shadow& shadow, double ratio) {
    return QStringLiteral("%1x%2 r%3 w%7 %4 b%5 @%6")
        .arg(size.width())
        .arg(size.height())
        .arg(cornerRadius)
        .arg(shadow.color.rgba(), 8, 16)
        .arg(shadow.radius)
        .arg(ratio)
        .arg(borderWidth);
}

Blurred make(const QSizeF& size, double cornerRadius, double borderWidth, const Shadow& shadow, double ratio) {
    const double sigma = shadow.radius * sigmaPerRadius * ratio;
    const int width = static_cast<int>(std::ceil(size.width() * ratio));
    const int height = static_cast<int>(std::ceil(size.height() * ratio));
    const raster::Image shape = raster::paintImage({0, 0, width, height}, [&](QPainter& painter) {
        painter.scale(ratio, ratio);
        if (borderWidth > 0) {
            strokeInside(painter, QRectF(QPointF(), size), cornerRadius, shadow.color, borderWidth);
        } else {
            fillContinuous(painter, QRectF(QPointF(), size), cornerRadius, shadow.color);
        }
    });
    const raster::Image blurred =
        sigma > 0 ? raster::gaussianBlur(shape, sigma, raster::Edges::transparent) : shape;
    QImage image = raster::qimageView(blurred).copy();
    image.setDevicePixelRatio(ratio);
    const int reach = sigma > 0 ? raster::blurReach(sigma) : 0;
    // The blurred image extends past the shape by the blur's reach on each side, so it is drawn
    // that far up and left, in points.
    return {image, QPointF(-reach / ratio, -reach / ratio)};
}

} // namespace

// Three sigmas plus a point of slack: a radius of 10 gives sigma 5 and a reach of 16.
double shadowReach(const Shadow& shadow) { return 3 * shadow.radius * sigmaPerRadius + 1; }

QMarginsF shadowMargins(const Shadow& shadow) {
    const double reach = shadowReach(shadow);
    // The offset shifts the shadow, taking from one side and adding to the other: reach 16 with
    // offset (0, 4) gives 16, 12, 16, 20.
    return {reach - shadow.offset.x(), reach - shadow.offset.y(), reach + shadow.offset.x(), reach + shadow.offset.y()};
}

void drawShadow(QPainter& painter, const QRectF& shape, double cornerRadius, const Shadow& shadow) {
    drawBorderShadow(painter, shape, cornerRadius, 0, shadow);
}

void drawBorderShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double borderWidth,
                      const Shadow& shadow) {
    if (shadow.color.alpha() == 0 || shape.isEmpty()) {
        return;
    }
    static QHash<QString, Blurred> cache;
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = keyOf(shape.size(), cornerRadius, borderWidth, shadow, ratio);
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() >= cacheLimit) {
            cache.clear();
        }
        found = cache.insert(key, make(shape.size(), cornerRadius, borderWidth, shadow, ratio));
    }
    painter.drawImage(shape.topLeft() + shadow.offset + found->origin, found->image);
}

} // namespace vi::ui
