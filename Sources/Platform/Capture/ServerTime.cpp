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
    const auto handledMilliseconds =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llround(handledAt * millisecondsPerSecond)));
    // Unsigned arithmetic wraps as the server's 32-bit count does; read as signed, a server on our
    // clock gives the small delay (or, through rounding, a millisecond or two ahead).
    const std::uint32_t delay = handledMilliseconds - serverMilliseconds;
    const double signedDelay = static_cast<std::int32_t>(delay) / millisecondsPerSecond;
    if (!sameClock_) {
        sameClock_ = std::abs(signedDelay) <= sameClockLimit;
        smallestDelay_ = delay;
    }
    double late = 0;
    if (*sameClock_) {
        late = signedDelay;
    } else {
        smallestDelay_ = std::min(smallestDelay_, delay);
        late = (delay - smallestDelay_) / millisecondsPerSecond;
    }
    return std::min(handledAt, handledAt - late + halfMillisecond);
}

} // namespace vi::capture
