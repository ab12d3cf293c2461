/*
 * Tests lumaGrid on 4:2:0 YUV pictures. Each grid point is turned into colour with
 * media::yuvToRgb, using the point's own luma and the chroma of its 2 x 2 block. That colour is
 * then weighted like a BGRA pixel, so YUV and BGRA sources give the same brightness. YuvPicture
 * holds one small picture in both the three-plane yuv420p and the two-plane nv12 layouts, and both
 * must give the same grid.
 */
#include "RecordCore/Analysis/ActivityAnalyzer.h"

#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vi {
namespace {

// A 4 x 2 picture in 4:2:0: two 2 x 2 chroma blocks, left and right, in both planar layouts.
struct YuvPicture {
    std::array<std::uint8_t, 4 * 2> luma{};
    // One chroma sample per 2 x 2 block; the picture has two blocks side by side.
    std::array<std::uint8_t, 2> blue{};
    std::array<std::uint8_t, 2> red{};
    // The nv12 chroma plane interleaves Cb and Cr per block, so it must mirror blue and red.
    std::array<std::uint8_t, 4> interleaved{};

    media::ImageView planar(media::ColorMatrix matrix, media::ColorRange range) const
    {
        media::ImageView view;
        view.format = media::PixelFormat::yuv420p;
        view.width = 4;
        view.height = 2;
        view.data = {luma.data(), blue.data(), red.data()};
        // Chroma rows are two samples wide, half the luma width.
        view.stride = {4, 2, 2};
        view.matrix = matrix;
        view.range = range;
        return view;
    }

    media::ImageView nv12(media::ColorMatrix matrix, media::ColorRange range) const
    {
        media::ImageView view = planar(matrix, range);
        view.format = media::PixelFormat::nv12;
        // nv12 uses only two planes; the third pointer is null and its stride 0.
        view.data = {luma.data(), interleaved.data(), nullptr};
        view.stride = {4, 4, 0};
        return view;
    }
};

std::uint8_t expectedLuma(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, media::ColorMatrix matrix,
                          media::ColorRange range)
{
    const media::Rgb rgb = media::yuvToRgb(y, cb, cr, matrix, range);
    // The same 19/183/54 weighting and shift as for BGRA pixels, applied to the converted colour.
    return static_cast<std::uint8_t>((19 * rgb.b + 183 * rgb.g + 54 * rgb.r) >> 8);
}

TEST(ActivityPictureGrid, WeighsYuvPointsAsTheirBgraColourWithTheChromaOfTheirBlock)
{
    YuvPicture picture;
    picture.luma = {40, 60, 120, 140, 50, 70, 130, 150};
    picture.blue = {90, 200};
    picture.red = {220, 60};
    // Block 0 is (90, 220) and block 1 is (200, 60), the same values as blue and red.
    picture.interleaved = {90, 220, 200, 60};
    for (const auto matrix : {media::ColorMatrix::bt709, media::ColorMatrix::bt601}) {
        for (const auto range : {media::ColorRange::limited, media::ColorRange::full}) {
            std::array<std::uint8_t, 8> expected{};
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const auto i = static_cast<std::size_t>(y * 4 + x);
                    // Columns 0-1 use block 0 and columns 2-3 use block 1; both rows share them,
                    // since the picture is only two rows high.
                    const auto block = static_cast<std::size_t>(x / 2);
                    expected[i] = expectedLuma(picture.luma[i], picture.blue[block], picture.red[block], matrix, range);
                }
            }
            std::array<std::uint8_t, 8> planarGrid{};
            std::array<std::uint8_t, 8> nv12Grid{};
            // A 4 x 2 grid on a 4 x 2 picture samples each pixel exactly once.
            ActivityAnalyzer::lumaGrid(picture.planar(matrix, range), 4, 2, planarGrid);
            ActivityAnalyzer::lumaGrid(picture.nv12(matrix, range), 4, 2, nv12Grid);
            EXPECT_EQ(planarGrid, expected);
            EXPECT_EQ(nv12Grid, expected);
        }
    }
}

TEST(ActivityPictureGrid, VideoRangeGreysSpanTheWholeBrightnessScale)
{
    // Limited-range black and white (Y 16 and 235) are 0 and 255 once turned into colour: the
    // change thresholds see the same differences as in the BGRA pictures they were made from.
    YuvPicture picture;
    picture.luma = {16, 16, 235, 235, 16, 16, 235, 235};
    // Chroma 128 is neutral, so the colour is grey and its brightness follows Y alone.
    picture.blue = {128, 128};
    picture.red = {128, 128};
    std::array<std::uint8_t, 8> grid{};
    ActivityAnalyzer::lumaGrid(picture.planar(media::ColorMatrix::bt709, media::ColorRange::limited), 4, 2, grid);
    EXPECT_EQ(grid, (std::array<std::uint8_t, 8>{0, 0, 255, 255, 0, 0, 255, 255}));
}

TEST(ActivityPictureGrid, PictureWithoutPixelsLeavesTheGridAsItWas)
{
    YuvPicture picture;
    media::ImageView missingChroma = picture.planar(media::ColorMatrix::bt709, media::ColorRange::limited);
    // A missing chroma plane, a zero height or a null BGRA view must each leave the 0x5A filler
    // untouched.
    missingChroma.data[2] = nullptr;
    media::ImageView zeroHigh = picture.nv12(media::ColorMatrix::bt709, media::ColorRange::limited);
    zeroHigh.height = 0;
    const media::ImageView emptyBgra = media::ImageView::bgra(nullptr, 0, 0, 0);
    for (const media::ImageView& view : {missingChroma, zeroHigh, emptyBgra}) {
        std::array<std::uint8_t, 8> grid;
        grid.fill(0x5A);
        ActivityAnalyzer::lumaGrid(view, 4, 2, grid);
        EXPECT_EQ(grid, (std::array<std::uint8_t, 8>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}));
    }
}

} // namespace
} // namespace vi
