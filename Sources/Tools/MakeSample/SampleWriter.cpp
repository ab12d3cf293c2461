#include "SampleWriter.h"

#include "SampleFrame.h"

namespace vi::sample {

namespace {

// A screen of text compresses well: this keeps the sample a few megabytes with sharp letters.
constexpr std::int64_t bitRate = 400'000;
// A key frame every two seconds, so the editor seeks quickly anywhere.
constexpr int keyFrameInterval = 2 * framesPerSecond;

} // namespace

void writeSample(const std::filesystem::path& output, double from, double until, FrameSource extras) {
    extras.draw = drawFrame;
    writeFrames(output, {width, height, framesPerSecond, bitRate, keyFrameInterval}, from, until, extras);
}

} // namespace vi::sample
