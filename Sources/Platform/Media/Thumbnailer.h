#pragma once

#include "Platform/Media/Asset.h"
#include "Platform/Media/PixelBuffer.h"

#include <memory>
#include <optional>

namespace vi::media {

class VideoTrackReader;

// Small stills of a video for strips and lists. A still may come from any frame within the
// tolerance before the time asked for, so one is found by going to the key frame at or before
// the time and decoding forward only until the first frame within the tolerance: near key frames
// cost one decoded frame. Stills keep the picture's aspect inside the box. One thread at a time.
class Thumbnailer {
public:
    // Throws MediaError (openFailed, noVideoTrack) when the video cannot be read.
    Thumbnailer(const Asset& asset, int maxWidth, int maxHeight, double tolerance);
    ~Thumbnailer();
    Thumbnailer(const Thumbnailer&) = delete;
    Thumbnailer& operator=(const Thumbnailer&) = delete;

    // A BGRA still (the stored picture, unrotated) of the frame showing at `seconds` or within the tolerance before it (the
    // first frame for a time before it); nothing when no frame can be read there.
    std::optional<PixelBuffer> at(double seconds);

    // The size of every still (the picture fitted into the box, at least 1 x 1).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::unique_ptr<VideoTrackReader> reader_;
    double tolerance_;
    int width_ = 1;
    int height_ = 1;
};

} // namespace vi::media
