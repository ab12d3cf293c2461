#pragma once

#include <cstddef>
#include <optional>

namespace vi {

// How the samples of a sound buffer are stored, as a sound format describes them.
struct SampleFormat {
    bool isFloat = true;
    int bitsPerChannel = 32;
};

// The level of a buffer of sound for a meter, 0 to 1, linear in decibels: -50 dBFS and below give
// 0, full scale gives 1. Every sample counts, whatever the channels. None when the buffer cannot be
// measured (no bytes, a format other than 32-bit float or 16-bit integer, less than one sample).
// Reads in place and allocates nothing.
std::optional<double> loudness(const void* data, std::size_t bytes, SampleFormat format);

// The meter's next shown level: a louder measure shows at once, a quieter one is approached slowly,
// so speech reads as a steady bar rather than a flicker.
double smoothedLevel(double current, double measured);

} // namespace vi
