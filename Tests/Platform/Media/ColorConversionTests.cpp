/*
 * Checks the colour converter against reference colour formulas computed in double precision. It
 * covers three conversions: BGRA to 4:2:0 YUV for both matrices and both ranges, YUV to BGRA, and
 * YUV to YUV across matrices and ranges. Each buffer comes from a PixelBufferPool that fixes its
 * format, size, matrix and range. The converter reads the source's view and writes into the
 * destination buffer, whose own matrix and range the results are checked against.
 */
#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/PixelBufferPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vi::media {
namespace {

// Luma weights of red and blue; green's weight is whatever remains, 1 - kr - kb.
struct Reference {
    double kr, kb;
};

// Y'CbCr of one R'G'B' colour by the textbook formulas, in double precision.
std::array<double, 3> referenceYuv(double r, double g, double b, ColorMatrix matrix, ColorRange range)
{
    // Any matrix other than bt709 gets the bt601 weights.
    const Reference k = matrix == ColorMatrix::bt709 ? Reference{0.2126, 0.0722} : Reference{0.299, 0.114};
    // Worked example: white (255, 255, 255) gives y = 1 and cb = cr = 0, so (235, 128, 128)
    // limited or (255, 128, 128) full. Pure blue under bt601 gives y = 0.114 and cb = 0.886 /
    // 1.772 = 0.5, so limited Cb is 128 + 112 = 240.
    const double y = (k.kr * r + (1 - k.kr - k.kb) * g + k.kb * b) / 255;
    const double cb = (b / 255 - y) / (2 * (1 - k.kb));
    const double cr = (r / 255 - y) / (2 * (1 - k.kr));
    if (range == ColorRange::limited)
        return {16 + 219 * y, 128 + 224 * cb, 128 + 224 * cr};
    return {255 * y, 128 + 255 * cb, 128 + 255 * cr};
}

// The parameter is the picture's width and height in pixels.
class BgraToYuv : public testing::TestWithParam<std::pair<int, int>> {};

// 38 pixels wide: the vector loops' whole steps and their scalar tails both run; 640 x 362 is
// split into bands over threads, the last one shorter than the rest.
INSTANTIATE_TEST_SUITE_P(Sizes, BgraToYuv, testing::Values(std::pair{38, 6}, std::pair{640, 362}),
                         [](const auto& size) { return std::to_string(size.param.first) + "x" + std::to_string(size.param.second); });

TEST_P(BgraToYuv, MatchesTheFormulasForEveryMatrixAndRange)
{
    const auto [kWidth, kHeight] = GetParam();
    PixelBufferPool bgraPool(PixelFormat::bgra, kWidth, kHeight);
    const PixelBuffer bgra = bgraPool.acquire();
    // A fixed seed gives the same pixels on every run, so a failing position can be reproduced.
    std::mt19937 random(3);
    // Only width * 4 bytes of each row are written; any stride padding beyond them is left alone.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 4; ++x)
            bgra.data(0)[y * bgra.stride(0) + x] = static_cast<uint8_t>(random());

    ColorConverter converter;
    for (const ColorMatrix matrix : {ColorMatrix::bt709, ColorMatrix::bt601})
        for (const ColorRange range : {ColorRange::limited, ColorRange::full}) {
            // Matrix and range belong to the destination buffer, so each combination gets its own
            // pool.
            PixelBufferPool yuvPool(PixelFormat::yuv420p, kWidth, kHeight, matrix, range);
            const PixelBuffer yuv = yuvPool.acquire();
            converter.convert(bgra.view(), yuv);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const uint8_t* p = bgra.data(0) + y * bgra.stride(0) + 4 * x;
                    // BGRA byte order: byte 2 is red and byte 0 is blue.
                    const auto want = referenceYuv(p[2], p[1], p[0], matrix, range);
                    // Luma is checked for every pixel, within one code of the reference.
                    ASSERT_NEAR(yuv.data(0)[y * yuv.stride(0) + x], want[0], 1.0) << x << "," << y;
                }
            // There is one Cb and one Cr sample per 2x2 block. Both test widths and heights are
            // even, so x + 1 and y + 1 stay inside the picture.
            for (int y = 0; y < kHeight; y += 2)
                for (int x = 0; x < kWidth; x += 2) {
                    double r = 0, g = 0, b = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const uint8_t* p = bgra.data(0) + (y + dy) * bgra.stride(0) + 4 * (x + dx);
                            r += p[2] / 4.0, g += p[1] / 4.0, b += p[0] / 4.0;
                        }
                    // The four R'G'B' values are averaged first; the formulas are linear, so this
                    // equals averaging the four pixels' Cb and Cr.
                    const auto want = referenceYuv(r, g, b, matrix, range);
                    // The vector path averages with rounding before weighing: within 1.5 codes.
                    ASSERT_NEAR(yuv.data(1)[y / 2 * yuv.stride(1) + x / 2], want[1], 1.5) << x << "," << y;
                    ASSERT_NEAR(yuv.data(2)[y / 2 * yuv.stride(2) + x / 2], want[2], 1.5) << x << "," << y;
                }
        }
}

TEST(ColorConversion, YuvToBgraUsesTheStatedMatrix)
{
    constexpr int kWidth = 640, kHeight = 362; // large enough to be converted in bands
    for (const ColorMatrix matrix : {ColorMatrix::bt709, ColorMatrix::bt601}) {
        PixelBufferPool yuvPool(PixelFormat::yuv420p, kWidth, kHeight, matrix, ColorRange::limited);
        const PixelBuffer yuv = yuvPool.acquire();
        // A flat saturated orange: Y 120, Cb 70, Cr 190.
        std::fill_n(yuv.data(0), yuv.stride(0) * kHeight, uint8_t{120});
        // The chroma planes have half as many rows: 181 for 362.
        std::fill_n(yuv.data(1), yuv.stride(1) * kHeight / 2, uint8_t{70});
        std::fill_n(yuv.data(2), yuv.stride(2) * kHeight / 2, uint8_t{190});
        PixelBufferPool bgraPool(PixelFormat::bgra, kWidth, kHeight);
        const PixelBuffer bgra = bgraPool.acquire();
        // The converter takes the matrix from the source buffer's own labels; nothing else tells
        // it which matrix to use.
        ColorConverter().convert(yuv.view(), bgra);
        // The library's own decoder, called with the same matrix, gives the expected colour, and
        // the converter must match it within 2 codes.
        const Rgb want = yuvToRgb(120, 70, 190, matrix, ColorRange::limited);
        // Samples the first row, the last row and rows in between, all at column 5.
        for (const int row : {0, 91, 92, 200, 361}) {
            const uint8_t* p = bgra.data(0) + row * bgra.stride(0) + 4 * 5;
            EXPECT_NEAR(p[2], want.r, 2) << row;
            EXPECT_NEAR(p[1], want.g, 2) << row;
            EXPECT_NEAR(p[0], want.b, 2) << row;
            // Every output pixel is fully opaque.
            EXPECT_EQ(p[3], 255) << row;
        }
    }
}

// A 4:2:0 picture brought to another matrix or range keeps its colours: the samples are
// recomputed, not copied under the new labels.
TEST(ColorConversion, YuvToYuvKeepsTheColourAcrossMatricesAndRanges)
{
    constexpr int kWidth = 640, kHeight = 362; // large enough to be converted in bands
    struct Side {
        ColorMatrix matrix;
        ColorRange range;
    };
    // Each case changes the matrix, the range, or both.
    const std::pair<Side, Side> cases[] = {
        {{ColorMatrix::bt601, ColorRange::full}, {ColorMatrix::bt709, ColorRange::limited}},
        {{ColorMatrix::bt601, ColorRange::limited}, {ColorMatrix::bt709, ColorRange::limited}},
        {{ColorMatrix::bt709, ColorRange::full}, {ColorMatrix::bt709, ColorRange::limited}},
        {{ColorMatrix::bt709, ColorRange::limited}, {ColorMatrix::bt601, ColorRange::full}},
    };
    for (const auto& [from, to] : cases) {
        // Enum values are printed as integers to tell failing cases apart.
        SCOPED_TRACE(std::to_string(int(from.matrix)) + std::to_string(int(from.range)) + " to " +
                     std::to_string(int(to.matrix)) + std::to_string(int(to.range)));
        PixelBufferPool sourcePool(PixelFormat::yuv420p, kWidth, kHeight, from.matrix, from.range);
        const PixelBuffer source = sourcePool.acquire();
        // A flat saturated orange: Y 120, Cb 70, Cr 190.
        std::fill_n(source.data(0), source.stride(0) * kHeight, uint8_t{120});
        std::fill_n(source.data(1), source.stride(1) * kHeight / 2, uint8_t{70});
        std::fill_n(source.data(2), source.stride(2) * kHeight / 2, uint8_t{190});
        PixelBufferPool destinationPool(PixelFormat::yuv420p, kWidth, kHeight, to.matrix, to.range);
        const PixelBuffer destination = destinationPool.acquire();
        ColorConverter().convert(source.view(), destination);
        // Decoding the source samples under the source's own labels gives the colour that must
        // survive the conversion.
        const Rgb want = yuvToRgb(120, 70, 190, from.matrix, from.range);
        for (const int row : {0, 91, 92, 200, 361}) {
            // Luma column 6 and chroma column 3 at row / 2 fall in the same 2x2 block.
            const Rgb got = yuvToRgb(destination.data(0)[row * destination.stride(0) + 6],
                                     destination.data(1)[row / 2 * destination.stride(1) + 3],
                                     destination.data(2)[row / 2 * destination.stride(2) + 3], to.matrix, to.range);
            // A tolerance of 3 allows for rounding in both the conversion and the decode.
            EXPECT_NEAR(got.r, want.r, 3) << row;
            EXPECT_NEAR(got.g, want.g, 3) << row;
            EXPECT_NEAR(got.b, want.b, 3) << row;
        }
    }
}

} // namespace
} // namespace vi::media
