#pragma once

#include "Platform/Media/FrameSink.h"
#include "Platform/Raster/Image.h"

#include <mutex>
#include <optional>

namespace vi {

// Where the editor's player puts its frames: it keeps the last frame shown (what a still of the
// current frame copies) and hands every frame on to the view attached, if any.
class EditorFrameSink final : public media::FrameSink {
public:
    void present(const media::PixelBuffer& frame, media::MediaTime time) override;

    // The view that shows the frames; null detaches it. A view attached after a frame was shown
    // is given that frame (with its time) at once, so a paused player is not blank in it. The
    // sink must outlive the attachment.
    void attach(media::FrameSink* view);
    // The last frame shown, none before the first.
    std::optional<media::PixelBuffer> lastFrame() const;

private:
    mutable std::mutex mutex_;
    std::optional<media::PixelBuffer> last_;
    media::MediaTime lastTime_;
    media::FrameSink* view_ = nullptr;
};

// A frame's pixels as an image, sharing them (the image keeps the frame alive).
raster::Image imageOfFrame(const media::PixelBuffer& frame);

} // namespace vi
