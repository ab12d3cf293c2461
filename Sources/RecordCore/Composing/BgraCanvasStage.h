#pragma once

#include "Platform/Raster/Image.h"
#include "Platform/Raster/Resample.h"
#include "Platform/Raster/WorkerPool.h"
#include "RecordCore/Composing/CanvasStage.h"
#include "RecordCore/Composing/WindowComposite.h"

namespace vi {

// One resampler per thread, pool and use: it keeps its filter tables and scratch between
// frames. Parts of the window repainted on their own and the camera bubble use their own, so
// that the whole window's tables survive them.
enum class ResamplerUse { whole, part, bubble };
raster::Resampler& threadResampler(raster::WorkerPool& pool, ResamplerUse use = ResamplerUse::whole);

// Composes into a BGRA canvas (the preview's, a snapshot's): the window's view is scaled from
// the source in BGRA, and overlays are laid on the canvas itself.
class BgraCanvasStage final : public CanvasStage {
public:
    BgraCanvasStage(const raster::Image& source, raster::Bitmap& canvas, const WindowComposite& window,
                    const raster::Image& backdrop, raster::WorkerPool& pool)
        : source_(source), canvas_(canvas), window_(window), backdrop_(backdrop), pool_(pool)
    {
    }

    raster::IntRect sourceExtent() const override { return source_.extent(); }
    void drawWindow(const raster::IntRect& part, const raster::RectF& from, const raster::RectF& to,
                    bool across) override;
    void composeBackdrop(const raster::IntRect& within, const raster::IntRect& drawn) override
    {
        window_.compose(canvas_, backdrop_, drawn, pool_, within);
    }
    raster::Bitmap overlayLayer(const raster::IntRect& area) override { return canvas_.region(area); }
    void overlaysLaid(const raster::IntRect&, raster::Bitmap&) override {}
    bool keepsWindowPicture() const override { return true; }
    void useKeptWindow(KeptWindowPicture* kept) override { kept_ = kept; }

private:
    const raster::Image& source_;
    raster::Bitmap& canvas_;
    const WindowComposite& window_;
    const raster::Image& backdrop_;
    raster::WorkerPool& pool_;
    KeptWindowPicture* kept_ = nullptr; // while an update's view holds
};

} // namespace vi
