/*
 * Holds the portable forms of the two fixed-point passes, the single-pixel steps the vector loops
 * use for leftovers, and the run-time choice of loop set. It also lays out the spread weights that
 * the vector horizontal loops read. Each product is rounded on its own, and each sum is cut to 16
 * bits before its offset is added with saturation, following the vector loops' arithmetic.
 * spreadColumnWeightCount sizes the buffer that spreadColumnWeights fills, and spreadSumOffsets
 * points into it past the weights; all three use the same part count.
 */
#include "Platform/Raster/ResampleKernels.h"

#include <algorithm>

namespace vi::raster::detail {

namespace {

// A product divides by 2^15 with rounding, so a weight of kWeightOne halves the sample: the
// vertical pass scales samples by 256 to land at 1/128 of a level, and the horizontal pass ends at
// 1/64.
constexpr int kProductRound = 1 << 14;
constexpr int kProductShift = 15;
constexpr int kSumShift = 6;
constexpr int kWeightOne = 1 << 14;

int weightSum(const std::int16_t* weights, int taps) {
    int sum = 0;
    for (int t = 0; t < taps; ++t) {
        sum += weights[t];
    }
    return sum;
}

// A rounding high multiply, as the vector loops' multiply does it.
std::int32_t roundedProduct(std::int32_t sample, std::int16_t weight) {
    return (sample * weight + kProductRound) >> kProductShift;
}

void horizontalPortable(const std::int16_t* mid, const int* start, int base, const std::int16_t* weights, int taps,
                        int count, Pixel* out) {
    for (int j = 0; j < count; ++j) {
        out[j] = horizontalPixel(mid + std::ptrdiff_t(start[j] - base) * 4, weights + std::ptrdiff_t(j) * taps, taps);
    }
}

void horizontalRowsPortable(const std::int16_t* const* mids, const int* start, int base, const std::int16_t* weights,
                            const std::int16_t*, const std::int16_t*, int taps, int count, Pixel* const* outs) {
    for (int r = 0; r < kRowsPerPass; ++r) {
        // The repeats of a short group come last and share one output pointer, so comparing with
        // the previous slot computes each output row once.
        if (r == 0 || outs[r] != outs[r - 1]) {
            horizontalPortable(mids[r], start, base, weights, taps, count, outs[r]);
        }
    }
}

} // namespace

void verticalPortable(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int count,
                      std::int16_t* out) {
    for (int i = 0; i < count; ++i) {
        // The start is zero when the weights add up to one. Example: one tap of weight 16384 on
        // sample 200 gives (72 × 256 × 16384 + 16384) >> 15 = 9216, which is 72 levels at 128
        // units each; (v - 128) × 256 stays within 16 bits.
        std::int32_t acc = weightSum(weights, taps) - kWeightOne;
        for (int t = 0; t < taps; ++t) {
            acc += roundedProduct((rows[t][i] - kSampleCentre) * kVerticalSampleScale, weights[t]);
        }
        out[i] = std::int16_t(acc); // the vector loops add in 16 bits; the sum itself always fits
    }
}

Pixel horizontalPixel(const std::int16_t* samples, const std::int16_t* weights, int taps) {
    std::int32_t acc[4] = {0, 0, 0, 0};
    for (int t = 0; t < taps; ++t) {
        for (int c = 0; c < 4; ++c) {
            acc[c] += roundedProduct(samples[t * 4 + c], weights[t]);
        }
    }
    // The vector loops add in 16 bits (the sums fit) and move them back to mid-grey with a
    // saturating add, which the clamp to 0...255 then absorbs.
    const int offset = sumOffset(weights, taps);
    auto channel = [&](int c) {
        // The int16 cast copies the vector loops' 16-bit sums and the clamp their saturating add.
        // Continuing the example, 9216 weighed by 16384 gives 4608, sumOffset is 8224, and (4608 +
        // 8224) >> 6 = 200.
        const int level = std::clamp(std::int32_t(std::int16_t(acc[c])) + offset, -32768, 32767) >> kSumShift;
        return std::uint8_t(std::clamp(level, 0, 255));
    };
    const std::uint8_t a = channel(3);
    // Colour channels are capped at alpha, so filter overshoot never leaves a colour above its
    // pixel's alpha.
    return {std::min(channel(0), a), std::min(channel(1), a), std::min(channel(2), a), a};
}

std::uint8_t planeSample(const std::int16_t* samples, const std::int16_t* weights, int taps, std::int16_t offset) {
    std::int32_t acc = 0;
    for (int t = 0; t < taps; ++t) {
        acc += roundedProduct(samples[t], weights[t]);
    }
    const int level = std::clamp(std::int32_t(std::int16_t(acc)) + offset, -32768, 32767) >> kSumShift;
    return std::uint8_t(std::clamp(level, 0, 255));
}

void horizontalPlanePortable(const std::int16_t* mid, const int* start, int base, const std::int16_t* weights, int taps,
                             const std::int16_t*, int, const std::int16_t* sumOffsets, int count, std::uint8_t* out) {
    for (int j = 0; j < count; ++j) {
        // Plane intermediates hold one value per column, so the position is not multiplied by
        // four; padded weights are not read here.
        out[j] = planeSample(mid + (start[j] - base), weights + std::ptrdiff_t(j) * taps, taps, sumOffsets[j]);
    }
}

std::int16_t sumOffset(const std::int16_t* weights, int taps) {
    // kSampleCentre << kSumShift units for weights adding up to one.
    const int centre = (weightSum(weights, taps) * (kSampleCentre << kSumShift)) / kWeightOne;
    return std::int16_t(std::clamp(centre + (1 << (kSumShift - 1)), -32768, 32767));
}

ResampleKernels portableKernels() {
    return {&verticalPortable, &horizontalRowsPortable, false, &horizontalPlanePortable};
}

ResampleKernels kernelsUpTo(ResampleLoops level) {
    static const bool avx2 = avx2Available();
    static const bool ssse3 = ssse3Available();
    // fastest takes AVX2 when present and otherwise falls to SSSE3; the ssse3 level never takes
    // AVX2.
    if (level == ResampleLoops::fastest && avx2) {
        return avx2Kernels();
    }
    if (level != ResampleLoops::portable && ssse3) {
        return ssse3Kernels();
    }
    return portableKernels();
}

namespace {

// Sizes are in int16 values. With 6 taps and 10 outputs, the quad layout needs 10 × 2 × 16 = 320.
int spreadWeightPartCount(int taps, int count) {
    if (spreadsInPairsOfOutputs(taps)) {
        return ((count + 1) / 2) * ((taps + 1) / 2) * 16;
    }
    return count * ((taps + 3) / 4) * 16;
}

} // namespace

// The offsets come next, with four copies per output for a count rounded up to four: 10 outputs
// add 3 × 16 = 48, for 368 in all.
int spreadColumnWeightCount(int taps, int count) { return spreadWeightPartCount(taps, count) + (count + 3) / 4 * 16; }

const std::int16_t* spreadSumOffsets(const std::int16_t* lanes, int taps, int count) {
    return lanes + spreadWeightPartCount(taps, count);
}

void spreadColumnWeights(const std::int16_t* weights, int taps, int count, std::int16_t* lanes) {
    std::int16_t* offsets = lanes + spreadWeightPartCount(taps, count);
    // Outputs past the last one, up to the next multiple of four, repeat the last output's offset;
    // with count 0 the loop does not run.
    for (int j = 0; j < (count + 3) / 4 * 4; ++j) {
        std::fill_n(offsets + j * 4, 4, sumOffset(weights + std::ptrdiff_t(std::min(j, count - 1)) * taps, taps));
    }
    if (spreadsInPairsOfOutputs(taps)) {
        // For one or two taps, pairs is 1, so q is only 0. A one-tap filter gets zeros in its
        // second slot, and an odd count repeats the last output in the final pair.
        const int pairs = (taps + 1) / 2;
        for (int p = 0; p < (count + 1) / 2; ++p) {
            for (int q = 0; q < pairs; ++q) {
                std::int16_t* slot = lanes + (std::ptrdiff_t(p) * pairs + q) * 16;
                for (int half = 0; half < 2; ++half) {
                    const int j = std::min(2 * p + half, count - 1);
                    const std::int16_t* w = weights + std::ptrdiff_t(j) * taps;
                    std::fill_n(slot + half * 8, 4, w[2 * q]);
                    std::fill_n(slot + half * 8 + 4, 4, 2 * q + 1 < taps ? w[2 * q + 1] : std::int16_t(0));
                }
            }
        }
        return;
    }
    // Taps past the end get zero weight, so a whole group of four samples adds nothing from beyond
    // the filter.
    const int groups = (taps + 3) / 4;
    for (int j = 0; j < count; ++j) {
        const std::int16_t* w = weights + std::ptrdiff_t(j) * taps;
        std::int16_t* slot = lanes + std::ptrdiff_t(j) * groups * 16;
        for (int t = 0; t < groups * 4; ++t) {
            std::fill_n(slot + t * 4, 4, t < taps ? w[t] : std::int16_t(0));
        }
    }
}

} // namespace vi::raster::detail
