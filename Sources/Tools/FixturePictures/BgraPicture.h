#pragma once

#include <cstddef>
#include <cstdint>

namespace vi::fixture {

// A packed 32-bit picture drawn in place, B G R A in memory: a pooled buffer of the media layer
// and a QImage alike, so the drawing needs neither.
struct BgraPicture {
    std::uint8_t* pixels = nullptr; // first byte of the top row
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerRow = 0;
};

struct Bgr {
    std::uint8_t b, g, r;
};

// Fills, opaque, the part of the rectangle that lies inside the picture.
void fillRect(const BgraPicture& picture, int left, int top, int width, int height, Bgr colour);

} // namespace vi::fixture
