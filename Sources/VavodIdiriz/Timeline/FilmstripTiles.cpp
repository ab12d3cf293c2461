/*
 * Works out a tile width from the source's aspect (changed by any crop) and the row height. It
 * rebuilds the scaled tile images only when the filmstrip, width, crop or pixel ratio differ from
 * the last call, and raises a revision counter on each rebuild. Each thumbnail is cropped, then
 * scaled to one fixed pixel size.
 */
#include "VavodIdiriz/Timeline/FilmstripTiles.h"

#include "Platform/Raster/QtBridge.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <cmath>

namespace vi::ui::timeline {

std::optional<double> FilmstripTiles::tileWidth(int sourceWidth, int sourceHeight, const std::optional<NRect>& crop,
                                                double rowHeight) {
    double aspect = double(sourceWidth) / double(sourceHeight);
    // A crop with positive sides scales the aspect by its own w/h. For example, 1920 × 1080
    // cropped to 0.5 × 1.0 gives 0.889, so a 40-point row gets 35.6-point tiles.
    if (crop && crop->w > 0 && crop->h > 0) aspect = aspect * crop->w / crop->h;
    const double width = aspect * rowHeight;
    // A tile narrower than a point would take forever to lay across an hour.
    if (!std::isfinite(width) || width < 1) return std::nullopt;
    return width;
}

void FilmstripTiles::update(const std::vector<raster::Image>& filmstrip, std::optional<double> tileWidth,
                            const std::optional<NRect>& crop, double pixelRatio) {
    // The filmstrip is recognised by its first image's first-row address and its count, not by its
    // pixels.
    const void* source = filmstrip.empty() ? nullptr : filmstrip.front().row(0);
    const double width = tileWidth.value_or(0);
    if (source == source_ && filmstrip.size() == sourceCount_ && width == width_ && crop == crop_ &&
        pixelRatio == ratio_)
        return;
    source_ = source;
    sourceCount_ = filmstrip.size();
    width_ = width;
    crop_ = crop;
    ratio_ = pixelRatio;
    // The revision rises on every rebuild, even one that ends with no tiles.
    ++revision_;
    tiles_.clear();
    if (!tileWidth || filmstrip.empty()) return;
    // Both pixel sides are the point sizes times the ratio, rounded up, and the width is at least
    // one pixel.
    const QSize size(std::max(1, int(std::ceil(width * pixelRatio))), int(std::ceil(strip * pixelRatio)));
    tiles_.reserve(filmstrip.size());
    for (const raster::Image& thumbnail : filmstrip) {
        QImage view = raster::qimageView(thumbnail);
        if (view.isNull()) {
            // An unreadable thumbnail keeps an empty image in its slot, so tile indices still
            // match the filmstrip's.
            tiles_.emplace_back();
            continue;
        }
        QRect part = view.rect();
        if (crop && crop->w > 0 && crop->h > 0) {
            part = QRectF(crop->x * view.width(), crop->y * view.height(), crop->w * view.width(),
                          crop->h * view.height())
                       .toAlignedRect()
                       .intersected(view.rect());
        }
        // A crop that misses the image altogether falls back to the whole thumbnail.
        if (part.isEmpty()) part = view.rect();
        QImage tile = view.copy(part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        tile.setDevicePixelRatio(pixelRatio);
        tiles_.push_back(std::move(tile));
    }
}

} // namespace vi::ui::timeline
