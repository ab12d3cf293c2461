#include "SampleWriter.h"

#include "Platform/Media/AssetWriter.h"
#include "SampleFrame.h"

#include <QImage>

#include <cmath>

namespace vi::sample {

namespace {

// A screen of text compresses well: this keeps the sample a few megabytes with sharp letters.
constexpr std::int64_t bitRate = 400'000;
// A key frame every two seconds, so the editor seeks quickly anywhere.
constexpr int keyFrameInterval = 2 * framesPerSecond;

} // namespace

void writeSample(const std::filesystem::path& output, double from, double until) {
    media::AssetWriter writer(output);
    media::VideoTrackSettings video;
    video.width = width;
    video.height = height;
    video.averageBitRate = bitRate;
    video.expectedFrameRate = framesPerSecond;
    video.maxKeyFrameInterval = keyFrameInterval;
    const int track = writer.addVideoTrack(video);
    writer.start();
    writer.startSession(media::MediaTime::fromSeconds(0));
    QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
    // Frames sit on the script's own grid of frame times, so a stretch shows the very pictures the
    // whole sample shows at those times.
    const auto first = static_cast<int>(std::lround(from * framesPerSecond));
    const auto end = static_cast<int>(std::lround(until * framesPerSecond));
    for (int i = first; i < end; ++i) {
        const double t = static_cast<double>(i) / framesPerSecond;
        drawFrame(frame, t);
        writer.appendVideo(track, media::ImageView::bgra(frame.constBits(), frame.width(), frame.height(),
                                                         static_cast<int>(frame.bytesPerLine())),
                           media::MediaTime::fromSeconds(t - from));
    }
    writer.finish(media::MediaTime::fromSeconds(until - from));
}

} // namespace vi::sample
