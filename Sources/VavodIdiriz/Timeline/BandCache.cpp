/*
 * Paints one band into an offscreen image only when its key differs from the last one painted,
 * then copies the exposed part of that image. The image and the stored key together are the cache,
 * so forget makes the next paint redraw.
 */
#include "VavodIdiriz/Timeline/BandCache.h"

#include <QPainter>

#include <cmath>

namespace vi::ui::timeline {

void BandCache::paint(QPainter& painter, const BandKey& key, const QRect& exposed, const QColor& background,
                      const std::function<void(QPainter&)>& draw) {
    const QRect band(key.area.left(), top_, key.area.width(), bottom_ - top_);
    const QRect part = exposed.intersected(band);
    if (part.isEmpty()) return;
    // Redraws when no key is held yet (the first paint or after forget) or when any field of the
    // key differs.
    if (!key_ || !(*key_ == key)) {
        // The pixel size follows the ratio: an 800 × 60 band at ratio 2 gives a 1600 × 120 image,
        // and a new buffer is made only when that size changes.
        const QSize pixels(int(std::lround(band.width() * key.ratio)), int(std::lround(band.height() * key.ratio)));
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(key.ratio);
        picture_.fill(background);
        QPainter inner(&picture_);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.translate(-band.left(), -band.top());
        inner.setClipRect(band);
        draw(inner);
        key_ = key;
    }
    // The source rectangle is in image pixels, so each offset and size is scaled by the ratio.
    const QRectF source((part.left() - band.left()) * key.ratio, (part.top() - band.top()) * key.ratio,
                        part.width() * key.ratio, part.height() * key.ratio);
    painter.save();
    // Source mode replaces the pixels beneath rather than blending, since the picture already
    // holds the background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(part), picture_, source);
    painter.restore();
}

} // namespace vi::ui::timeline
