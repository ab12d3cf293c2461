#include "RecordCore/Editor/EditorFrameSink.h"

namespace vi {

void EditorFrameSink::present(const media::PixelBuffer& frame, media::MediaTime time) {
    std::lock_guard lock(mutex_);
    last_ = frame;
    lastTime_ = time;
    // Under the lock, so a view being detached never receives a frame afterwards.
    if (view_) view_->present(frame, time);
}

void EditorFrameSink::attach(media::FrameSink* view) {
    std::lock_guard lock(mutex_);
    view_ = view;
    // Under the lock, like every frame: the next frame cannot overtake this one.
    if (view_ && last_) view_->present(*last_, lastTime_);
}

std::optional<media::PixelBuffer> EditorFrameSink::lastFrame() const {
    std::lock_guard lock(mutex_);
    return last_;
}

raster::Image imageOfFrame(const media::PixelBuffer& frame) {
    auto owner = std::make_shared<media::PixelBuffer>(frame);
    return raster::Image(owner, owner->data(0), owner->width(), owner->height(), owner->stride(0));
}

} // namespace vi
