#pragma once

#include "Platform/Media/PixelBuffer.h"
#include "Platform/Raster/Geometry.h"

#include <cstdint>
#include <vector>

namespace vi {

class Compositor;

// How much of each sample of one plane the window covers, at the window's place: the rounded
// shape's coverage (0-255) over its extent, and per row the span it covers fully.
struct PlaneCoverage {
    struct Span {
        int begin = 0; // plane column of the first fully covered sample
        int end = 0;   // one past the last; begin == end when the row has none
    };
    raster::IntRect extent; // plane samples
    std::vector<std::uint8_t> cover;
    std::vector<Span> full; // one per row of the extent

    const std::uint8_t* row(int y) const { return cover.data() + std::ptrdiff_t(y - extent.y) * extent.width - extent.x; }
};

// What the export's 4:2:0 canvas takes from a compositor once and keeps, since none of it moves
// from frame to frame: the backdrop (with the window's shadow, rim and header baked in)
// converted to the output's matrix and range, and the window's rounded edge as coverage of
// luma and of chroma samples (the mean of each 2 x 2 block). Made per compositor, whose window
// rectangle is fixed.
class PlanarBackdrop {
public:
    PlanarBackdrop(const Compositor& compositor, media::ColorMatrix matrix, media::ColorRange range);

    const media::PixelBuffer& picture() const { return picture_; }
    const PlaneCoverage& luma() const { return luma_; }
    const PlaneCoverage& chroma() const { return chroma_; }

private:
    media::PixelBuffer picture_;
    PlaneCoverage luma_;
    PlaneCoverage chroma_;
};

} // namespace vi
