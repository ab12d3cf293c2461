#pragma once

#include "Platform/Raster/Geometry.h"

#include <vector>

namespace vi::raster {

// Areas of a picture kept as lists of rectangles: what changed, what must be redone.

// The smallest rectangle holding both; an empty one adds nothing.
IntRect united(const IntRect& a, const IntRect& b);

// Joins rectangles that overlap into their bounding box until none do, so that no pixel is
// redone twice.
void joinOverlapping(std::vector<IntRect>& areas);

// The parts of `area` that none of `covers` reaches, as rectangles that do not overlap each
// other.
std::vector<IntRect> uncovered(const IntRect& area, const std::vector<IntRect>& covers);

} // namespace vi::raster
