#include "RecordCore/Composing/PlanarCanvasStage.h"

#include "Platform/Raster/PixelMath.h"

#include <algorithm>
#include <cstring>

namespace vi {

namespace {

using raster::IntRect;
using raster::detail::mulDiv255;

// A chroma sample covers a 2 x 2 block of luma samples.
constexpr int chromaShift = 1;

// The chroma samples whose blocks touch `area` (luma samples).
IntRect chromaOf(const IntRect& area)
{
    const int left = area.x >> chromaShift, top = area.y >> chromaShift;
    return {left, top, ((area.right() + 1) >> chromaShift) - left, ((area.bottom() + 1) >> chromaShift) - top};
}

// The luma samples of the blocks that touch `area`.
IntRect blocksOf(const IntRect& area)
{
    const int left = area.x & ~1, top = area.y & ~1;
    return {left, top, ((area.right() + 1) & ~1) - left, ((area.bottom() + 1) & ~1) - top};
}

// The legal samples of a plane: limited range keeps luma in 16-235 and chroma in 16-240.
constexpr std::uint8_t limitedFloor = 16, limitedLumaCeiling = 235, limitedChromaCeiling = 240;

raster::PlaneTarget planeTarget(std::uint8_t* data, std::ptrdiff_t stride, const IntRect& extent, bool chroma,
                                media::ColorRange range)
{
    if (range == media::ColorRange::full)
        return {data, stride, extent};
    return {data, stride, extent, limitedFloor, chroma ? limitedChromaCeiling : limitedLumaCeiling};
}

raster::RectF halved(const raster::RectF& r) { return {r.x / 2, r.y / 2, r.width / 2, r.height / 2}; }

std::uint8_t* planeAt(const media::PixelBuffer& picture, int plane, int x, int y)
{
    return picture.data(plane) + std::ptrdiff_t(y) * picture.stride(plane) + x;
}

// One plane inside `within` (its samples): the backdrop, with the window's samples (already in
// the plane) kept where the window covers fully and blended along its rounded edge.
void layBackdrop(const media::PixelBuffer& canvas, const media::PixelBuffer& backdrop, int plane,
                 const PlaneCoverage& coverage, const IntRect& within)
{
    const IntRect& e = coverage.extent;
    for (int y = within.y; y < within.bottom(); ++y) {
        std::uint8_t* out = planeAt(canvas, plane, 0, y);
        const std::uint8_t* back = planeAt(backdrop, plane, 0, y);
        const auto fill = [&](int from, int to) {
            from = std::max(from, within.x);
            to = std::min(to, within.right());
            if (to > from)
                std::memcpy(out + from, back + from, std::size_t(to - from));
        };
        if (y < e.y || y >= e.bottom()) {
            fill(within.x, within.right());
            continue;
        }
        const std::uint8_t* cover = coverage.row(y);
        const auto blend = [&](int from, int to) {
            for (int x = std::max(from, within.x); x < std::min(to, within.right()); ++x) {
                const std::uint32_t m = cover[x];
                out[x] = std::uint8_t(mulDiv255(out[x], m) + mulDiv255(back[x], 255u - m));
            }
        };
        const PlaneCoverage::Span span = coverage.full[std::size_t(y - e.y)];
        fill(within.x, e.x);
        blend(e.x, span.begin);
        blend(span.end, e.right());
        fill(e.right(), within.right());
    }
}

} // namespace

PlanarScratch::PlanarScratch(raster::WorkerPool& pool)
    : whole{raster::Resampler(pool), raster::Resampler(pool), raster::Resampler(pool)},
      part{raster::Resampler(pool), raster::Resampler(pool), raster::Resampler(pool)}
{
}

PlanarCanvasStage::PlanarCanvasStage(const media::ImageView& source, const media::PixelBuffer& canvas,
                                     const PlanarBackdrop& backdrop, PlanarScratch& scratch)
    : source_(source), canvas_(canvas), backdrop_(backdrop), scratch_(scratch)
{
}

IntRect PlanarCanvasStage::clipped(const IntRect& area) const
{
    return area.intersected({0, 0, canvas_.width(), canvas_.height()});
}

void PlanarCanvasStage::scaleWindow(const IntRect& luma, const raster::RectF& from, const raster::RectF& to,
                                    bool across,
                                    const std::function<raster::PlaneTarget(int plane, const IntRect& samples)>& into)
{
    auto& resamplers = across ? scratch_.whole : scratch_.part;
    const int chromaWidth = (source_.width + 1) >> chromaShift;
    const int chromaHeight = (source_.height + 1) >> chromaShift;
    for (int plane = 0; plane < PlanarScratch::planes; ++plane) {
        const bool chroma = plane > 0;
        const raster::PlaneView in{source_.data[std::size_t(plane)], source_.stride[std::size_t(plane)],
                                   chroma ? chromaWidth : source_.width, chroma ? chromaHeight : source_.height, {}};
        resamplers[std::size_t(plane)].renderPlane(in, chroma ? halved(from) : from, chroma ? halved(to) : to,
                                                   into(plane, chroma ? chromaOf(luma) : luma));
    }
}

void PlanarCanvasStage::drawWindow(const IntRect& part, const raster::RectF& from, const raster::RectF& to, bool across)
{
    // Whole blocks: the luma samples beside an odd edge of the window that share a chroma
    // sample with it are drawn as well (the backdrop covers them next). An overlay laid over
    // the edge then converts blocks whose every sample this frame drew, never one left from
    // whatever the canvas showed before.
    const IntRect luma = clipped(blocksOf(part));
    if (luma.isEmpty())
        return;
    const media::ColorRange range = canvas_.range();
    const auto onCanvas = [&](int plane, const IntRect& samples) {
        return planeTarget(planeAt(canvas_, plane, samples.x, samples.y), canvas_.stride(plane), samples, plane > 0,
                           range);
    };
    if (!kept_) {
        scaleWindow(luma, from, to, across, onCanvas);
        return;
    }
    // Copied from the kept picture where it is known there, or else drawn into it first. A
    // chroma sample shared by two parts comes out the same from either, since each sample's
    // weights follow from its own place alone.
    KeptWindowPicture& kept = *kept_;
    const IntRect area = clipped(blocksOf(kept.area));
    if (kept.planes[0].extent != area) {
        for (int plane = 0; plane < PlanarScratch::planes; ++plane) {
            KeptWindowPicture::Plane& p = kept.planes[std::size_t(plane)];
            p.extent = plane == 0 ? area : chromaOf(area);
            p.samples.assign(std::size_t(std::max(0, p.extent.width * p.extent.height)), 0);
        }
        kept.known.clear();
    }
    const auto inKept = [&](int plane, const IntRect& samples) {
        KeptWindowPicture::Plane& p = kept.planes[std::size_t(plane)];
        std::uint8_t* at = p.samples.data() + std::ptrdiff_t(samples.y - p.extent.y) * p.extent.width +
                           (samples.x - p.extent.x);
        return planeTarget(at, p.extent.width, samples, plane > 0, range);
    };
    if (!kept.holds(luma)) {
        scaleWindow(luma, from, to, across, inKept);
        kept.remember(luma);
    }
    for (int plane = 0; plane < PlanarScratch::planes; ++plane) {
        const IntRect samples = plane > 0 ? chromaOf(luma) : luma;
        const raster::PlaneTarget keptPart = inKept(plane, samples);
        const raster::PlaneTarget onCanvasPart = onCanvas(plane, samples);
        for (int y = 0; y < samples.height; ++y)
            std::memcpy(onCanvasPart.data + std::ptrdiff_t(y) * onCanvasPart.stride,
                        keptPart.data + std::ptrdiff_t(y) * keptPart.stride, std::size_t(samples.width));
    }
}

void PlanarCanvasStage::composeBackdrop(const IntRect& within, const IntRect&)
{
    // The window's samples outside its area count as uncovered in the coverage itself.
    const IntRect luma = clipped(within);
    if (luma.isEmpty())
        return;
    const media::PixelBuffer& back = backdrop_.picture();
    layBackdrop(canvas_, back, 0, backdrop_.luma(), luma);
    for (int plane = 1; plane < PlanarScratch::planes; ++plane)
        layBackdrop(canvas_, back, plane, backdrop_.chroma(), chromaOf(luma));
}

media::ImageView PlanarCanvasStage::canvasPart(const IntRect& area) const
{
    media::ImageView part = canvas_.view();
    part.width = area.width;
    part.height = area.height;
    for (int plane = 0; plane < PlanarScratch::planes; ++plane) {
        const bool chroma = plane > 0;
        part.data[std::size_t(plane)] =
            planeAt(canvas_, plane, chroma ? area.x >> chromaShift : area.x, chroma ? area.y >> chromaShift : area.y);
    }
    return part;
}

raster::Bitmap PlanarCanvasStage::overlayLayer(const IntRect& area)
{
    raster::Bitmap layer(area);
    const IntRect inside = clipped(area);
    if (inside.isEmpty())
        return layer;
    // An odd canvas's last row or column has no 4:2:0 samples: the layer keeps it transparent.
    const int dx = inside.x - area.x, dy = inside.y - area.y;
    const auto bgra = media::ImageView::bgra(layer.row(dy) + 4 * dx, inside.width, inside.height,
                                             static_cast<int>(layer.stride()));
    scratch_.converter.convert(canvasPart(inside), bgra, canvas_.matrix(), canvas_.range());
    // What the canvas showed there, so that only the blocks the overlays change go back.
    std::vector<std::uint8_t>& shown = scratch_.underOverlays;
    const std::size_t rowBytes = std::size_t(inside.width) * 4;
    shown.resize(rowBytes * std::size_t(inside.height));
    for (int y = 0; y < inside.height; ++y)
        std::memcpy(shown.data() + rowBytes * std::size_t(y), layer.row(dy + y) + 4 * dx, rowBytes);
    return layer;
}

void PlanarCanvasStage::overlaysLaid(const IntRect& area, raster::Bitmap& layer)
{
    const IntRect inside = clipped(area);
    if (inside.isEmpty())
        return;
    // A block the overlays left as it was keeps its samples: taking it through BGRA and back
    // could move them by a step, and then a frame would depend on which areas were laid out
    // together. A block they changed is converted from its own four pixels alone.
    const int dx = inside.x - layer.origin().x, dy = inside.y - layer.origin().y;
    const std::uint8_t* shown = scratch_.underOverlays.data();
    const std::size_t rowBytes = std::size_t(inside.width) * 4;
    for (int y = 0; y < inside.height; y += 2) {
        const int rows = std::min(2, inside.height - y);
        const std::uint8_t* laid = layer.row(dy + y) + 4 * dx;
        const std::uint8_t* was = shown + rowBytes * std::size_t(y);
        // Whether the overlays left the block at column `x` as the canvas showed it.
        const auto untouched = [&](int x) {
            const std::size_t bytes = std::size_t(std::min(2, inside.width - x)) * 4;
            for (int row = 0; row < rows; ++row) {
                const std::uint8_t* now = laid + row * layer.stride() + 4 * x;
                if (std::memcmp(now, was + rowBytes * std::size_t(row) + 4 * x, bytes) != 0)
                    return false;
            }
            return true;
        };
        for (int x = 0; x < inside.width;) {
            while (x < inside.width && untouched(x))
                x += 2;
            const int begin = x;
            while (x < inside.width && !untouched(x))
                x += 2;
            if (x == begin)
                continue;
            const int width = std::min(x, inside.width) - begin;
            const auto changed =
                media::ImageView::bgra(laid + 4 * begin, width, rows, static_cast<int>(layer.stride()));
            scratch_.converter.convert(changed, canvasPart({inside.x + begin, inside.y + y, width, rows}),
                                       canvas_.matrix(), canvas_.range());
        }
    }
}

} // namespace vi
