/*
 * Writes synthetic test recordings through AssetWriter. writeVideo sets up the video and sound
 * tracks, then starts the writer and the session at sessionStart. For each frame time it has a
 * callback draw the frame and appends it. After each frame it feeds every sound track up to the
 * next frame's time, so audio and video stay interleaved. The callback draws either a desktop with
 * a window, a bouncing square and the frame's index as a FrameBarcode, or a camera face with the
 * barcode. Audio-only files use the same feeder without a video track.
 */
#include "Support/SyntheticRecording.h"

#include "Platform/Media/AssetWriter.h"
#include "Platform/Media/AudioFormat.h"
#include "Support/FrameBarcode.h"

#include "BgraPicture.h"
#include "CameraFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vi::test {

namespace {

using fixture::Bgr;

constexpr Bgr kDesktop{46, 40, 36};
constexpr Bgr kWindow{232, 228, 224};
constexpr Bgr kSquare{20, 120, 240};
// The square crosses this share of the picture's width each second once it moves.
constexpr double kSquareSpeed = 0.4;

// Views plane 0 as a BGRA picture so the fixture's drawing functions can paint it in place.
fixture::BgraPicture bgraOf(const media::PixelBuffer& picture)
{
    return {picture.data(0), picture.width(), picture.height(), picture.stride(0)};
}

void fillRect(const media::PixelBuffer& picture, int left, int top, int width, int height, Bgr colour)
{
    fixture::fillRect(bgraOf(picture), left, top, width, height, colour);
}

void drawBackground(const media::PixelBuffer& picture)
{
    const int w = picture.width(), h = picture.height();
    fillRect(picture, 0, 0, w, h, kDesktop);
    // For 1280×720 the window sits at 576,108 and is 640 wide and 504 tall.
    fillRect(picture, w * 45 / 100, h * 15 / 100, w * 50 / 100, h * 70 / 100, kWindow);
}

// For example, a height of 720 gives a side of 120; a height of 6 gives 1, which is raised to 2.
int squareSide(const RecordingSpec& spec) { return std::max(2, spec.height / 6); }

void drawMoving(const media::PixelBuffer& picture, const RecordingSpec& spec, int index, double t)
{
    const int side = squareSide(spec);
    // The square's top is at 55% of the height, which is 396 for a height of 720.
    fillRect(picture, squareLeft(spec, t), spec.height * 55 / 100, side, side, kSquare);
    FrameBarcode::draw(picture, index);
}

// Copies row by row, width × 4 bytes each, because the two strides may differ; both pictures must
// be the same size.
void copyPicture(const media::PixelBuffer& from, const media::PixelBuffer& to)
{
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.data(0) + static_cast<ptrdiff_t>(y) * to.stride(0),
                    from.data(0) + static_cast<ptrdiff_t>(y) * from.stride(0), static_cast<size_t>(from.width()) * 4);
}

std::vector<double> frameTimesOf(const RecordingSpec& spec)
{
    // Explicit frame times win over fps and duration.
    if (!spec.frameTimes.empty())
        return spec.frameTimes;
    std::vector<double> times;
    // A frame for every whole frame period that starts inside the duration.
    const auto count = static_cast<int>(std::ceil(spec.duration * spec.fps - 1e-9));
    for (int i = 0; i < count; ++i)
        times.push_back(i / spec.fps);
    return times;
}

// Writes every sound track up to `untilFrame` (48 kHz frames from the session start).
class SoundFeeder {
public:
    // Sound k goes to track k, so both lists must be in the same order and of the same length.
    SoundFeeder(media::AssetWriter& writer, std::vector<SoundSpec> sounds, std::vector<int> tracks,
                media::MediaTime origin)
        : writer_(writer), sounds_(std::move(sounds)), tracks_(std::move(tracks)), origin_(origin)
    {
    }

    void feedUntil(int64_t untilFrame)
    {
        constexpr int64_t kChunk = 1024;
        while (written_ < untilFrame) {
            const int64_t frames = std::min(kChunk, untilFrame - written_);
            // Each frame holds kAudioChannels interleaved samples.
            buffer_.resize(static_cast<size_t>(frames) * media::kAudioChannels);
            for (size_t k = 0; k < sounds_.size(); ++k) {
                // Passing written_ lets each sound continue from where the previous chunk ended.
                synthesize(sounds_[k], written_, buffer_);
                writer_.appendAudio(tracks_[k], buffer_,
                                    origin_ + media::MediaTime{written_, media::kAudioSampleRate});
            }
            written_ += frames;
        }
    }

private:
    media::AssetWriter& writer_;
    std::vector<SoundSpec> sounds_;
    std::vector<int> tracks_;
    media::MediaTime origin_;
    std::vector<int16_t> buffer_;
    // Kept across calls, so a later call with a smaller or equal limit writes nothing.
    int64_t written_ = 0;
};

template <typename DrawFrame>
SyntheticRecording writeVideo(const std::filesystem::path& path, const RecordingSpec& spec, DrawFrame drawFrame)
{
    media::AssetWriter writer(path, media::WriterOptions{spec.fragmented});
    media::VideoTrackSettings video;
    video.codec = spec.codec;
    video.width = spec.width;
    video.height = spec.height;
    video.averageBitRate = spec.bitRate;
    video.expectedFrameRate = spec.fps;
    // A 2 s interval at 30 fps allows at most 60 frames between key frames.
    video.maxKeyFrameInterval = static_cast<int>(std::lround(spec.keyFrameInterval * spec.fps));
    video.rotation = spec.rotation;
    const int videoTrack = writer.addVideoTrack(video);
    std::vector<int> soundTracks;
    for (size_t k = 0; k < spec.sounds.size(); ++k)
        soundTracks.push_back(writer.addAudioTrack());
    // Every track must be added before start, and the session begins at the origin that all
    // timestamps are offset from.
    writer.start();
    const auto origin = media::MediaTime::fromSeconds(spec.sessionStart);
    writer.startSession(origin);

    SoundFeeder sound(writer, spec.sounds, soundTracks, origin);
    SyntheticRecording made{path, frameTimesOf(spec)};
    media::PixelBufferPool& pool = writer.pixelBufferPool(videoTrack);
    for (size_t i = 0; i < made.frameTimes.size(); ++i) {
        const double t = made.frameTimes[i];
        media::PixelBuffer picture = pool.acquire();
        drawFrame(picture, static_cast<int>(i), t);
        writer.appendVideo(videoTrack, picture, origin + media::MediaTime::fromSeconds(t));
        // The sound is fed up to the next frame's time; after the last frame it goes up to the
        // duration. The min keeps frame times past the duration from feeding sound past it.
        const double soundUntil = i + 1 < made.frameTimes.size() ? made.frameTimes[i + 1] : spec.duration;
        sound.feedUntil(std::llround(std::min(soundUntil, spec.duration) * media::kAudioSampleRate));
    }
    // This covers the sound that is still missing when there are no frames or the last frame came
    // early.
    sound.feedUntil(std::llround(spec.duration * media::kAudioSampleRate));
    writer.finish(origin + media::MediaTime::fromSeconds(spec.duration));
    return made;
}

} // namespace

int squareLeft(const RecordingSpec& spec, double t)
{
    const int side = squareSide(spec);
    // For 1280×720: the side is 120, low is 128, high is 1032 and the span is 904.
    const double low = spec.width * 0.1;
    const double high = spec.width * 0.9 - side;
    // Before motionStart the travel is 0, so the square waits at low.
    const double travel = std::max(0.0, t - spec.motionStart) * kSquareSpeed * spec.width;
    // At least 1, so fmod never divides by zero when the picture is too narrow for the square.
    const double span = std::max(1.0, high - low);
    // Bounces between the two limits: a triangle wave over twice the span.
    const double phase = std::fmod(travel, 2 * span);
    return static_cast<int>(std::lround(low + (phase <= span ? phase : 2 * span - phase)));
}

void drawRecordingFrame(const media::PixelBuffer& bgra, const RecordingSpec& spec, int index, double t)
{
    drawBackground(bgra);
    drawMoving(bgra, spec, index, t);
}

SyntheticRecording makeRecording(const std::filesystem::path& path, const RecordingSpec& spec)
{
    // The still background is drawn once and copied into each frame.
    media::PixelBufferPool backgroundPool(media::PixelFormat::bgra, spec.width, spec.height);
    const media::PixelBuffer background = backgroundPool.acquire();
    drawBackground(background);
    // The lambda holds background by reference, which stays valid because writeVideo finishes
    // before this function returns.
    return writeVideo(path, spec, [&](const media::PixelBuffer& picture, int index, double t) {
        copyPicture(background, picture);
        drawMoving(picture, spec, index, t);
    });
}

std::filesystem::path makeAudioOnlyFile(const std::filesystem::path& path, const std::vector<SoundSpec>& sounds,
                                        double duration)
{
    media::AssetWriter writer(path);
    std::vector<int> tracks;
    for (size_t k = 0; k < sounds.size(); ++k)
        tracks.push_back(writer.addAudioTrack());
    writer.start();
    // Audio-only files start at time zero instead of at a session start.
    writer.startSession(media::MediaTime{});
    SoundFeeder feeder(writer, sounds, tracks, media::MediaTime{});
    feeder.feedUntil(std::llround(duration * media::kAudioSampleRate));
    writer.finish(media::MediaTime::fromSeconds(duration));
    return path;
}

SyntheticRecording makeCameraClip(const std::filesystem::path& path, double duration, int width, int height, double fps)
{
    RecordingSpec spec;
    spec.width = width;
    spec.height = height;
    spec.fps = fps;
    spec.duration = duration;
    spec.bitRate = 3'000'000;
    return writeVideo(path, spec, [&](const media::PixelBuffer& picture, int index, double t) {
        fixture::drawCameraFace(bgraOf(picture), t);
        FrameBarcode::draw(picture, index);
    });
}

RecordingSpec fullHdPlaybackSpec(double duration) {
    RecordingSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.fps = 60;
    spec.duration = duration;
    spec.motionStart = 0;
    // One second at 60 fps puts a key frame at least every 60 frames.
    spec.keyFrameInterval = 1;
    spec.bitRate = 8'000'000;
    return spec;
}

} // namespace vi::test
