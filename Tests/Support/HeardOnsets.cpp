#include "Support/HeardOnsets.h"

#include <algorithm>
#include <cmath>

namespace vi::test {

capture::AudioCapture::Delegate HeardOnsets::delegate() {
    return {[this](const capture::AudioChunk& chunk) {
                std::lock_guard lock(mutex_);
                for (int i = 0; i < chunk.frames; ++i) {
                    const bool loud = std::abs(chunk.samples[i * chunk.channels]) > kLoud;
                    if (loud && quiet_ >= kQuietBefore)
                        onsets_.push_back(chunk.time + i / double(capture::AudioCapture::sampleRate));
                    quiet_ = loud ? 0 : quiet_ + 1;
                }
            },
            {}};
}

std::vector<double> HeardOnsets::onsets() const {
    std::lock_guard lock(mutex_);
    return onsets_;
}

std::vector<double> placedOnGrid(const std::vector<double>& onsets, double spacing, double* worst) {
    if (onsets.empty()) return {};
    std::vector<double> offsets;
    for (const double onset : onsets) offsets.push_back(std::remainder(onset - onsets.front(), spacing));
    std::nth_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(offsets.size() / 2), offsets.end());
    const double phase = onsets.front() + offsets[offsets.size() / 2];
    std::vector<double> placed;
    for (const double onset : onsets) {
        placed.push_back(phase + std::round((onset - phase) / spacing) * spacing);
        if (worst) *worst = std::max(*worst, std::abs(onset - placed.back()));
    }
    return placed;
}

} // namespace vi::test
