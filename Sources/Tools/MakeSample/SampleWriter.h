#pragma once

#include "FrameWriter.h"

#include <filesystem>

namespace vi::sample {

// Writes the sample's frames from `from` to `until` seconds of its script into `output` as H.264,
// with the settings of the sample itself; the file's time starts at 0. The whole sample is
// [0, duration]; tests write a shorter stretch of the same pictures. The sample itself is silent;
// a recording made of its pictures may add sound and watch the frames (`extras`; its `draw` is
// the sample's own).
void writeSample(const std::filesystem::path& output, double from, double until, FrameSource extras = {});

} // namespace vi::sample
