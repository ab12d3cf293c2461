#include "Platform/Capture/ServerTime.h"

#include <algorithm>
#include <cmath>

namespace vi::capture {

namespace {
constexpr double millisecondsPerSecond = 1000.0;
// The server truncates to whole milliseconds: the press was somewhere within the next one.
constexpr double halfMillisecond = 0.5 / millisecondsPerSecond;
} // namespace

double ServerTime::hostTime(std::uint32_t serverMilliseconds, double handledAt) {
    const auto handledMilliseconds = std::llround(handledAt * millisecondsPerSecond);
    // Unsigned arithmetic wraps as the server's 32-bit count does; read as signed, a server on our
    // clock gives the small delay (or, through rounding, a millisecond or two ahead).
    const std::uint32_t delay = static_cast<std::uint32_t>(static_cast<std::uint64_t>(handledMilliseconds)) - serverMilliseconds;
    const std::int32_t signedDelay = static_cast<std::int32_t>(delay);
    if (!sameClock_) {
        sameClock_ = std::abs(signedDelay / millisecondsPerSecond) <= sameClockLimit;
        smallestDelay_ = delay;
    }
    std::int64_t lateMilliseconds = 0;
    if (*sameClock_) {
        lateMilliseconds = signedDelay;
    } else {
        smallestDelay_ = std::min(smallestDelay_, delay);
        lateMilliseconds = delay - smallestDelay_;
    }
    // Whole milliseconds throughout, so presses the server stamped alike come out alike and in the
    // server's order, whatever fraction of a millisecond each was handled at.
    const double pressed = static_cast<double>(handledMilliseconds - lateMilliseconds) / millisecondsPerSecond + halfMillisecond;
    return std::min(handledAt, pressed);
}

} // namespace vi::capture
