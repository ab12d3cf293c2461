#pragma once

#include <QImage>

namespace vi::sample {

inline constexpr int width = 1920;
inline constexpr int height = 1080;
inline constexpr int framesPerSecond = 30;

// Draws the sample's frame at `seconds` into `frame` (width × height, 32-bit, B G R A in memory).
void drawFrame(QImage& frame, double seconds);

} // namespace vi::sample
