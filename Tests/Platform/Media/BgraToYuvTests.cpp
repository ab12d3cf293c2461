#include "Platform/Media/BgraToYuv.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vi::media {
namespace {

// The wide loops must give exactly the narrow loops' bytes (whose accuracy the colour conversion
// tests check against the formulas), at widths that end a wide step exactly, short of one, and
// in the narrow loop's and the scalar tail's leftovers, with padded rows.
TEST(BgraToYuv, TheWideLoopsGiveTheNarrowLoopsBytes)
{
    std::mt19937 random(9);
    for (const int width : {2, 8, 14, 16, 18, 24, 30, 32, 46, 64, 98, 322})
        for (const ColorMatrix matrix : {ColorMatrix::bt709, ColorMatrix::bt601})
            for (const ColorRange range : {ColorRange::limited, ColorRange::full}) {
                constexpr int kHeight = 6, kPadding = 12;
                const int bgraStride = 4 * width + kPadding, lumaStride = width + kPadding,
                          chromaStride = width / 2 + kPadding;
                std::vector<uint8_t> bgra(size_t(bgraStride * kHeight));
                for (uint8_t& byte : bgra)
                    byte = static_cast<uint8_t>(random());
                const ImageView source = ImageView::bgra(bgra.data(), width, kHeight, bgraStride);
                auto convert = [&](bool widest) {
                    std::vector<uint8_t> planes(size_t(lumaStride * kHeight + 2 * chromaStride * kHeight / 2), 0x5A);
                    const ImageView yuv{PixelFormat::yuv420p,
                                        width,
                                        kHeight,
                                        {planes.data(), planes.data() + lumaStride * kHeight,
                                         planes.data() + lumaStride * kHeight + chromaStride * kHeight / 2},
                                        {lumaStride, chromaStride, chromaStride}};
                    detail::bgraToYuv420(source, yuv, matrix, range, widest);
                    return planes;
                };
                ASSERT_EQ(convert(true), convert(false)) << "width " << width;
            }
}

// A composed frame is converted in parts (the areas repainted, the overlays laid on it): each
// 2 x 2 block must come out the same whichever part it lies in and wherever in that part, in
// the vector loops' steps or in their leftovers, or a frame's samples would depend on how it was
// cut up.
TEST(BgraToYuv, ABlockConvertsTheSameInAnyPartOfThePicture)
{
    std::mt19937 random(21);
    constexpr int kWidth = 64, kHeight = 4;
    std::vector<uint8_t> bgra(size_t(4 * kWidth * kHeight));
    for (uint8_t& byte : bgra)
        byte = static_cast<uint8_t>(random());
    const auto convert = [&](int left, int width, bool widest) {
        std::vector<uint8_t> planes(size_t(width * kHeight + width * kHeight / 2));
        uint8_t* chroma = planes.data() + width * kHeight;
        const ImageView yuv{PixelFormat::yuv420p,
                            width,
                            kHeight,
                            {planes.data(), chroma, chroma + width * kHeight / 4},
                            {width, width / 2, width / 2}};
        detail::bgraToYuv420(ImageView::bgra(bgra.data() + 4 * left, width, kHeight, 4 * kWidth), yuv,
                             ColorMatrix::bt709, ColorRange::limited, widest);
        return planes;
    };
    for (const bool widest : {true, false}) {
        const std::vector<uint8_t> whole = convert(0, kWidth, widest);
        const auto sample = [&](const std::vector<uint8_t>& planes, int width, int plane, int x, int y) {
            const size_t luma = size_t(width * kHeight), chroma = luma / 4;
            return plane == 0 ? planes[size_t(y * width + x)]
                              : planes[luma + (plane == 2 ? chroma : 0) + size_t(y * width / 2 + x)];
        };
        for (const int left : {0, 2, 6, 14})
            for (const int width : {2, 6, 10, 18, 34, 48}) {
                if (left + width > kWidth)
                    continue;
                const std::vector<uint8_t> part = convert(left, width, widest);
                for (int plane = 0; plane < 3; ++plane) {
                    const int shift = plane == 0 ? 0 : 1;
                    for (int y = 0; y < kHeight >> shift; ++y)
                        for (int x = 0; x < width >> shift; ++x)
                            ASSERT_EQ(sample(part, width, plane, x, y),
                                      sample(whole, kWidth, plane, x + (left >> shift), y))
                                << "plane " << plane << " at " << x << ", " << y << " of the part from " << left
                                << ", " << width << " wide" << (widest ? "" : ", narrow loops");
                }
            }
    }
}

} // namespace
} // namespace vi::media
