#pragma once

#include <cstdint>
#include <optional>

namespace vi::capture {

// Puts the X server's event times on the host clock. An input event carries the server's
// millisecond time of the press; the host time at which we handle it comes later, by however long
// the machine kept our thread waiting (over a second under heavy load). The press time is the one
// the log must keep.
//
// A local server counts its milliseconds on the same monotonic clock as ours, modulo 2^32; then
// the press time is the event's own. A server on another machine counts from its own start: its
// offset from our clock is then estimated as the smallest handling delay seen so far, since no
// event is handled before it happened.
class ServerTime {
public:
    // `serverMilliseconds`: the event's time; `handledAt`: host seconds when it was handled.
    // Returns the host seconds at which the event happened, never later than `handledAt`.
    double hostTime(std::uint32_t serverMilliseconds, double handledAt);

    // A delay beyond this means the server's clock is not ours: no thread waits this long.
    static constexpr double sameClockLimit = 60.0;

private:
    // Decided on the first event: whether the server counts on our clock.
    std::optional<bool> sameClock_;
    // For a server on another clock: the smallest (handling time - server time) seen, in
    // milliseconds modulo 2^32.
    std::uint32_t smallestDelay_ = 0;
};

} // namespace vi::capture
