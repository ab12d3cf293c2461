#pragma once

#include "Platform/Capture/CameraSource.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace vi::test {

// A camera that plays a clip (for instance one from makeCameraClip): its frames as NV12, at the
// clip's rate, on a thread of its own, stamped with the host clock when handed over, the first one
// `delay` seconds after start() (or, when held, after release()). The clip loops.
class ClipCamera final : public capture::CameraSource {
public:
    ClipCamera(const std::filesystem::path& clip, double fps, double delay = 0, bool held = false);
    ~ClipCamera() override;

    void start(Delegate delegate) override;
    void stop() override;
    std::string name() const override { return "Clip camera"; }

    // Lets a held camera begin its delay.
    void release() { held_ = false; }
    // Host-clock time of the first frame handed over; negative before it.
    double firstFrameTime() const { return firstFrameTime_; }
    // Host-clock times at which the frames since start() were handed over, in order: the n-th is
    // the clip's frame n modulo its length, whose barcode tells which it is.
    std::vector<double> handedOverTimes() const;

private:
    struct Frame {
        std::vector<std::uint8_t> luma;
        std::vector<std::uint8_t> chroma; // interleaved Cb Cr
    };
    void run(Delegate delegate);

    std::vector<Frame> frames_;
    int width_ = 0;
    int height_ = 0;
    double fps_;
    double delay_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> held_;
    std::atomic<double> firstFrameTime_{-1};
    mutable std::mutex timesMutex_;
    std::vector<double> handedOver_; // host times, in the order handed over
    std::thread thread_;
};

} // namespace vi::test
