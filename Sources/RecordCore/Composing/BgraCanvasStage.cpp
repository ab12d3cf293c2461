/*
 * Draws the window's view into the canvas, straight from the source when no picture is kept;
 * otherwise it resamples into the kept picture only the parts no known area covers, then copies
 * rows out. Resamplers live per thread, one per pool and use.
 */
#include "RecordCore/Composing/BgraCanvasStage.h"

#include <algorithm>
#include <memory>

namespace vi {

namespace {

// One slot for each ResamplerUse value, which indexes the arrays below.
constexpr std::size_t resamplerUses = 3;

} // namespace

raster::Resampler& threadResampler(raster::WorkerPool& pool, ResamplerUse use)
{
    thread_local std::unique_ptr<raster::Resampler> resamplers[resamplerUses];
    thread_local raster::WorkerPool* owners[resamplerUses] = {};
    const auto k = static_cast<std::size_t>(use);
    // A slot made for another pool is replaced, so each resampler serves only the pool it was
    // built with.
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
    if (kept_->picture.extent() != kept_->area)
        kept_->picture = raster::Bitmap(kept_->area);
    if (!kept_->holds(part)) {
        raster::Bitmap drawn = kept_->picture.region(part);
        threadResampler(pool_, use).render(source_, from, to, drawn);
        kept_->remember(part);
    }
    const raster::IntPoint origin = kept_->picture.origin();
    // The kept picture is addressed from its own origin while part is in canvas coordinates: with
    // origin (100, 40) and part at (110, 50), row 0 reads picture row 10 from column 10.
    for (int y = 0; y < part.height; ++y)
        std::copy_n(kept_->picture.pixels(part.y - origin.y + y) + (part.x - origin.x), part.width, layer.pixels(y));
}

} // namespace vi
