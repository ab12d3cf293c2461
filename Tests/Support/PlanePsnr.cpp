/*
 * Compares one plane of two equal-sized pictures sample by sample, adds up the squared
 * differences, and turns their mean into decibels against a peak of 255.
 */
#include "Support/PlanePsnr.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace vi::test {

double planePsnr(const media::PixelBuffer& a, const media::PixelBuffer& b, int plane)
{
    if (a.width() != b.width() || a.height() != b.height())
        throw std::invalid_argument("planePsnr: the pictures differ in size");
    const int shift = plane == 0 ? 0 : 1;
    // Chroma sizes round up: a width of 5 gives (5 + 1) >> 1 = 3 samples.
    const int width = (a.width() + shift) >> shift, height = (a.height() + shift) >> shift;
    std::uint64_t squares = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* rowA = a.data(plane) + std::ptrdiff_t(y) * a.stride(plane);
        const std::uint8_t* rowB = b.data(plane) + std::ptrdiff_t(y) * b.stride(plane);
        for (int x = 0; x < width; ++x) {
            const int d = int(rowA[x]) - int(rowB[x]);
            squares += std::uint64_t(d * d);
        }
    }
    // No difference at all would make the ratio infinite.
    if (squares == 0)
        return kIdenticalPsnr;
    const double mean = double(squares) / (double(width) * double(height));
    // For example, a mean of 1 gives 10 × log10(65025) ≈ 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 / mean);
}

} // namespace vi::test
