#include "FrameWriter.h"

#include "Platform/Media/AssetWriter.h"
#include "Platform/Media/AudioFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vi::sample {

namespace {

// Sound is handed over in pieces of this many frames, each as the video reaches it, so the
// file's tracks interleave as a recording's do.
constexpr std::int64_t soundPiece = 1024;

std::int64_t soundFrameAt(double seconds) { return std::llround(seconds * media::kAudioSampleRate); }

// Writes one track's sound from the script's `from` on, as far as the video has come.
class SoundFeed {
public:
    SoundFeed(media::AssetWriter& writer, int track, const FrameSource& source, double from)
        : writer_(writer), track_(track), source_(source), origin_(soundFrameAt(from)) {}

    void feedUntil(double fileSeconds) {
        if (!source_.sound) return;
        const std::int64_t until = soundFrameAt(fileSeconds);
        while (written_ < until) {
            const std::int64_t frames = std::min(soundPiece, until - written_);
            buffer_.resize(static_cast<std::size_t>(frames) * media::kAudioChannels);
            source_.sound(origin_ + written_, buffer_);
            writer_.appendAudio(track_, buffer_, media::MediaTime{written_, media::kAudioSampleRate});
            written_ += frames;
        }
    }

private:
    media::AssetWriter& writer_;
    int track_;
    const FrameSource& source_;
    std::int64_t origin_;
    std::int64_t written_ = 0;
    std::vector<std::int16_t> buffer_;
};

} // namespace

void writeFrames(const std::filesystem::path& output, const FrameTrack& track, double from, double until,
                 const FrameSource& source) {
    media::AssetWriter writer(output);
    media::VideoTrackSettings video;
    video.width = track.width;
    video.height = track.height;
    video.averageBitRate = track.bitRate;
    video.expectedFrameRate = track.framesPerSecond;
    video.maxKeyFrameInterval = track.keyFrameInterval;
    const int videoTrack = writer.addVideoTrack(video);
    const int soundTrack = source.sound ? writer.addAudioTrack() : -1;
    writer.start();
    writer.startSession(media::MediaTime::fromSeconds(0));
    SoundFeed sound(writer, soundTrack, source, from);
    QImage frame(track.width, track.height, QImage::Format_ARGB32_Premultiplied);
    // Frames sit on the script's own grid of frame times, so a stretch shows the very pictures the
    // whole script shows at those times.
    const double rate = track.framesPerSecond;
    const auto first = static_cast<int>(std::lround(from * rate));
    const auto end = static_cast<int>(std::lround(until * rate));
    for (int i = first; i < end; ++i) {
        const double t = static_cast<double>(i) / rate;
        source.draw(frame, t);
        if (source.seen) source.seen(frame, t - from);
        writer.appendVideo(videoTrack, media::ImageView::bgra(frame.constBits(), frame.width(), frame.height(),
                                                              static_cast<int>(frame.bytesPerLine())),
                           media::MediaTime::fromSeconds(t - from));
        sound.feedUntil(std::min(static_cast<double>(i + 1) / rate, until) - from);
    }
    sound.feedUntil(until - from);
    writer.finish(media::MediaTime::fromSeconds(until - from));
}

} // namespace vi::sample
