#pragma once

#include "Platform/Media/PixelBuffer.h"

namespace vi::test {

// What planePsnr gives two planes that are the same sample for sample (the ratio is infinite).
constexpr double kIdenticalPsnr = 99;

// Peak signal-to-noise ratio, in dB, of one plane of two 4:2:0 pictures of the same size
// (plane 0 is luma at full size, 1 and 2 are chroma at half).
double planePsnr(const media::PixelBuffer& a, const media::PixelBuffer& b, int plane);

} // namespace vi::test
