/*
 * Makes small BGRA stills of a video at given times. The constructor opens a video track reader
 * and fixes one still size from the coded picture and the box. Each call to at() seeks the reader,
 * decodes at most two frames, and converts the chosen one into a new buffer of that size.
 */
#include "Platform/Media/Thumbnailer.h"

#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Platform/Media/VideoTrackReader.h"

#include <algorithm>
#include <cmath>

namespace vi::media {

Thumbnailer::Thumbnailer(const Asset& asset, int maxWidth, int maxHeight, double tolerance)
    : reader_(std::make_unique<VideoTrackReader>(asset)), tolerance_(std::max(0.0, tolerance)) {
    const TrackInfo& track = reader_->track();
    // The 1.0 keeps pictures from growing, and max(1, …) guards a zero coded size: 1920 x 1080 in
    // a 320 x 240 box gives min(1, 0.1667, 0.2222), so the still is 320 x 180.
    const double scale = std::min({1.0, double(maxWidth) / std::max(1, track.codedWidth),
                                   double(maxHeight) / std::max(1, track.codedHeight)});
    width_ = std::max(1, int(std::lround(track.codedWidth * scale)));
    height_ = std::max(1, int(std::lround(track.codedHeight * scale)));
}

Thumbnailer::~Thumbnailer() = default;

std::optional<PixelBuffer> Thumbnailer::at(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    const double earliest = seconds - tolerance_;
    try {
        // A key frame inside the tolerance is taken as it is; otherwise decoding starts at the
        // key frame before the earliest acceptable time and stops at the first frame past it.
        const auto key = reader_->keyFrameAtOrBefore(MediaTime::fromSeconds(seconds));
        const bool keyWithin = key && key->seconds() >= earliest;
        // Without a usable key frame, decoding starts from the earliest acceptable time, never
        // before 0.
        reader_->seek(keyWithin ? key->seconds() : std::max(0.0, earliest));
        auto frame = reader_->next();
        // A first frame before the earliest time is replaced by the next frame only when that one
        // does not go past `seconds`.
        if (frame && !keyWithin && frame->seconds() < earliest) {
            if (auto later = reader_->next(); later && later->seconds() <= seconds) frame = std::move(later);
        }
        if (!frame || !frame->picture) return std::nullopt;
        PixelBufferPool pool(PixelFormat::bgra, width_, height_, ColorMatrix::bt709, ColorRange::full);
        PixelBuffer still = pool.acquire();
        // One converter per thread, kept across calls.
        thread_local ColorConverter converter(false);
        converter.convert(frame->picture.view(), still);
        return still;
    } catch (const MediaError&) {
        return std::nullopt;
    }
}

} // namespace vi::media
