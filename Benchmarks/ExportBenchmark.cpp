// How long an export of a 60 s 1080p60 screen recording takes (default look: padding, shadow,
// redrawn pointer, click effects; sound; no speed-ups, so both sides encode every frame) against a
// plain ffmpeg transcode of the same file to the same size with libx264 "veryfast", the same bit
// rate, key-frame interval and AAC settings, timed in the same run.
// Targets: export / ffmpeg <= 1.25, and at least 60 output frames a second on 8 cores.
//
// The recording mostly holds still, as screen recordings do, and the project keeps the whole
// view, so most of each frame is what the frame before showed. `zooming` as the third argument
// zooms in and out all along instead, so that nearly every frame's window moves: the case
// where nothing of the frame before can be kept.
//
// Usage: ExportBenchmark [recording folder with recording.mp4 and input.json] [rounds] [zooming]
#include "Platform/Media/Asset.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Planning/Plan.h"
#include "Support/SyntheticRecording.h"
#include "Support/SyntheticSession.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace vi;
namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kFps = 60, kSeconds = 60;
constexpr double kRatioTarget = 1.25, kFpsTarget = 60;
constexpr double kZoom = 1.6; // how close the zooming project's closer framings are

double secondsOf(const auto& run)
{
    const auto begin = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The recording and its input log, made once into `folder` and reused by later runs.
void ensureRecording(const fs::path& folder)
{
    fs::create_directories(folder);
    if (!fs::exists(folder / "recording.mp4")) {
        std::printf("making a %g s %dx%d at %g fps recording in %s ...\n", kSeconds, kWidth, kHeight, kFps,
                    folder.c_str());
        test::RecordingSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.fps = kFps;
        spec.duration = kSeconds;
        spec.motionStart = 0;
        spec.bitRate = 8'000'000;
        spec.sounds = {test::SoundSpec::tone(440, 0.3)};
        test::makeRecording(folder / "recording.mp4.part", spec);
        fs::rename(folder / "recording.mp4.part", folder / "recording.mp4");
    }
    if (!fs::exists(folder / "input.json")) {
        const test::SyntheticSession session = test::makeSyntheticSession(kSeconds);
        session.log.save(folder / "input.json");
    }
}

double ffmpegTranscode(const fs::path& source, const fs::path& out, int64_t bitrate)
{
    const std::string command = "ffmpeg -v error -y -i '" + source.string() +
                                "' -map 0:v:0 -map 0:a? -c:v libx264 -preset veryfast -profile:v high -pix_fmt yuv420p"
                                " -s " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                " -b:v " + std::to_string(bitrate) + " -g " + std::to_string(int(2 * kFps)) +
                                " -color_primaries bt709 -color_trc bt709 -colorspace bt709"
                                " -c:a aac -b:a 192k -ar 48000 -ac 2 '" + out.string() + "'";
    double seconds = 0;
    int status = 0;
    seconds = secondsOf([&] { status = std::system(command.c_str()); });
    if (status != 0)
        std::printf("ffmpeg failed (%d)\n", status);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vi-export-benchmark";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    ensureRecording(folder);
    const fs::path source = folder / "recording.mp4";
    const media::Asset asset = media::Asset::open(source);
    const media::TrackInfo video = asset.videoTracks().at(0);

    Plan plan;
    plan.source = {video.uprightWidth, video.uprightHeight, asset.durationSeconds(), video.nominalFrameRate,
                   asset.hasAudio()};
    plan.segments = {{0, asset.durationSeconds(), 1, SpeedSegment::Reason::normal}};
    plan.shots = {{0, plan.baseView()}};
    if (argc > 3 && std::string(argv[3]) == "zooming") {
        // A new framing every second, alternating between the whole view and a closer one.
        const NRect base = plan.baseView();
        for (int second = 1; second < int(kSeconds); ++second) {
            const double x = 0.3 + 0.1 * (second % 4);
            const NRect closer = NRect::centered(x, 0.5, base.w / kZoom, base.h / kZoom);
            plan.shots.push_back({double(second), second % 2 == 1 ? closer : base});
        }
    }
    ExportOptions options{Project{}, InputLog::load(folder / "input.json"), kFps, 1};
    const int64_t bitrate = Exporter::automaticBitrate(kWidth, kHeight, kFps);

    // The default look's wallpaper is rendered and cached on first use: not part of the race.
    Exporter::exportVideo(source, Plan{plan.source, {{0, 0.2, 1, SpeedSegment::Reason::normal}}, plan.shots, 1, 1, {}},
                          options, folder / "warm-up.mp4");

    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    std::printf("cores usable: %u; project: %s\n", cores,
                plan.shots.size() > 1 ? "zooming in and out every second" : "whole view held");
    double bestRatio = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double ffmpegSeconds = ffmpegTranscode(source, folder / "ffmpeg.mp4", bitrate);
        ExportStats stats;
        const double exportSeconds =
            secondsOf([&] { stats = Exporter::exportVideo(source, plan, options, folder / "export.mp4"); });
        const double ratio = exportSeconds / ffmpegSeconds;
        bestRatio = std::min(bestRatio, ratio);
        std::printf("round %d: export %.2f s (%d frames, %.1f fps), ffmpeg %.2f s (%.1f fps), ratio export/ffmpeg %.3f\n",
                    round + 1, exportSeconds, stats.frames, stats.frames / exportSeconds, ffmpegSeconds,
                    kFps * kSeconds / ffmpegSeconds, ratio);
        std::fflush(stdout);
    }
    std::printf("best ratio %.3f (target <= %.2f); output fps target >= %g on 8 cores\n", bestRatio, kRatioTarget,
                kFpsTarget);
    return 0;
}
