/*
 * Scales a picture in two separable passes. render maps the target's columns and rows onto the
 * source and gets each axis's weights through prepare, reusing them while the mapping holds. It
 * then picks the inner loops and splits the target's rows over the worker pool. Each worker's
 * RowJob::run combines source rows into 16-bit intermediate rows a few at a time and hands them
 * together to the horizontal loop that writes pixels. The spread column weights and their ready
 * flags persist between calls.
 */
#include "Platform/Raster/Resample.h"

#include "Platform/Raster/ResampleKernels.h"

#include <algorithm>
#include <cmath>

namespace vi::raster {

namespace {

// Output rows per chunk handed to a worker: enough to amortise the hand-over.
constexpr int kRowGrain = 8;

// Everything the per-row work needs, passed to the pool through one pointer (a capture that
// small keeps std::function from allocating).
struct RowJob {
    const Image* source;
    Bitmap* target;
    const AxisWeights* columns;
    const AxisWeights* rows;
    const std::int16_t* lanes;
    const std::int16_t* sumOffsets;
    detail::ResampleKernels kernels;

    void run(int begin, int end) const {
        thread_local std::vector<std::int16_t> middle;
        thread_local std::vector<const std::uint8_t*> sourceRows;
        // span counts source columns from sourceBegin, and intermediate rows hold four values per
        // column, so horizontal positions are start[j] - sourceBegin.
        const int span = columns->sourceEnd - columns->sourceBegin;
        // Each intermediate row ends in a few values that the vector loops may read (at zero weight).
        const std::size_t rowStride = std::size_t(span) * 4 + detail::kHorizontalOverread;
        middle.resize(rowStride * detail::kRowsPerPass);
        sourceRows.resize(std::size_t(rows->taps));
        auto vertical = [&](int y, std::int16_t* out) {
            const int top = rows->start[std::size_t(y)];
            for (int t = 0; t < rows->taps; ++t) {
                sourceRows[std::size_t(t)] = source->row(top + t) + std::ptrdiff_t(columns->sourceBegin) * 4;
            }
            // Each output row's weights sit rows->taps apart, but only the first rows->used[y] are
            // combined; count covers span * 4 bytes, all channels alike.
            kernels.vertical(sourceRows.data(), rows->weights.data() + std::ptrdiff_t(y) * rows->taps,
                             rows->used[std::size_t(y)], span * 4, out);
        };
        // Several rows at a time share every load of the column weights and positions; a short
        // last group repeats its last row.
        const std::int16_t* mids[detail::kRowsPerPass];
        Pixel* outs[detail::kRowsPerPass];
        // Rows 0-9 in one chunk form groups at 0, 4 and 8; the last group has 2 rows, so slots 2
        // and 3 reuse row 9's intermediate and output, and row 9 may be written again with
        // identical values.
        for (int y = begin; y < end; y += detail::kRowsPerPass) {
            const int group = std::min(detail::kRowsPerPass, end - y);
            for (int r = 0; r < detail::kRowsPerPass; ++r) {
                std::int16_t* mid = middle.data() + rowStride * std::size_t(r);
                if (r < group) {
                    vertical(y + r, mid);
                }
                mids[r] = r < group ? mid : mids[group - 1];
                outs[r] = target->pixels(y + std::min(r, group - 1));
            }
            kernels.horizontalRows(mids, columns->start.data(), columns->sourceBegin, columns->weights.data(), lanes,
                                   sumOffsets, columns->taps, target->width(), outs);
        }
    }
};

} // namespace

// The key is dropped before recomputing, so a failed computation leaves nothing claiming the
// weights are current, and the next call tries again.
bool Resampler::prepare(AxisWeights& axis, std::optional<Prepared>& prepared, const AxisMapping& mapping,
                        const ResampleOptions& options) {
    const Prepared wanted{mapping, options.edges, options.filter};
    if (prepared == wanted) {
        return true;
    }
    prepared.reset();
    if (!computeAxisWeights(axis, mapping, options.edges, options.filter)) {
        return false;
    }
    prepared = wanted;
    return true;
}

void Resampler::render(const Image& source, const RectF& from, const RectF& to, Bitmap& target,
                       const ResampleOptions& options) {
    if (target.isNull() || target.width() == 0 || target.height() == 0) {
        return;
    }
    const AxisMapping columnMapping{target.origin().x, target.width(), from.x, from.width, to.x, to.width,
                                    source.origin().x, source.width(), options.mirrored};
    const AxisMapping rowMapping{target.origin().y, target.height(), from.y, from.height, to.y, to.height,
                                 source.origin().y, source.height(), false};
    // This test must come before prepare, which overwrites preparedColumns_; afterwards a changed
    // mapping would look unchanged and stale spread and plane copies would be used.
    if (preparedColumns_ != Prepared{columnMapping, options.edges, options.filter}) {
        spreadReady_ = false; // the spread copy follows the column weights
        planeWeightsReady_ = false;
    }
    // A null source or weights that cannot be made clear the target rather than leave old pixels;
    // when the columns fail, the rows are not prepared.
    if (source.isNull() || !prepare(columns_, preparedColumns_, columnMapping, options) ||
        !prepare(rows_, preparedRows_, rowMapping, options)) {
        target.clear();
        return;
    }
    // The vector loops read whole pairs of column taps.
    const detail::ResampleKernels kernels =
        columns_.taps % 2 == 0 ? detail::kernelsUpTo(loops_) : detail::portableKernels();
    // The spread copy is built once per set of column weights; portable loops neither build nor
    // read it, and sumOffsets then stays null.
    if (kernels.needsSpreadWeights && !spreadReady_) {
        spreadColumnWeights_.resize(std::size_t(detail::spreadColumnWeightCount(columns_.taps, target.width())));
        detail::spreadColumnWeights(columns_.weights.data(), columns_.taps, target.width(), spreadColumnWeights_.data());
        spreadReady_ = true;
    }
    const std::int16_t* lanes = spreadColumnWeights_.data();
    const std::int16_t* sumOffsets =
        kernels.needsSpreadWeights ? detail::spreadSumOffsets(lanes, columns_.taps, target.width()) : nullptr;
    const RowJob job{&source, &target, &columns_, &rows_, lanes, sumOffsets, kernels};
    pool_->parallelFor(target.height(), [context = &job](int begin, int end) { context->run(begin, end); }, kRowGrain);
}

Image Resampler::resample(const Image& source, const RectF& from, const RectF& to, const ResampleOptions& options) {
    // The sum of the four fields is non-finite if any of them is infinite or NaN, so one test
    // rejects those along with an empty rectangle.
    if (to.isEmpty() || !std::isfinite(to.x + to.y + to.width + to.height)) {
        return {};
    }
    Bitmap target(to.enclosingPixels());
    render(source, from, to, target, options);
    return std::move(target).freeze();
}

Image transformImage(const Image& image, double scaleX, double scaleY, double offsetX, double offsetY,
                     ResampleFilter filter) {
    if (image.isNull() || scaleX == 0 || !(scaleY > 0)) {
        return {};
    }
    const RectF from = RectF::from(image.extent());
    const double left = from.x * scaleX + offsetX;
    const double right = from.right() * scaleX + offsetX;
    // For x from 0 to 100, scaleX -2 and offsetX 50, left is 50 and right is -150, so to starts at
    // -150 with width 200 and mirrored flips the picture inside it.
    const RectF to{std::min(left, right), from.y * scaleY + offsetY, std::abs(right - left), from.height * scaleY};
    // Each thread keeps its own resampler, so weights survive between calls on that thread.
    thread_local Resampler resampler;
    return resampler.resample(image, from, to, {Edges::transparent, filter, scaleX < 0});
}

} // namespace vi::raster
