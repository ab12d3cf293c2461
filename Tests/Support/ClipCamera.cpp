/*
 * Decodes every frame of the clip once, up front, into a packed luma plane and an interleaved Cb
 * Cr plane. start() then runs run() on a thread of its own, which hands those copies to the
 * delegate on a fixed schedule and loops the clip. stop() sets the flag and joins the thread.
 * handedOver_ is written by that thread and read by handedOverTimes() from others, so both hold
 * timesMutex_.
 */
#include "Support/ClipCamera.h"

#include "Platform/Capture/HostClock.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"

#include <chrono>
#include <cstring>

namespace vi::test {

ClipCamera::ClipCamera(const std::filesystem::path& clip, double fps, double delay, bool held)
    : fps_(fps), delay_(delay), held_(held) {
    const auto asset = media::Asset::open(clip);
    media::VideoTrackReader reader(asset, {0, media::VideoOutput::native});
    while (auto frame = reader.next()) {
        const auto& picture = frame->picture;
        width_ = picture.width();
        height_ = picture.height();
        Frame copy;
        copy.luma.resize(static_cast<std::size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            std::memcpy(copy.luma.data() + static_cast<std::size_t>(y) * width_, picture.data(0) + y * picture.stride(0),
                        static_cast<std::size_t>(width_));
        }
        // Chroma is half the size on each axis, so a 1920x1080 clip keeps 960x540 Cb Cr pairs in
        // 960*2*540 bytes.
        const int chromaWidth = width_ / 2;
        const int chromaHeight = height_ / 2;
        copy.chroma.resize(static_cast<std::size_t>(chromaWidth) * 2 * chromaHeight);
        for (int y = 0; y < chromaHeight; ++y) {
            std::uint8_t* row = copy.chroma.data() + static_cast<std::size_t>(y) * chromaWidth * 2;
            for (int x = 0; x < chromaWidth; ++x) {
                // NV12 already interleaves Cb Cr in plane 1, so each pair is copied as it stands;
                // otherwise Cb comes from plane 1 and Cr from plane 2.
                if (picture.format() == media::PixelFormat::nv12) {
                    row[2 * x] = picture.data(1)[y * picture.stride(1) + 2 * x];
                    row[2 * x + 1] = picture.data(1)[y * picture.stride(1) + 2 * x + 1];
                } else {
                    row[2 * x] = picture.data(1)[y * picture.stride(1) + x];
                    row[2 * x + 1] = picture.data(2)[y * picture.stride(2) + x];
                }
            }
        }
        frames_.push_back(std::move(copy));
    }
}

ClipCamera::~ClipCamera() { stop(); }

void ClipCamera::start(Delegate delegate) {
    // Joining any earlier thread first keeps thread_ from being assigned while it is still
    // joinable, which would terminate the program.
    stop();
    stopping_ = false;
    thread_ = std::thread([this, delegate = std::move(delegate)] { run(delegate); });
}

void ClipCamera::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<double> ClipCamera::handedOverTimes() const {
    std::lock_guard lock(timesMutex_);
    return handedOver_;
}

void ClipCamera::run(Delegate delegate) {
    using Clock = std::chrono::steady_clock;
    {
        std::lock_guard lock(timesMutex_);
        handedOver_.clear();
    }
    while (held_ && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Frame i is due at first + i/fps: with a 0.5 s delay at 30 fps, frame 3 goes out 0.6 s after
    // the start.
    const auto first = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay_));
    for (std::size_t i = 0; !stopping_ && !frames_.empty(); ++i) {
        // An absolute schedule: a late frame does not push the later ones back.
        std::this_thread::sleep_until(first + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(static_cast<double>(i) / fps_)));
        if (stopping_) break;
        // The index wraps, so with a 90-frame clip the 95th hand-over shows frame 5.
        const Frame& frame = frames_[i % frames_.size()];
        capture::CameraFrame picture;
        picture.width = width_;
        picture.height = height_;
        picture.planes[0] = frame.luma.data();
        picture.planes[1] = frame.chroma.data();
        picture.strides[0] = width_;
        // Each chroma row holds width/2 Cb Cr pairs, two bytes each.
        picture.strides[1] = width_ / 2 * 2;
        picture.time = capture::HostClock::now();
        // This is set only once and start() never resets it, so it keeps the first frame of the
        // camera's first run.
        if (firstFrameTime_ < 0) firstFrameTime_ = picture.time;
        {
            std::lock_guard lock(timesMutex_);
            handedOver_.push_back(picture.time);
        }
        if (delegate.onFrame) delegate.onFrame(picture);
    }
}

} // namespace vi::test
