#include "RecordCore/Export/Exporter.h"

#include "Platform/Desktop/ThreadTimes.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/AssetWriter.h"
#include "Platform/Media/CompositionAudioReader.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/VideoTrackReader.h"
#include "Platform/Raster/WorkerPool.h"
#include "RecordCore/Composing/Compositor.h"
#include "RecordCore/Export/ExportActivity.h"
#include "RecordCore/Export/FrameRenderer.h"
#include "RecordCore/Documents/RecordError.h"
#include "RecordCore/Composing/Scene.h"
#include "RecordCore/Planning/Timeline.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include <pthread.h>
#include <sched.h>

namespace vi {

namespace {

// Bits per pixel per frame of the automatic rate: ample for screen content in H.264.
constexpr double kAutomaticBitsPerPixel = 0.06;
// A key frame at least every two seconds of output, so players can seek quickly.
constexpr double kKeyFrameSeconds = 2;
constexpr int64_t kSoundBitRate = 192000;
// The encoder takes most cores; frames are composed on up to half of them.
constexpr int kMostComposers = 6;
// Decoders and the encoder start their worker threads under the name of the thread that opens
// them; these names tell their processor time apart.
constexpr const char* kDecodingThreads = "vi.export.dec";
constexpr const char* kEncodingThreads = "vi.export.enc";
constexpr const char* kConvertingThreads = "vi.read.convert";

// Processor seconds by stage: the renderer's own threads, the decoders' and encoder's worker
// threads by name, and the rest of the process's time since `processBegin`.
ExportStageSeconds stageSeconds(const FrameRenderer& renderer, double processBegin)
{
    ExportStageSeconds stages = renderer.stageSeconds();
    const std::map<std::string, double> byName = platform::cpuSecondsByThreadName();
    const auto named = [&](const char* name) {
        const auto found = byName.find(name);
        return found == byName.end() ? 0.0 : found->second;
    };
    stages.decode += named(kDecodingThreads) + named(kConvertingThreads);
    stages.encode += named(kEncodingThreads);
    const double staged =
        stages.decode + stages.scene + stages.toBgra + stages.compose + stages.toYuv + stages.encode;
    stages.other = std::max(0.0, platform::processCpuSeconds() - processBegin - staged);
    return stages;
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool positiveFinite(double value) { return std::isfinite(value) && value > 0; }

// Writer failures become the user's "Could not write the video: ..."; read failures of the
// media layer pass through as they are.
[[noreturn]] void rethrowForUser(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const media::MediaError& failure) {
        if (failure.kind() == media::MediaErrorKind::writeFailed || failure.kind() == media::MediaErrorKind::invalidArgument)
            throw RecordError::writeFailed(failure.reason());
        throw;
    }
}

std::optional<media::VideoTrackReader> openCamera(const std::optional<std::filesystem::path>& path)
{
    if (!path)
        return std::nullopt;
    const platform::ThreadNameWhile naming(kDecodingThreads);
    // A camera file that is missing, has no video or cannot be decoded leaves the bubble out.
    try {
        const media::Asset asset = media::Asset::open(*path);
        if (!asset.hasVideo())
            return std::nullopt;
        return std::optional<media::VideoTrackReader>(std::in_place, asset,
                                                      media::VideoReaderOptions{0, media::VideoOutput::native, 0, 0});
    } catch (const media::MediaError&) {
        return std::nullopt;
    }
}

void pumpSound(media::CompositionAudioReader& reader, media::AssetWriter& writer, int track, std::exception_ptr& failure)
{
    pthread_setname_np(pthread_self(), "vi.export.audio");
    try {
        while (const auto chunk = reader.next())
            writer.appendAudio(track, {chunk->samples, static_cast<size_t>(chunk->frameCount) * media::kAudioChannels},
                               chunk->time);
        // The picture's media no longer waits for sound in the file's layout.
        writer.finishTrack(track);
    } catch (...) {
        failure = std::current_exception();
    }
}

} // namespace

namespace Exporter {

int64_t automaticBitrate(double width, double height, double fps)
{
    return static_cast<int64_t>(width * height * fps * kAutomaticBitsPerPixel);
}

ExportStats exportVideo(const std::filesystem::path& source, const Plan& plan, const ExportOptions& options,
                        const std::filesystem::path& to, const std::function<void(double)>& progress,
                        std::stop_token stop)
{
    // Work that can wait (the editor's filmstrip) gives the export the cores until it ends.
    const ExportActivity::Running running;
    const auto started = std::chrono::steady_clock::now();
    const double processBegin = platform::processCpuSeconds();
    if (!positiveFinite(options.fps))
        throw RecordError::writeFailed("the frame rate must be a positive number");
    if (!positiveFinite(options.scale))
        throw RecordError::writeFailed("the scale must be a positive number");

    const media::Asset asset = media::Asset::open(source);
    if (!asset.hasVideo())
        throw RecordError::noVideoTrack();
    std::optional<media::VideoTrackReader> reading;
    {
        const platform::ThreadNameWhile naming(kDecodingThreads);
        reading.emplace(asset, media::VideoReaderOptions{0, media::VideoOutput::native, 0, 0});
    }
    media::VideoTrackReader& video = *reading;

    const media::Composition sound = Timeline::composition(asset, plan, false);
    std::optional<media::CompositionAudioReader> soundReader;
    if (!sound.tracks(media::TrackKind::audio).empty())
        soundReader.emplace(sound);

    const OutputFormat format = options.format();
    const CanvasSize canvas = format.canvas(options.scale);
    const double fps = options.fps;
    media::AssetWriter writer(to);
    media::VideoTrackSettings settings;
    settings.width = static_cast<int>(canvas.width) & ~1; // 4:2:0 needs even sides
    settings.height = static_cast<int>(canvas.height) & ~1;
    settings.averageBitRate = options.bitrate.value_or(automaticBitrate(canvas.width, canvas.height, fps));
    settings.expectedFrameRate = fps;
    settings.maxKeyFrameInterval = static_cast<int>(std::min(kKeyFrameSeconds * fps, double(INT_MAX)));
    int videoTrack = 0, soundTrack = -1;
    try {
        videoTrack = writer.addVideoTrack(settings);
        if (soundReader)
            soundTrack = writer.addAudioTrack({kSoundBitRate});
        {
            const platform::ThreadNameWhile naming(kEncodingThreads);
            writer.start({options.waitingForOtherExport, stop});
        }
        writer.startSession({});
    } catch (...) {
        // A stop that ended the wait for another export of the file.
        if (stop.stop_requested())
            throw ExportStopped();
        rethrowForUser(std::current_exception());
    }

    std::optional<media::VideoTrackReader> camera = openCamera(options.camera);
    const Project& project = options.project;
    const double sourceAspect = plan.source.width > 0 && plan.source.height > 0
                                    ? static_cast<double>(plan.source.width) / plan.source.height
                                    : static_cast<double>(asset.videoTracks()[0].uprightWidth) /
                                          std::max(1, asset.videoTracks()[0].uprightHeight);
    raster::WorkerPool inline_(1); // each frame is composed whole on one composing thread
    const Compositor compositor(format, sourceAspect, Look(project), Cards::of(project), options.scale, plan.crop,
                                camera ? CameraStyle::of(project) : std::nullopt, PointerStyle::of(project),
                                CaptionLook::of(project, plan), inline_);
    const Scene scene(plan, project, options.log, fps);
    const double frameCount = std::floor(plan.outputDuration() * fps);
    const int total = static_cast<int>(std::clamp(frameCount, 1.0, double(INT_MAX)));
    const double cameraOffset = options.log ? options.log->cameraOffset.value_or(0) : 0;

    FrameRenderer renderer({plan, fps, video, writer, videoTrack, compositor, progress, scene, total,
                            camera ? &*camera : nullptr, cameraOffset,
                            options.composeThreads > 0 ? options.composeThreads
                                                       : std::clamp(usableCores() / 2, 1, kMostComposers),
                            stop, options.canvas,
                            options.composed});
    std::exception_ptr soundFailure;
    std::thread soundPump;
    if (soundReader)
        soundPump = std::thread(pumpSound, std::ref(*soundReader), std::ref(writer), soundTrack, std::ref(soundFailure));
    renderer.run();
    if (soundPump.joinable())
        soundPump.join();
    const ExportStageSeconds stages = stageSeconds(renderer, processBegin);

    for (const std::exception_ptr& failure : {renderer.failure(), soundFailure}) {
        if (failure) {
            writer.cancel();
            rethrowForUser(failure);
        }
    }
    if (renderer.frames() == 0) {
        writer.cancel();
        throw RecordError::writeFailed("the recording gave no picture to write");
    }
    try {
        writer.finish();
    } catch (...) {
        rethrowForUser(std::current_exception());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    return {renderer.frames(), plan.outputDuration(), elapsed.count(), stages};
}

} // namespace Exporter

} // namespace vi
