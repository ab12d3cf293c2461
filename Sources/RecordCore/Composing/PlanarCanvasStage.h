#pragma once

#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/PixelBuffer.h"
#include "Platform/Raster/Resample.h"
#include "Platform/Raster/WorkerPool.h"
#include "RecordCore/Composing/CanvasStage.h"
#include "RecordCore/Composing/PlanarBackdrop.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vi {

// What one thread keeps for composing into 4:2:0 planes from frame to frame: a resampler per
// plane and use (the whole window's bands, and parts repainted on their own), so that each
// keeps its weights while the view holds, and the converter for overlay areas.
struct PlanarScratch {
    explicit PlanarScratch(raster::WorkerPool& pool);
    static constexpr int planes = 3;
    std::array<raster::Resampler, planes> whole;
    std::array<raster::Resampler, planes> part;
    media::ColorConverter converter{false}; // several frames are composed at once already
    std::vector<std::uint8_t> underOverlays;  // BGRA of the canvas where overlays are being laid
};

// Composes the export's frame straight into the planes of a 4:2:0 picture: the window's pixels
// are scaled from the decoded source's planes (luma at full size, chroma at half), the
// backdrop is copied from its 4:2:0 picture around the window's rounded edge, and overlays are
// laid in BGRA on their own small areas, converted from and back into the planes where they lie.
class PlanarCanvasStage final : public CanvasStage {
public:
    // `source`: 4:2:0 planes in the canvas's matrix and range; `canvas`: 4:2:0 of the
    // backdrop's size.
    PlanarCanvasStage(const media::ImageView& source, const media::PixelBuffer& canvas, const PlanarBackdrop& backdrop,
                      PlanarScratch& scratch);

    raster::IntRect sourceExtent() const override { return {0, 0, source_.width, source_.height}; }
    void drawWindow(const raster::IntRect& part, const raster::RectF& from, const raster::RectF& to,
                    bool across) override;
    void composeBackdrop(const raster::IntRect& within, const raster::IntRect& drawn) override;
    raster::Bitmap overlayLayer(const raster::IntRect& area) override;
    void overlaysLaid(const raster::IntRect& area, raster::Bitmap& layer) override;
    bool keepsWindowPicture() const override { return true; }
    void useKeptWindow(KeptWindowPicture* kept) override { kept_ = kept; }

private:
    raster::IntRect clipped(const raster::IntRect& area) const;
    media::ImageView canvasPart(const raster::IntRect& area) const;
    // The window's view drawn inside `luma` into each plane where `into` says.
    void scaleWindow(const raster::IntRect& luma, const raster::RectF& from, const raster::RectF& to, bool across,
                     const std::function<raster::PlaneTarget(int plane, const raster::IntRect& samples)>& into);

    const media::ImageView& source_;
    const media::PixelBuffer& canvas_;
    const PlanarBackdrop& backdrop_;
    PlanarScratch& scratch_;
    KeptWindowPicture* kept_ = nullptr; // while an update's view holds
};

} // namespace vi
