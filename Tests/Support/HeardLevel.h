#pragma once

#include "Platform/Capture/AudioCapture.h"

#include <limits>
#include <mutex>

namespace vi::test {

// How loud what a sound capture hears is (the speakers' monitor in the player's tests), as the
// largest sample heard since the last reset: where HeardOnsets tells when sounds start, this
// tells whether anything sounded at all over a stretch.
class HeardLevel {
public:
    // The delegate to capture with; the object must outlive the capture.
    capture::AudioCapture::Delegate delegate();
    // Starts a new stretch; sound already handed to the server is heard in it too.
    void reset();
    // Starts a new stretch of what sounded from `hostTime` (HostClock seconds) on: sound captured
    // before it is left out however late it arrives, so a stretch begun as playback stops holds
    // none of what played before.
    void resetFrom(double hostTime);
    // The largest absolute sample of the stretch (0: silence), and how much sound it held.
    float peak() const;
    double heardSeconds() const;

    // Below this a null sink's monitor counts as silent: far under any sound a test plays, above
    // the rounding of a mix of nothing.
    static constexpr float kSilent = 0.001f;

private:
    mutable std::mutex mutex_;
    float peak_ = 0;
    long frames_ = 0;
    double from_ = -std::numeric_limits<double>::infinity();
};

} // namespace vi::test
