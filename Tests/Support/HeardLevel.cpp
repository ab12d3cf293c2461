/*
 * Keeps the largest absolute sample and the frame count that a capture delegate hands in, under
 * one mutex shared by the capture thread and the test's reads and resets.
 */
#include "Support/HeardLevel.h"

#include <cmath>

namespace vi::test {

capture::AudioCapture::Delegate HeardLevel::delegate() {
    return {[this](const capture::AudioChunk& chunk) {
                std::lock_guard lock(mutex_);
                // A chunk stamped before from_ is dropped whole, even when it ends after it.
                if (chunk.time < from_) return;
                for (int i = 0; i < chunk.frames * chunk.channels; ++i)
                    peak_ = std::max(peak_, std::abs(chunk.samples[i]));
                frames_ += chunk.frames;
            },
            {}};
}

// No chunk time is below negative infinity, so every chunk counts.
void HeardLevel::reset() { resetFrom(-std::numeric_limits<double>::infinity()); }

void HeardLevel::resetFrom(double hostTime) {
    std::lock_guard lock(mutex_);
    peak_ = 0;
    frames_ = 0;
    from_ = hostTime;
}

float HeardLevel::peak() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

double HeardLevel::heardSeconds() const {
    std::lock_guard lock(mutex_);
    return double(frames_) / capture::AudioCapture::sampleRate;
}

} // namespace vi::test
