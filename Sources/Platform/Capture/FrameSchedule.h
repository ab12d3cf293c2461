#pragma once

#include <cstdint>

namespace vi::capture {

// Deadlines on an absolute grid: tick n is due at start + n / fps, computed from n rather than by
// adding periods, so rounding never accumulates and a slow tick does not shift the rest.
// A tick that is late by less than a period is still taken, at once: a busy machine wakes the
// thread a little late all the time, and skipping on every such wake would lose a tick in a few.
// Only ticks whose successor is also already due are skipped; they are never caught up in a burst.
class FrameSchedule {
public:
    FrameSchedule(std::int64_t startNanoseconds, int fps);

    // When the current tick is due; it may already be past, which means "take it now".
    std::int64_t due() const { return dueAt(tick_); }
    // Moves on from the current tick at `nowNanoseconds`: to the next tick, or, when that one's
    // successor is also due already, to the newest tick that is due. Returns how many ticks were
    // skipped on the way.
    std::int64_t advance(std::int64_t nowNanoseconds);
    std::int64_t tick() const { return tick_; }

private:
    std::int64_t dueAt(std::int64_t tick) const;

    std::int64_t start_;
    int fps_;
    std::int64_t tick_ = 0;
};

} // namespace vi::capture
