#include "RecordCore/Composing/BgraCanvasStage.h"

#include <algorithm>
#include <memory>

namespace vi {

namespace {

constexpr std::size_t resamplerUses = 3;
// Areas of the window's kept picture known at once at most; the least recently used goes
// first. A camera bubble's area in bands takes a dozen or so.
constexpr std::size_t knownWindowAreas = 64;

} // namespace

raster::Resampler& threadResampler(raster::WorkerPool& pool, ResamplerUse use)
{
    thread_local std::unique_ptr<raster::Resampler> resamplers[resamplerUses];
    thread_local raster::WorkerPool* owners[resamplerUses] = {};
    const auto k = static_cast<std::size_t>(use);
    if (!resamplers[k] || owners[k] != &pool) {
        resamplers[k] = std::make_unique<raster::Resampler>(pool);
        owners[k] = &pool;
    }
    return *resamplers[k];
}

void BgraCanvasStage::drawWindow(const raster::IntRect& part, const raster::RectF& from, const raster::RectF& to,
                                 bool across)
{
    const ResamplerUse use = across ? ResamplerUse::whole : ResamplerUse::part;
    raster::Bitmap layer = canvas_.region(part);
    if (!kept_) {
        threadResampler(pool_, use).render(source_, from, to, layer);
        return;
    }
    // Copied from the kept picture where it is known there, or else drawn into it first.
    std::vector<raster::IntRect>& known = kept_->known;
    const auto holding = std::find_if(known.begin(), known.end(),
                                      [&](const raster::IntRect& rect) { return rect.intersected(part) == part; });
    if (holding != known.end()) {
        std::rotate(holding, holding + 1, known.end()); // most recently used last
    } else {
        raster::Bitmap drawn = kept_->picture.region(part);
        threadResampler(pool_, use).render(source_, from, to, drawn);
        if (known.size() >= knownWindowAreas)
            known.erase(known.begin());
        known.push_back(part);
    }
    const raster::IntPoint origin = kept_->picture.origin();
    for (int y = 0; y < part.height; ++y)
        std::copy_n(kept_->picture.pixels(part.y - origin.y + y) + (part.x - origin.x), part.width, layer.pixels(y));
}

} // namespace vi
