#pragma once

#include "Platform/Capture/AudioCapture.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace vi::test {

// Host times at which a loud sound starts after a silence, in what a sound capture hears (the
// speakers' monitor in the player's tests): where the clicks of a click track were played.
class HeardOnsets {
public:
    // What is heard is the speakers' monitor, and the server hands a monitor each block of sound
    // when it is mixed, ahead of the speakers by the output's latency; that latency follows the
    // shortest fragment any listener asks for. Short fragments keep the monitor's lead, and the
    // wobble in how the monitor stamps what it hears, to a few milliseconds.
    static inline const capture::AudioCapture::Options kListening{2'000, {}};
    // The delegate to capture with; the object must outlive the capture.
    capture::AudioCapture::Delegate delegate();
    std::vector<double> onsets() const;
    // Waits until what was played up to the host time `until` has been heard, so its onsets are
    // in: the capture hands over what it heard in chunks, the last ones a while after they
    // played. False when that does not come within `timeout`.
    bool waitUntilHeard(double until, std::chrono::milliseconds timeout) const;

private:
    static constexpr float kLoud = 0.1f;
    // A click counts only after this much quiet (50 ms at 48 kHz), so one click is one onset.
    static constexpr int kQuietBefore = capture::AudioCapture::sampleRate / 20;
    mutable std::mutex mutex_;
    int quiet_ = 0;
    std::vector<double> onsets_;
    double heardUntil_ = 0; // host time of the end of the last chunk
};

// Onsets of clicks heard a fixed wall time apart, each moved onto that grid. The capture stamps
// a chunk when it gets it, so on a busy machine a single onset can come late; the grid is placed
// by the median of where the onsets fall on it, which such strays do not move. `worst` (when
// given) gets the largest distance an onset was moved, the capture's stamping error in the run.
std::vector<double> placedOnGrid(const std::vector<double>& onsets, double spacing, double* worst = nullptr);

} // namespace vi::test
