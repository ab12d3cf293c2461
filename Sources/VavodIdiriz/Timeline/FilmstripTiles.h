#pragma once

#include "Platform/Raster/Image.h"
#include "RecordCore/Documents/NRect.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace vi::ui::timeline {

// The filmstrip's thumbnails scaled to the clip lane's tile size, made once per filmstrip,
// tile width or pixel ratio and never while painting. With a crop, a tile shows the cropped
// part of its thumbnail.
class FilmstripTiles {
public:
    // Width of a tile of a source `width` × `height` (cropped by `crop`) in a row `height`
    // points tall; none when it is not finite or below one point, which draws no tiles.
    static std::optional<double> tileWidth(int sourceWidth, int sourceHeight, const std::optional<NRect>& crop,
                                           double rowHeight);

    // Brings the tiles up to date; cheap when nothing changed.
    void update(const std::vector<raster::Image>& filmstrip, std::optional<double> tileWidth,
                const std::optional<NRect>& crop, double pixelRatio);

    bool empty() const { return tiles_.empty(); }
    std::size_t count() const { return tiles_.size(); }
    double width() const { return width_; }
    double ratio() const { return ratio_; }
    const QImage& tile(std::size_t index) const { return tiles_[index]; }
    // Counts the times the tiles were made again, so a picture of them knows when it is stale.
    std::uint64_t revision() const { return revision_; }

private:
    std::vector<QImage> tiles_;
    double width_ = 0;
    // What the tiles were made from.
    const void* source_ = nullptr;
    std::size_t sourceCount_ = 0;
    std::optional<NRect> crop_;
    double ratio_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace vi::ui::timeline
