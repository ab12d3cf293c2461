#include "RecordCore/Session/Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vi {

namespace {
// The quietest level the meter tells apart from silence, in dBFS, and the RMS floor that keeps the
// logarithm finite.
constexpr double floorDecibels = 50.0;
constexpr double minimumRms = 0.000001;
// A quieter measure moves the level this share of the way each buffer.
constexpr double fallShare = 0.18;

template <typename Sample>
double sumOfSquares(const unsigned char* bytes, std::size_t count, double scale) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Sample sample;
        std::memcpy(&sample, bytes + i * sizeof(Sample), sizeof(Sample)); // buffers need not be aligned
        const double value = static_cast<double>(sample) * scale;
        sum += value * value;
    }
    return sum;
}
} // namespace

std::optional<double> loudness(const void* data, std::size_t bytes, SampleFormat format) {
    if (!data || bytes == 0) return std::nullopt;
    std::size_t width = 0;
    if (format.bitsPerChannel == 32 && format.isFloat) {
        width = 4;
    } else if (format.bitsPerChannel == 16) {
        width = 2; // integer samples, whatever the float flag claims
    } else {
        return std::nullopt;
    }
    const std::size_t count = bytes / width;
    if (count == 0) return std::nullopt;
    const auto* raw = static_cast<const unsigned char*>(data);
    const double sum = width == 4 ? sumOfSquares<float>(raw, count, 1.0) : sumOfSquares<std::int16_t>(raw, count, 1.0 / 32768.0);
    const double rms = std::sqrt(sum / static_cast<double>(count));
    const double level = (20.0 * std::log10(std::max(rms, minimumRms)) + floorDecibels) / floorDecibels;
    if (std::isnan(level)) return 0.0;
    return std::clamp(level, 0.0, 1.0);
}

double smoothedLevel(double current, double measured) {
    if (measured > current) return measured;
    return (1.0 - fallShare) * current + fallShare * measured;
}

} // namespace vi
