/*
 * Fills part of a packed B G R A picture with one opaque colour, clipped to the picture's bounds.
 */
#include "BgraPicture.h"

#include <algorithm>

namespace vi::fixture {

void fillRect(const BgraPicture& picture, int left, int top, int width, int height, Bgr colour) {
    const int right = std::min(picture.width, left + width);
    const int bottom = std::min(picture.height, top + height);
    for (int y = std::max(0, top); y < bottom; ++y) {
        // Rows step by bytesPerRow rather than width × 4, so padded rows are honoured.
        std::uint8_t* row = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.bytesPerRow;
        for (int x = std::max(0, left); x < right; ++x) {
            row[4 * x] = colour.b;
            row[4 * x + 1] = colour.g;
            row[4 * x + 2] = colour.r;
            row[4 * x + 3] = 255;
        }
    }
}

} // namespace vi::fixture
