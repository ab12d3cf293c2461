/*
 * Builds, once per compositor, the 4:2:0 backdrop picture and the window's edge coverage for its
 * luma and chroma planes. The constructor cuts the canvas to even size and converts the
 * compositor's BGRA backdrop into a pooled yuv420p buffer. It then reads the window mask's alpha
 * inside the window's pixel rectangle as luma coverage, and averages that over 2 x 2 blocks for
 * chroma. Each coverage also records, per row, where its fully covered samples run.
 */
#include "RecordCore/Composing/PlanarBackdrop.h"

#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/PixelBufferPool.h"
#include "RecordCore/Composing/Compositor.h"

#include <algorithm>

namespace vi {

namespace {

constexpr std::uint8_t fullCover = 255;

void findFullSpans(PlaneCoverage& plane)
{
    // A negative height leaves no spans. Each span runs from the first 255 sample to one past the
    // last, so it may enclose lower samples. For example, a row 0,255,128,255,0 at x 10..14 gives
    // {11,14}. A row with no 255 gives begin == end == right().
    plane.full.resize(std::size_t(std::max(0, plane.extent.height)));
    for (int y = plane.extent.y; y < plane.extent.bottom(); ++y) {
        const std::uint8_t* row = plane.row(y);
        int begin = plane.extent.x;
        while (begin < plane.extent.right() && row[begin] != fullCover)
            ++begin;
        int end = plane.extent.right();
        while (end > begin && row[end - 1] != fullCover)
            --end;
        plane.full[std::size_t(y - plane.extent.y)] = {begin, end};
    }
}

// The mask's coverage where the window's picture is drawn (its area); outside it the
// backdrop shows.
PlaneCoverage lumaCoverage(const Compositor& compositor, const raster::IntRect& canvas)
{
    const raster::Image& mask = compositor.windowComposite().mask();
    PlaneCoverage plane;
    if (mask.isNull())
        return plane;
    const raster::IntRect area =
        CompositorGeometry::toRaster(compositor.window(), compositor.height()).enclosingPixels().intersected(canvas);
    plane.extent = mask.extent().intersected(area);
    plane.cover.assign(std::size_t(std::max(0, plane.extent.width * plane.extent.height)), 0);
    for (int y = plane.extent.y; y < plane.extent.bottom(); ++y) {
        // The pointer is shifted by the mask's origin so that it can be indexed by canvas column
        // x.
        const raster::Pixel* in = mask.pixels(y - mask.origin().y) - mask.origin().x;
        std::uint8_t* out = const_cast<std::uint8_t*>(plane.row(y));
        for (int x = plane.extent.x; x < plane.extent.right(); ++x)
            out[x] = in[x].a;
    }
    findFullSpans(plane);
    return plane;
}

PlaneCoverage chromaCoverage(const PlaneCoverage& luma)
{
    PlaneCoverage plane;
    const raster::IntRect& e = luma.extent;
    if (e.isEmpty())
        return plane;
    const int left = e.x / 2, top = e.y / 2;
    // A chroma sample x takes luma columns 2x and 2x+1. For example, luma x 3..8 gives chroma
    // 1..4, and the luma samples outside the extent read as 0 in `at`.
    plane.extent = {left, top, (e.right() + 1) / 2 - left, (e.bottom() + 1) / 2 - top};
    plane.cover.assign(std::size_t(plane.extent.width * plane.extent.height), 0);
    const auto at = [&](int x, int y) -> int {
        return x >= e.x && x < e.right() && y >= e.y && y < e.bottom() ? luma.row(y)[x] : 0;
    };
    for (int y = plane.extent.y; y < plane.extent.bottom(); ++y) {
        std::uint8_t* out = const_cast<std::uint8_t*>(plane.row(y));
        for (int x = plane.extent.x; x < plane.extent.right(); ++x) {
            const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
            // The sum is rounded to the mean: 255,255,255,0 gives (765+2)/4 = 191.
            out[x] = std::uint8_t((sum + 2) / 4);
        }
    }
    findFullSpans(plane);
    return plane;
}

} // namespace

PlanarBackdrop::PlanarBackdrop(const Compositor& compositor, media::ColorMatrix matrix, media::ColorRange range)
{
    // The canvas is rounded down to even, so 1921 becomes 1920, and an odd last column or row of
    // the backdrop is not converted.
    const int width = compositor.width() & ~1;
    const int height = compositor.height() & ~1;
    picture_ = media::PixelBufferPool(media::PixelFormat::yuv420p, width, height, matrix, range).acquire();
    const raster::Image& backdrop = compositor.backdrop();
    media::ColorConverter converter(false);
    converter.convert(media::ImageView::bgra(backdrop.row(0), width, height, static_cast<int>(backdrop.stride())),
                      picture_);
    luma_ = lumaCoverage(compositor, {0, 0, width, height});
    chroma_ = chromaCoverage(luma_);
}

} // namespace vi
