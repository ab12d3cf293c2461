/*
 * Finds onsets in captured sound and snaps them to an even grid. The delegate, on the capture's
 * thread, counts quiet frames and records a host time when a loud frame follows at least
 * kQuietBefore quiet ones; waitUntilHeard polls, under the same mutex, the end time of the last
 * chunk.
 */
#include "Support/HeardOnsets.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace vi::test {

capture::AudioCapture::Delegate HeardOnsets::delegate() {
    return {[this](const capture::AudioChunk& chunk) {
                std::lock_guard lock(mutex_);
                for (int i = 0; i < chunk.frames; ++i) {
                    // Only the first channel of each interleaved frame is checked.
                    const bool loud = std::abs(chunk.samples[i * chunk.channels]) > kLoud;
                    if (loud && quiet_ >= kQuietBefore)
                        onsets_.push_back(chunk.time + i / double(capture::AudioCapture::sampleRate));
                    // quiet_ carries across chunks, so a silence split between them still counts;
                    // it starts at 0, so the very first sound counts only after that much quiet
                    // has been heard.
                    quiet_ = loud ? 0 : quiet_ + 1;
                }
                heardUntil_ = chunk.time + chunk.frames / double(capture::AudioCapture::sampleRate);
            },
            {}};
}

std::vector<double> HeardOnsets::onsets() const {
    std::lock_guard lock(mutex_);
    return onsets_;
}

bool HeardOnsets::waitUntilHeard(double until, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (heardUntil_ >= until) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<double> placedOnGrid(const std::vector<double>& onsets, double spacing, double* worst) {
    if (onsets.empty()) return {};
    std::vector<double> offsets;
    // Each offset lies within half a spacing of the first onset's grid; their median sets the
    // phase. With spacing 0.5 and onsets 10.0, 10.51, 11.0, 11.62, offsets are 0, 0.01, 0, 0.12,
    // the phase is 10.01, the onsets land on 10.01, 10.51, 11.01, 11.51 and worst becomes 0.11.
    for (const double onset : onsets) offsets.push_back(std::remainder(onset - onsets.front(), spacing));
    std::nth_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(offsets.size() / 2), offsets.end());
    const double phase = onsets.front() + offsets[offsets.size() / 2];
    std::vector<double> placed;
    for (const double onset : onsets) {
        placed.push_back(phase + std::round((onset - phase) / spacing) * spacing);
        // `worst` is only raised, so the caller sets its starting value.
        if (worst) *worst = std::max(*worst, std::abs(onset - placed.back()));
    }
    return placed;
}

} // namespace vi::test
