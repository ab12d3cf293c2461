/*
 * earliest() takes the later of the catch-up deadline and a half-period floor after the last
 * frame, and taken() moves that deadline on.
 */
#include "Platform/Capture/FramePacer.h"

#include "Platform/Capture/HostClock.h"

#include <algorithm>
#include <stdexcept>

namespace vi::capture {

FramePacer::FramePacer(int fps) {
    if (fps <= 0) throw std::invalid_argument("frame rate must be positive");
    period_ = (HostClock::nanosecondsPerSecond + fps - 1) / fps;
}

std::int64_t FramePacer::earliest() const {
    if (!anyTaken_) return 0;
    // At 50 fps: due at 40 ms, taken at 45, nextDue becomes 65, earliest is max(45, 55) = 55 ms.
    return std::max(nextDue_ - period_, lastTaken_ + period_ / 2);
}

void FramePacer::taken(std::int64_t nowNanoseconds) {
    nextDue_ = anyTaken_ ? std::max(nextDue_, nowNanoseconds) + period_ : nowNanoseconds + period_;
    lastTaken_ = nowNanoseconds;
    anyTaken_ = true;
}

} // namespace vi::capture
