// AVX2 horizontal pass of one 8-bit plane: sixteen outputs a step, outputs j ... j + 7 in the
// low 128-bit half of each vector and j + 8 ... j + 15 in the high one, so that the pairwise
// adds (which work within halves) finish both groups at once.
#include "Platform/Raster/ResampleKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#define VI_AVX2 __attribute__((target("avx2")))
#define VI_ALWAYS_INLINE inline __attribute__((always_inline))

namespace vi::raster::detail {

namespace {

VI_AVX2 VI_ALWAYS_INLINE __m128i load128(const std::int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

VI_AVX2 VI_ALWAYS_INLINE __m256i halves(const std::int16_t* low, const std::int16_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load128(low)), load128(high), 1);
}

// Outputs a and b (= a + 8) weighed: eight 16-bit partial sums of each, a's in the low half.
template <int Padded>
VI_AVX2 VI_ALWAYS_INLINE __m256i weighedPair(const std::int16_t* mid, const int* start, int base,
                                             const std::int16_t* padded, int a) {
    const int b = a + 8;
    const std::int16_t* sa = mid + (start[a] - base);
    const std::int16_t* sb = mid + (start[b] - base);
    const std::int16_t* wa = padded + std::ptrdiff_t(a) * Padded;
    const std::int16_t* wb = padded + std::ptrdiff_t(b) * Padded;
    const __m256i first = _mm256_mulhrs_epi16(halves(sa, sb), halves(wa, wb));
    if constexpr (Padded == 8) {
        return first;
    } else {
        return _mm256_add_epi16(first, _mm256_mulhrs_epi16(halves(sa + 8, sb + 8), halves(wa + 8, wb + 8)));
    }
}

template <int Padded>
VI_AVX2 void horizontalPlaneFixed(const std::int16_t* mid, const int* start, int base, const std::int16_t* weights,
                                  int taps, const std::int16_t* padded, const std::int16_t* sumOffsets, int count,
                                  std::uint8_t* out) {
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        __m256i v[8];
        for (int k = 0; k < 8; ++k) {
            v[k] = weighedPair<Padded>(mid, start, base, padded, j + k);
        }
        const __m256i pairs0 = _mm256_hadd_epi16(v[0], v[1]);
        const __m256i pairs1 = _mm256_hadd_epi16(v[2], v[3]);
        const __m256i pairs2 = _mm256_hadd_epi16(v[4], v[5]);
        const __m256i pairs3 = _mm256_hadd_epi16(v[6], v[7]);
        const __m256i sums =
            _mm256_hadd_epi16(_mm256_hadd_epi16(pairs0, pairs1), _mm256_hadd_epi16(pairs2, pairs3));
        const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sumOffsets + j));
        const __m256i levels = _mm256_srai_epi16(_mm256_adds_epi16(sums, offsets), 6);
        // Packing works per half: the low eight bytes of each half hold its eight outputs.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(levels, levels), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(bytes));
    }
    horizontalPlanePortable(mid, start + j, base, weights + std::ptrdiff_t(j) * taps, taps, padded, 0, sumOffsets + j,
                            count - j, out + j);
}

// Two taps (an enlarged view's linear filter): each output's pair of samples is one 32-bit
// gather and its pair of weights lies next to it in `weights`, so eight outputs take one
// gather, one load and one multiply, rather than a padded window of eight taps each.
VI_AVX2 void horizontalPlaneTwoTaps(const std::int16_t* mid, const int* start, int base, const std::int16_t* weights,
                                    const std::int16_t* sumOffsets, int count, std::uint8_t* out) {
    const __m256i bases = _mm256_set1_epi32(base);
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        __m256i products[2];
        for (int half = 0; half < 2; ++half) {
            const int k = j + 8 * half;
            const __m256i at = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + k)), bases);
            const __m256i pairs = _mm256_i32gather_epi32(reinterpret_cast<const int*>(mid), at, 2);
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + std::ptrdiff_t(2) * k));
            products[half] = _mm256_mulhrs_epi16(pairs, w);
        }
        // Pairwise adds work within halves: outputs j..j+3 and j+8..j+11 come out in the low
        // half, j+4..j+7 and j+12..j+15 in the high one; the permute puts them in order. The
        // 16-bit adds wrap as the portable loop's truncated sum does.
        const __m256i sums = _mm256_permute4x64_epi64(_mm256_hadd_epi16(products[0], products[1]), 0xD8);
        const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sumOffsets + j));
        const __m256i levels = _mm256_srai_epi16(_mm256_adds_epi16(sums, offsets), 6);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(levels, levels), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(bytes));
    }
    horizontalPlanePortable(mid, start + j, base, weights + std::ptrdiff_t(2) * j, 2, nullptr, 0, sumOffsets + j,
                            count - j, out + j);
}

} // namespace

VI_AVX2 void horizontalPlaneAvx2(const std::int16_t* mid, const int* start, int base, const std::int16_t* weights,
                                 int taps, const std::int16_t* padded, int paddedTaps, const std::int16_t* sumOffsets,
                                 int count, std::uint8_t* out) {
    if (taps == 2)
        return horizontalPlaneTwoTaps(mid, start, base, weights, sumOffsets, count, out);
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
