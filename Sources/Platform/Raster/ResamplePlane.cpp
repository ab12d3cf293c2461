// The resampler's pass over one 8-bit plane: the vertical loop is the pictures' own (it works
// on bytes whatever they mean), the horizontal one takes one sample per output.
#include "Platform/Raster/Resample.h"

#include "Platform/Raster/ResampleKernels.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vi::raster {

namespace {

// Holds a row's samples within [lowest, highest]: sixteen at a time where the processor has
// the vectors (every x86-64 does), since the row has just been written and is still in cache.
void clampRow(std::uint8_t* row, int count, std::uint8_t lowest, std::uint8_t highest)
{
    // Shared by the vector loop and the scalar tail, which finishes whatever the vector loop left.
    int x = 0;
#if defined(__SSE2__)
    // The casts only reinterpret the bytes; min_epu8 and max_epu8 compare them unsigned.
    const __m128i floor = _mm_set1_epi8(static_cast<char>(lowest));
    const __m128i ceiling = _mm_set1_epi8(static_cast<char>(highest));
    for (; x + 16 <= count; x += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(at, _mm_min_epu8(_mm_max_epu8(_mm_loadu_si128(at), floor), ceiling));
    }
#endif
    for (; x < count; ++x)
        row[x] = std::clamp(row[x], lowest, highest);
}

// Output rows per chunk handed to a worker, as for pictures.
constexpr int kPlaneRowGrain = 8;

// The job lives on renderPlane's stack and holds pointers into the resampler, so parallelFor must
// return only after every row chunk has run.
struct PlaneRowJob {
    const PlaneView* source;
    const PlaneTarget* target;
    const AxisWeights* columns;
    const AxisWeights* rows;
    const std::int16_t* padded;
    int paddedTaps;
    const std::int16_t* sumOffsets;
    detail::ResampleKernels kernels;

    void run(int begin, int end) const {
        // Thread-local buffers persist across rows and calls on each worker, so they grow once
        // rather than being allocated per row.
        thread_local std::vector<std::int16_t> middle;
        thread_local std::vector<const std::uint8_t*> sourceRows;
        const int span = columns->sourceEnd - columns->sourceBegin;
        // A full 0 .. 255 range needs no clamping, so the pass is skipped.
        const bool limited = target->lowest > 0 || target->highest < 255;
        // kPlaneOverread extra elements keep the horizontal loops' wide loads past the span inside
        // the buffer.
        middle.resize(std::size_t(span) + detail::kPlaneOverread);
        sourceRows.resize(std::size_t(rows->taps));
        for (int y = begin; y < end; ++y) {
            const int top = rows->start[std::size_t(y)];
            for (int t = 0; t < rows->taps; ++t) {
                sourceRows[std::size_t(t)] = source->data + std::ptrdiff_t(top + t) * source->stride + columns->sourceBegin;
            }
            // The tap count is rows->used[y], while the weights still step by rows->taps per
            // output row.
            kernels.vertical(sourceRows.data(), rows->weights.data() + std::ptrdiff_t(y) * rows->taps,
                             rows->used[std::size_t(y)], span, middle.data());
            std::uint8_t* out = target->data + std::ptrdiff_t(y) * target->stride;
            kernels.horizontalPlane(middle.data(), columns->start.data(), columns->sourceBegin, columns->weights.data(),
                                    columns->taps, padded, paddedTaps, sumOffsets, target->extent.width, out);
            if (limited)
                clampRow(out, target->extent.width, target->lowest, target->highest);
        }
    }
};

} // namespace

void Resampler::renderPlane(const PlaneView& source, const RectF& from, const RectF& to, const PlaneTarget& target,
                            ResampleFilter filter) {
    const IntRect& extent = target.extent;
    // Nothing is written for an empty extent or a missing target buffer.
    if (!target.data || extent.width <= 0 || extent.height <= 0) {
        return;
    }
    const ResampleOptions options{Edges::clamp, filter, false};
    const AxisMapping columnMapping{extent.x, extent.width, from.x, from.width, to.x, to.width,
                                    source.origin.x, source.width, false};
    const AxisMapping rowMapping{extent.y, extent.height, from.y, from.height, to.y, to.height,
                                 source.origin.y, source.height, false};
    // The padded plane weights and spread flag derive from the column weights, so a change of
    // column mapping, edges or filter invalidates them.
    if (preparedColumns_ != Prepared{columnMapping, options.edges, options.filter}) {
        spreadReady_ = false;
        planeWeightsReady_ = false;
    }
    // When the source is missing or either axis cannot be prepared, each target row is zero-filled
    // across the extent width.
    if (!source.data || !prepare(columns_, preparedColumns_, columnMapping, options) ||
        !prepare(rows_, preparedRows_, rowMapping, options)) {
        for (int y = 0; y < extent.height; ++y) {
            std::fill_n(target.data + std::ptrdiff_t(y) * target.stride, extent.width, std::uint8_t(0));
        }
        return;
    }
    const detail::ResampleKernels kernels = detail::kernelsUpTo(loops_);
    const int taps = columns_.taps;
    const int paddedTaps = detail::planePaddedTaps(taps);
    if (!planeWeightsReady_) {
        const int count = extent.width;
        // Sixteen more offsets than outputs: the widest loop loads them sixteen at a time.
        columnSumOffsets_.assign(std::size_t(count) + 16, 0);
        // The buffer starts zeroed, so every padding slot past an output's taps stays zero and
        // adds nothing to the wide multiplies.
        paddedColumnWeights_.assign(std::size_t(count) * std::size_t(std::max(paddedTaps, 1)), 0);
        for (int j = 0; j < count; ++j) {
            const std::int16_t* w = columns_.weights.data() + std::ptrdiff_t(j) * taps;
            columnSumOffsets_[std::size_t(j)] = detail::sumOffset(w, taps);
            if (paddedTaps > 0) {
                std::copy_n(w, taps, paddedColumnWeights_.data() + std::ptrdiff_t(j) * paddedTaps);
            }
        }
        // Kept until the column mapping, edges or filter change.
        planeWeightsReady_ = true;
    }
    const PlaneRowJob job{&source, &target, &columns_, &rows_, paddedColumnWeights_.data(), paddedTaps,
                          columnSumOffsets_.data(), kernels};
    // Rows are split into chunks of at least kPlaneRowGrain.
    pool_->parallelFor(extent.height, [context = &job](int begin, int end) { context->run(begin, end); },
                       kPlaneRowGrain);
}

} // namespace vi::raster
