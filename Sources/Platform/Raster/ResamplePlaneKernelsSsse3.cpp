// SSSE3 horizontal pass of one 8-bit plane: eight outputs a step, each output's window of
// samples weighed in one multiply and the eight sums gathered by pairwise adds.
#include "Platform/Raster/ResampleKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#define VI_SSSE3 __attribute__((target("ssse3")))
#define VI_ALWAYS_INLINE inline __attribute__((always_inline))

namespace vi::raster::detail {

namespace {

VI_SSSE3 VI_ALWAYS_INLINE __m128i load128(const std::int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One output's weighed samples as eight 16-bit partial sums (its window of 8 or 16 taps).
template <int Padded>
VI_SSSE3 VI_ALWAYS_INLINE __m128i weighed(const std::int16_t* samples, const std::int16_t* weights) {
    const __m128i first = _mm_mulhrs_epi16(load128(samples), load128(weights));
    if constexpr (Padded == 8) {
        return first;
    } else {
        return _mm_add_epi16(first, _mm_mulhrs_epi16(load128(samples + 8), load128(weights + 8)));
    }
}

template <int Padded>
VI_SSSE3 void horizontalPlaneFixed(const std::int16_t* mid, const int* start, int base, const std::int16_t* weights,
                                   int taps, const std::int16_t* padded, const std::int16_t* sumOffsets, int count,
                                   std::uint8_t* out) {
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        __m128i v[8];
        for (int k = 0; k < 8; ++k) {
            v[k] = weighed<Padded>(mid + (start[j + k] - base), padded + std::ptrdiff_t(j + k) * Padded);
        }
        // Three rounds of pairwise adds leave output j + k's sum in lane k (16-bit wrapping
        // adds, as every loop sums).
        const __m128i pairs0 = _mm_hadd_epi16(v[0], v[1]);
        const __m128i pairs1 = _mm_hadd_epi16(v[2], v[3]);
        const __m128i pairs2 = _mm_hadd_epi16(v[4], v[5]);
        const __m128i pairs3 = _mm_hadd_epi16(v[6], v[7]);
        const __m128i sums = _mm_hadd_epi16(_mm_hadd_epi16(pairs0, pairs1), _mm_hadd_epi16(pairs2, pairs3));
        const __m128i levels = _mm_srai_epi16(_mm_adds_epi16(sums, load128(sumOffsets + j)), 6);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(levels, levels));
    }
    horizontalPlanePortable(mid, start + j, base, weights + std::ptrdiff_t(j) * taps, taps, padded, 0, sumOffsets + j,
                            count - j, out + j);
}

} // namespace

VI_SSSE3 void horizontalPlaneSsse3(const std::int16_t* mid, const int* start, int base, const std::int16_t* weights,
                                   int taps, const std::int16_t* padded, int paddedTaps, const std::int16_t* sumOffsets,
                                   int count, std::uint8_t* out) {
    switch (paddedTaps) {
    case 8:
        return horizontalPlaneFixed<8>(mid, start, base, weights, taps, padded, sumOffsets, count, out);
    case 16:
        return horizontalPlaneFixed<16>(mid, start, base, weights, taps, padded, sumOffsets, count, out);
    default:
        return horizontalPlanePortable(mid, start, base, weights, taps, padded, 0, sumOffsets, count, out);
    }
}

} // namespace vi::raster::detail

#endif
