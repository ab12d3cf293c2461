#pragma once

#include <filesystem>

namespace vi::sample {

// Writes the sample's frames from `from` to `until` seconds of its script into `output` as H.264,
// with the settings of the sample itself; the file's time starts at 0. The whole sample is
// [0, duration]; tests write a shorter stretch of the same pictures.
void writeSample(const std::filesystem::path& output, double from, double until);

} // namespace vi::sample
