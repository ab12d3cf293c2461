/*
 * Reference-counted handle on a PixelStorage holder: copies add to the holder's atomic count, and
 * the last handle to let go either gives the holder back to its StorageHome for reuse or frees the
 * FFmpeg frame and the holder itself. Accessors read format, size, planes and colour from the
 * frame, with empty values when no holder is held. Writing is allowed only once isSoleOwner()
 * confirms one handle and writable FFmpeg memory.
 */
#include "Platform/Media/PixelBuffer.h"

#include "Platform/Media/PixelFormats.h"
#include "Platform/Media/PixelStorage.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace vi::media {

// The matrix keeps its bt709 default; for a BGRA picture only the full range matters.
ImageView ImageView::bgra(const uint8_t* pixels, int width, int height, int stride)
{
    ImageView view;
    view.format = PixelFormat::bgra;
    view.width = width;
    view.height = height;
    view.data[0] = pixels;
    view.stride[0] = stride;
    view.range = ColorRange::full;
    return view;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : storage_(other.storage_)
{
    if (storage_)
        storage_->references.fetch_add(1, std::memory_order_relaxed);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept : storage_(other.storage_)
{
    other.storage_ = nullptr;
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other)
{
    // The source's count goes up before the old holder is released, so assigning from a handle on
    // the same holder takes its count from 2 to 3 and back to 2, never through zero.
    if (this != &other) {
        if (other.storage_)
            other.storage_->references.fetch_add(1, std::memory_order_relaxed);
        release();
        storage_ = other.storage_;
    }
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        storage_ = other.storage_;
        other.storage_ = nullptr;
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { release(); }

void PixelBuffer::release()
{
    detail::PixelStorage* storage = storage_;
    storage_ = nullptr;
    // fetch_sub returns the count before the decrement, so 1 means this was the last handle;
    // acq_rel makes every other owner's work on the pixels happen before the holder is reused or
    // freed.
    if (!storage || storage->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The local keeps the home alive while the holder is handed back, even when this holder
    // was the last thing keeping it.
    std::shared_ptr<detail::StorageHome> home = std::move(storage->home);
    if (home) {
        home->giveBack(storage);
    } else {
        av_frame_unref(storage->frame);
        av_frame_free(&storage->frame);
        delete storage;
    }
}

PixelFormat PixelBuffer::format() const { return storage_ ? storage_->format : PixelFormat::bgra; }
int PixelBuffer::width() const { return storage_ ? storage_->frame->width : 0; }
int PixelBuffer::height() const { return storage_ ? storage_->frame->height : 0; }

int PixelBuffer::planeCount() const
{
    if (!storage_)
        return 0;
    // Two or three planes for the YUV layouts; data() and stride() give nullptr and 0 for any
    // plane past this count.
    switch (storage_->format) {
    case PixelFormat::bgra: return 1;
    case PixelFormat::nv12: return 2;
    case PixelFormat::yuv420p: return 3;
    }
    return 0;
}

uint8_t* PixelBuffer::data(int plane) const
{
    return storage_ && plane >= 0 && plane < planeCount() ? storage_->frame->data[plane] : nullptr;
}

int PixelBuffer::stride(int plane) const
{
    return storage_ && plane >= 0 && plane < planeCount() ? storage_->frame->linesize[plane] : 0;
}

ColorMatrix PixelBuffer::matrix() const
{
    return storage_ ? detail::matrixOf(storage_->frame) : ColorMatrix::bt709;
}

ColorRange PixelBuffer::range() const
{
    // A BGRA buffer reports full range whatever its frame is tagged with.
    if (!storage_ || storage_->format == PixelFormat::bgra)
        return ColorRange::full;
    return detail::rangeOf(storage_->frame);
}

ImageView PixelBuffer::view() const
{
    ImageView view;
    if (!storage_)
        return view;
    view.format = format();
    view.width = width();
    view.height = height();
    // Only the format's planes are filled; the rest stay null with zero stride.
    for (int plane = 0; plane < planeCount(); ++plane) {
        view.data[static_cast<size_t>(plane)] = storage_->frame->data[plane];
        view.stride[static_cast<size_t>(plane)] = storage_->frame->linesize[plane];
    }
    view.matrix = matrix();
    view.range = range();
    return view;
}

AVFrame* PixelBuffer::avFrame() const { return storage_ ? storage_->frame : nullptr; }

bool PixelBuffer::isSoleOwner() const
{
    // Acquire: whatever another owner did with the pixels before letting go happens before
    // this one writes them.
    if (!storage_ || storage_->references.load(std::memory_order_acquire) != 1)
        return false;
    // Empty slots are skipped; any FFmpeg buffer still shared, such as one an encoder holds, is
    // not writable.
    for (const AVBufferRef* memory : storage_->frame->buf) {
        if (memory && !av_buffer_is_writable(memory))
            return false;
    }
    return true;
}

} // namespace vi::media
