#pragma once

#include "Platform/Media/PlaybackClock.h"
#include "Platform/Media/Player.h"

namespace vi::test {

// A player's clock as the player reads it, for a RecordingSink to note its reading at each frame
// (the player does not hand out the clock it schedules by). Only read; starting and stopping it
// is the player's.
class PlayerTime final : public media::PlaybackClock {
public:
    explicit PlayerTime(const media::Player& player) : player_(player) {}
    void begin(double, double) override {}
    void halt() override {}
    double now() const override { return player_.currentTime(); }
    double rate() const override { return player_.rate(); }

private:
    const media::Player& player_;
};

} // namespace vi::test
