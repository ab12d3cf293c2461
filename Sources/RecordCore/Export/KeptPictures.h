#pragma once

#include "Platform/Media/PixelBuffer.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Platform/Raster/Geometry.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace vi {

// The 4:2:0 pictures one composing thread hands to the writer, made from a canvas that the
// thread keeps between frames and repaints only where the next frame differs.
//
// Each frame goes into a picture of its own. The writer's encoder only reads a picture and lets
// it go once it has taken its own copy; the thread keeps the last few it handed over, each with
// the canvas areas repainted since it was made (where it is stale), and writes a later frame
// into one nobody else holds any more, converting again only those areas. When every kept
// picture is still held, a fresh one from the pool takes what was not repainted from the
// newest kept picture, which shows the canvas as it was before this frame.
class KeptPictures {
public:
    // Converts the canvas inside `area` (even corners) into the same area of `into`.
    using Convert = std::function<void(const raster::IntRect& area, const media::PixelBuffer& into)>;

    // How many pictures are kept at most.
    explicit KeptPictures(std::size_t kept);

    // The picture the next frame goes into; afterwards `startsAfresh` says whether it holds
    // anything of the canvas yet.
    media::PixelBuffer next(media::PixelBufferPool& pool);
    // Whether the picture `next` gave is new to this thread's canvas: nothing was handed over
    // before, so it is converted whole by `finish` and repainted areas need not be converted
    // into it as they are composed.
    bool startsAfresh() const;

    // Completes the picture `next` gave, once the canvas is composed: `repainted` (areas that
    // do not overlap, even corners) has been converted into it already, unless it started
    // afresh. Keeps it, and gives it back to be handed to the writer.
    media::PixelBuffer finish(media::PixelBuffer picture, const std::vector<raster::IntRect>& repainted,
                              const Convert& convert);

    // Frames written into a kept picture again, and into a fresh one (tests and figures).
    int reused() const { return reused_; }
    int fresh() const { return fresh_; }

private:
    struct Kept {
        media::PixelBuffer picture;
        std::vector<raster::IntRect> stale;
    };
    void markStale(const std::vector<raster::IntRect>& repainted);

    std::size_t most_;
    std::vector<Kept> kept_; // oldest first; the last one shows the canvas before this frame
    std::optional<std::vector<raster::IntRect>> reusedStale_; // of the picture `next` took back
    int reused_ = 0;
    int fresh_ = 0;
};

} // namespace vi
