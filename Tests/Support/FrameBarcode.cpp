/*
 * Draws and reads a 16-bit index as a grid of square blocks in a picture's top-left corner.
 * blockSize fixes a block's side from the picture's height and blockOrigin places bit n in rows of
 * eight after a half-block margin; draw, blockPlace and both reads all go through these two, so
 * they agree on the layout. Reading averages the middle of each block and compares it with a
 * threshold.
 */
#include "Support/FrameBarcode.h"

#include <algorithm>
#include <cstring>

namespace vi::test::FrameBarcode {

namespace {

constexpr int kBlocksPerRow = 8;
// Blocks are a twelfth of the picture's height: 15 pixels at 180 lines, 90 at 1080.
constexpr int kBlocksPerHeight = 12;
// Pictures under 48 lines still get 4-pixel blocks, whose middle half is 2 by 2 pixels.
constexpr int kSmallestBlock = 4;
constexpr uint8_t kBright = 255, kDark = 0;
// Black and white land far either side of this in BGRA and in limited-range luma alike.
constexpr int kThreshold = 128;

struct Block {
    int x, y;
};

Block blockOrigin(int bit, int size)
{
    // Size 15 gives margin 7, so bit 9 (row 1, column 1) starts at x = 7 + 15 = 22, y = 7 + 15 =
    // 22.
    const int margin = size / 2;
    return {margin + (bit % kBlocksPerRow) * size, margin + (bit / kBlocksPerRow) * size};
}

// The brightness of a block, averaged over its middle half to stay clear of ringing at its edges.
int blockBrightness(const media::ImageView& picture, Block origin, int size)
{
    // Size 15 gives inset 3: the 9 by 9 pixels from origin + 3 to origin + 11 are averaged.
    const int inset = size / 4;
    long total = 0;
    long count = 0;
    for (int y = origin.y + inset; y < origin.y + size - inset; ++y) {
        const uint8_t* row = picture.data[0] + static_cast<ptrdiff_t>(y) * picture.stride[0];
        for (int x = origin.x + inset; x < origin.x + size - inset; ++x) {
            // Any format other than BGRA is read from plane 0 as one byte per pixel.
            if (picture.format == media::PixelFormat::bgra)
                total += (row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3;
            else
                total += row[x];
            ++count;
        }
    }
    // Guards a block too small to have a middle.
    return count > 0 ? static_cast<int>(total / count) : 0;
}

} // namespace

int blockSize(int pictureHeight) { return std::max(kSmallestBlock, pictureHeight / kBlocksPerHeight); }

BlockPlace blockPlace(int bit, int pictureHeight)
{
    const int size = blockSize(pictureHeight);
    const Block origin = blockOrigin(bit, size);
    return {origin.x, origin.y, size};
}

void draw(const media::PixelBuffer& bgra, int index)
{
    const int size = blockSize(bgra.height());
    for (int bit = 0; bit < kBits; ++bit) {
        const Block origin = blockOrigin(bit, size);
        // Only bits 0 to 15 are drawn, so higher bits of `index` are dropped.
        const uint8_t value = ((index >> bit) & 1) ? kBright : kDark;
        // Each block is clipped to the picture so a small one is never written past its edges;
        // alpha is forced opaque.
        for (int y = origin.y; y < std::min(origin.y + size, bgra.height()); ++y) {
            uint8_t* row = bgra.data(0) + static_cast<ptrdiff_t>(y) * bgra.stride(0);
            for (int x = origin.x; x < std::min(origin.x + size, bgra.width()); ++x) {
                row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = value;
                row[4 * x + 3] = 255;
            }
        }
    }
}

std::optional<int> read(const media::ImageView& picture)
{
    const int size = blockSize(picture.height);
    const Block last = blockOrigin(kBits - 1, size);
    // Bit 15 lies furthest right and down, so if it fits every block fits: at height 180 (size 15)
    // its origin is (112, 22), needing a picture at least 127 wide and 37 high.
    if (!picture.data[0] || last.x + size > picture.width || last.y + size > picture.height)
        return std::nullopt;
    int index = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        // A block at or above the threshold sets its bit.
        if (blockBrightness(picture, blockOrigin(bit, size), size) >= kThreshold)
            index |= 1 << bit;
    }
    return index;
}

std::optional<int> read(const media::ImageView& picture, Area area)
{
    // Each edge is clamped into the picture, and right and bottom never fall below left and top,
    // so an area wholly outside becomes empty and read() then reports it too small.
    const int left = std::clamp(area.x, 0, picture.width);
    const int top = std::clamp(area.y, 0, picture.height);
    const int right = std::clamp(area.x + area.width, left, picture.width);
    const int bottom = std::clamp(area.y + area.height, top, picture.height);
    // The offset below assumes four bytes per pixel, hence BGRA only.
    if (picture.format != media::PixelFormat::bgra || !picture.data[0]) return std::nullopt;
    media::ImageView part = picture;
    part.width = right - left;
    part.height = bottom - top;
    // The part keeps the full picture's stride, so its rows are found by stepping that stride from
    // its own top-left pixel.
    part.data[0] = picture.data[0] + static_cast<ptrdiff_t>(top) * picture.stride[0] + 4 * left;
    return read(part);
}

} // namespace vi::test::FrameBarcode
