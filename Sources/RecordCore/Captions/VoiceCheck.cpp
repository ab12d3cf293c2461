#include "RecordCore/Captions/VoiceCheck.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace vi {

namespace {

// Levels are judged in blocks of 10 ms, the speech engine's own frame.
constexpr double kBlockSeconds = 0.01;
// The quiet level is the level nearly all of the stretch rises above: its fifth percentile.
constexpr double kQuietPercentile = 0.05;
// Spectra are taken over 32 ms windows at 16 kHz (31 Hz bands), fine enough to part a voice's
// harmonics; longer windows at higher rates keep about the same band width.
constexpr double kWindowSeconds = 0.032;
// The loudest band: five neighbouring bins, which hold all of a windowed tone wherever its
// frequency falls between bins.
constexpr int kBandHalfWidth = 2;
// Enough windows to see a word's changing spectrum; more only cost time.
constexpr int kMostWindows = 48;
constexpr double kFullScale = 32768.0;

void transform(std::vector<std::complex<double>>& values) {
    const size_t n = values.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / double(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> turn(1);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

size_t windowLength(int sampleRate) {
    size_t length = 1;
    while (double(length) < kWindowSeconds * sampleRate) length <<= 1;
    return length;
}

} // namespace

VoiceCheck::VoiceCheck(std::span<const int16_t> samples, int sampleRate)
    : samples_(samples), sampleRate_(sampleRate),
      blockLength_(std::max(1, int(std::lround(kBlockSeconds * sampleRate)))) {
    const size_t blocks = samples.size() / size_t(blockLength_);
    blockLevels_.reserve(blocks);
    for (size_t block = 0; block < blocks; ++block) {
        double sum = 0;
        for (int i = 0; i < blockLength_; ++i) {
            const double value = samples[block * size_t(blockLength_) + size_t(i)] / kFullScale;
            sum += value * value;
        }
        blockLevels_.push_back(std::sqrt(sum / blockLength_));
    }
    if (!blockLevels_.empty()) {
        std::vector<double> sorted = blockLevels_;
        const auto at = sorted.begin() + std::ptrdiff_t(double(sorted.size() - 1) * kQuietPercentile);
        std::nth_element(sorted.begin(), at, sorted.end());
        quietLevel_ = *at;
    }
}

std::vector<int> VoiceCheck::loudBlocks(double startSeconds, double endSeconds) const {
    const double blockSeconds = double(blockLength_) / sampleRate_;
    const int last = int(blockLevels_.size()) - 1;
    const int first = std::max(0, int(std::floor((startSeconds - kMarginSeconds) / blockSeconds)));
    const int end = std::min(last, int(std::ceil((endSeconds + kMarginSeconds) / blockSeconds)));
    double peak = 0;
    for (int block = first; block <= end; ++block) peak = std::max(peak, blockLevels_[size_t(block)]);
    std::vector<int> loud;
    if (peak < std::max(kQuietestVoice, quietLevel_ * kAboveQuiet)) return loud;
    const double loudLevel = std::max(kQuietestVoice, peak * kBelowPeak);
    for (int block = first; block <= end; ++block) {
        if (blockLevels_[size_t(block)] >= loudLevel) loud.push_back(block);
    }
    return loud;
}

double VoiceCheck::loudSeconds(double startSeconds, double endSeconds) const {
    return double(loudBlocks(startSeconds, endSeconds).size()) * blockLength_ / sampleRate_;
}

double VoiceCheck::toneShare(double startSeconds, double endSeconds) const {
    const std::vector<int> loud = loudBlocks(startSeconds, endSeconds);
    if (loud.empty()) return 0;
    const size_t length = windowLength(sampleRate_);
    std::vector<double> power(length / 2 + 1, 0.0);
    std::vector<std::complex<double>> values(length);
    const size_t every = std::max<size_t>(1, (loud.size() + kMostWindows - 1) / kMostWindows);
    for (size_t i = 0; i < loud.size(); i += every) {
        // A window centred on the loud block, kept inside the sound.
        const auto centre = std::ptrdiff_t(loud[i]) * blockLength_ + blockLength_ / 2;
        const auto latest = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(samples_.size()) - std::ptrdiff_t(length));
        const auto start = std::clamp<std::ptrdiff_t>(centre - std::ptrdiff_t(length / 2), 0, latest);
        for (size_t k = 0; k < length; ++k) {
            const size_t at = size_t(start) + k;
            const double sample = at < samples_.size() ? samples_[at] / kFullScale : 0.0;
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(k) / double(length));
            values[k] = sample * hann;
        }
        transform(values);
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(values[k]);
    }
    // The lowest bins carry hum and the window's own offset, no voice.
    power[0] = 0;
    double total = 0;
    for (double p : power) total += p;
    if (total <= 0) return 0;
    double band = 0;
    for (int k = 0; k < int(power.size()); ++k) {
        double sum = 0;
        for (int j = std::max(0, k - kBandHalfWidth); j <= std::min(int(power.size()) - 1, k + kBandHalfWidth); ++j)
            sum += power[size_t(j)];
        band = std::max(band, sum);
    }
    return band / total;
}

bool VoiceCheck::voiceLike(double startSeconds, double endSeconds) const {
    return loudSeconds(startSeconds, endSeconds) >= kShortestVoiceSeconds - 1e-9 &&
           toneShare(startSeconds, endSeconds) <= kToneShare;
}

} // namespace vi
