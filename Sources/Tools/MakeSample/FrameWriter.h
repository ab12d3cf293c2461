#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace vi::sample {

// One drawn H.264 track, its frames on a fixed grid of the script's time.
struct FrameTrack {
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    std::int64_t bitRate = 0;
    int keyFrameInterval = 0; // frames
};

struct FrameSource {
    // Draws the picture at `seconds` of the script into `frame` (the track's size, B G R A in memory).
    std::function<void(QImage& frame, double seconds)> draw;
    // Fills interleaved 48 kHz stereo whose first frame is `firstFrame`, counted from the script's
    // start. None: the file has no sound track.
    std::function<void(std::int64_t firstFrame, std::span<std::int16_t> interleaved)> sound = {};
    // Sees every frame once drawn, with its time in the file.
    std::function<void(const QImage& frame, double fileSeconds)> seen = {};
};

// Writes the frames from `from` to `until` seconds of the script into `output`, with the sound of
// the same stretch; the file's time starts at 0. The file is complete when this returns.
void writeFrames(const std::filesystem::path& output, const FrameTrack& track, double from, double until,
                 const FrameSource& source);

} // namespace vi::sample
