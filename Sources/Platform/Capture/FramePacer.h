#pragma once

#include <cstdint>

namespace vi::capture {

// When the next frame may be taken, for a capture that takes a frame as soon as the screen changes.
// On average no more than fps frames a second: a screen that changes faster is sampled once a period.
// But one frame may come up to a period early after a late one, so that a source drawing at the same
// rate (an animation at 60 a second, recorded at 60) is followed picture by picture: a strict minimum
// interval would carry every late frame's delay into the frames after it until two pictures fell into
// one interval and one of them was lost. No two frames are ever closer than half a period.
class FramePacer {
public:
    // Throws std::invalid_argument when fps is not positive.
    explicit FramePacer(int fps);

    // The earliest host time (nanoseconds) at which the next frame may be taken.
    std::int64_t earliest() const;
    // A frame was taken at `nowNanoseconds`.
    void taken(std::int64_t nowNanoseconds);

    // The nominal frame period, rounded up so that the average never exceeds fps.
    std::int64_t period() const { return period_; }

private:
    std::int64_t period_;
    bool anyTaken_ = false;
    std::int64_t lastTaken_ = 0;
    // When the next frame would be due if frames had come exactly once a period since the last
    // frame that was late.
    std::int64_t nextDue_ = 0;
};

} // namespace vi::capture
