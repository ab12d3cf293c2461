#pragma once

#include "RecordCore/Documents/Project.h"

#include <filesystem>

namespace vi::test {

// The benchmarks' hour: its length, and how much the edit of it holds.
inline constexpr double hourSeconds = 3600;
inline constexpr int hourCuts = 300;
inline constexpr int hourBlocks = 200;
inline constexpr int hourCaptionWords = 10000;

// A project of the hour with 300 cuts, 100 speed and 100 zoom blocks of its own and 10,000
// caption words shown.
Project hourProject();

// Writes a one-hour 1080p recording of a still screen at `path` unless one is there: one frame a
// second with variable frame times, as capture writes a screen that holds still.
void makeHourRecording(const std::filesystem::path& path);

} // namespace vi::test
