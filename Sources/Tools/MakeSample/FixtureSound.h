#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vi::sample {

// The system sound of the film fixture: what a computer running the sample's script plays, kept
// quiet. A soft hum throughout, a tick for each key the user presses, a blip as a pane prints a
// line, a low tone for a failure and a bright one for a success.
class FixtureSound {
public:
    FixtureSound();

    // Fills interleaved 48 kHz stereo whose first frame is `firstFrame` from the script's start.
    void fill(std::int64_t firstFrame, std::span<std::int16_t> interleaved) const;

    // The loudest the sound gets, as a share of full scale: system sound under a voice.
    static constexpr double loudest = 0.25;

private:
    struct Cue {
        double at = 0;     // seconds
        double length = 0; // seconds
        double frequency = 0;
        double level = 0;  // share of full scale at its start
    };
    double cueValue(const Cue& cue, double seconds) const;

    std::vector<Cue> cues_; // by start time
};

} // namespace vi::sample
