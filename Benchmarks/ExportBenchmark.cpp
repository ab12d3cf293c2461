// How long an export of a 60 s 1080p60 screen recording takes (default look: padding, shadow,
// redrawn pointer, click effects; sound; no speed-ups, so both sides encode every frame) against
// plain ffmpeg transcodes to the same size with libx264 "veryfast", the same bit rate, key-frame
// interval and AAC settings, all timed in the same run:
// - the source transcode encodes the recording itself;
// - the same-picture transcode encodes the export's own output (transcoding the exported file),
//   so that both sides encode the same picture and the ratio shows what composing costs beyond
//   decoding and encoding (x264 spends more on a moving picture than on a still one).
// Each round also prints the export's processor seconds by stage, from the threads' own clocks.
//
// Cases (third argument):
// - held: the whole view all along; the recording mostly holds still, as screen recordings do,
//   so most of each frame is what the frame before showed;
// - zooming: a new framing every second, in and out, so that nearly every frame's window moves:
//   the case where nothing of the frame before can be kept;
// - camera: the held view with a 30 fps 1280x720 camera file in the default bubble;
// - settling: one zoom in after a second, held to the end, as a recording with a single focus
//   is: the view comes to rest and is then drawn again only where the recording changes.
//
// Each round also prints the floor under export/source: decoding the recording and encoding
// the export's own picture alone, with composing free.
//
// Usage: ExportBenchmark [recording folder] [rounds] [held|zooming|camera|settling]
#include "Platform/Media/Asset.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Planning/Plan.h"
#include "Support/SyntheticRecording.h"
#include "Support/SyntheticSession.h"

#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace vi;
namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kFps = 60, kSeconds = 60;
constexpr int kCameraWidth = 1280, kCameraHeight = 720;
constexpr double kCameraFps = 30;
constexpr double kZoom = 1.6; // how close the zooming project's closer framings are
constexpr int kBadArgument = 2;

enum class Case { held, zooming, camera, settling };

struct Arguments {
    fs::path folder;
    int rounds = 1;
    Case project = Case::held;
};

const char* nameOf(Case project)
{
    switch (project) {
    case Case::held: return "held";
    case Case::zooming: return "zooming";
    case Case::camera: return "camera";
    case Case::settling: return "settling";
    }
    return "";
}

// The ratios' targets: on 2 cores and on 8; the same-picture ratio is set for zooming only.
struct Targets {
    double sourceTwo, sourceEight;
    std::optional<double> samePictureTwo, samePictureEight;
};

Targets targetsOf(Case project)
{
    switch (project) {
    case Case::held: return {1.15, 0.75, std::nullopt, std::nullopt};
    case Case::zooming: return {1.30, 1.25, 1.10, 0.90};
    case Case::camera: return {1.20, 1.25, std::nullopt, std::nullopt};
    case Case::settling: return {1.15, 0.75, std::nullopt, std::nullopt}; // as the held view
    }
    return {};
}

[[noreturn]] void refuse(const std::string& why)
{
    std::fprintf(stderr,
                 "ExportBenchmark: %s (usage: ExportBenchmark [recording folder] [rounds] [held|zooming|camera|settling])\n",
                 why.c_str());
    std::exit(kBadArgument);
}

Arguments parse(int argc, char** argv)
{
    Arguments arguments;
    arguments.folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vi-export-benchmark";
    if (arguments.folder.empty())
        refuse("the recording folder is empty");
    if (argc > 2) {
        const std::string_view text = argv[2];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), arguments.rounds);
        if (error != std::errc() || end != text.data() + text.size() || arguments.rounds < 1)
            refuse("the rounds must be a whole number of at least 1, not \"" + std::string(text) + "\"");
    }
    if (argc > 3) {
        const std::string_view name = argv[3];
        if (name == "held")
            arguments.project = Case::held;
        else if (name == "zooming")
            arguments.project = Case::zooming;
        else if (name == "camera")
            arguments.project = Case::camera;
        else if (name == "settling")
            arguments.project = Case::settling;
        else
            refuse("unknown case \"" + std::string(name) + "\"");
    }
    if (argc > 4)
        refuse("too many arguments");
    std::error_code error;
    fs::create_directories(arguments.folder, error);
    if (error || !fs::is_directory(arguments.folder) || access(arguments.folder.c_str(), W_OK) != 0)
        refuse("cannot write in " + arguments.folder.string());
    return arguments;
}

double secondsOf(const auto& run)
{
    const auto begin = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The recording, its input log and the camera file, made once into `folder` and reused by later runs.
void ensureRecording(const fs::path& folder, bool camera)
{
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
    if (camera && !fs::exists(folder / "camera.mp4")) {
        std::printf("making a %g s %dx%d at %g fps camera file ...\n", kSeconds, kCameraWidth, kCameraHeight,
                    kCameraFps);
        test::makeCameraClip(folder / "camera.mp4.part", kSeconds, kCameraWidth, kCameraHeight, kCameraFps);
        fs::rename(folder / "camera.mp4.part", folder / "camera.mp4");
    }
}

// Processor seconds of the child processes that ended so far.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall = 0;
    double cpu = 0; // processor seconds over all threads
};

Timing ffmpegTranscode(const fs::path& source, const fs::path& out, int64_t bitrate)
{
    const std::string command = "ffmpeg -v error -y -i '" + source.string() +
                                "' -map 0:v:0 -map 0:a? -c:v libx264 -preset veryfast -profile:v high -pix_fmt yuv420p"
                                " -s " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                " -b:v " + std::to_string(bitrate) + " -g " + std::to_string(int(2 * kFps)) +
                                " -color_primaries bt709 -color_trc bt709 -colorspace bt709"
                                " -c:a aac -b:a 192k -ar 48000 -ac 2 '" + out.string() + "'";
    int status = 0;
    const double cpuBefore = childrenCpuSeconds();
    const double seconds = secondsOf([&] { status = std::system(command.c_str()); });
    if (status != 0)
        std::printf("ffmpeg failed (%d)\n", status);
    return {seconds, childrenCpuSeconds() - cpuBefore};
}

Plan planOf(const media::Asset& asset, Case project)
{
    const media::TrackInfo video = asset.videoTracks().at(0);
    Plan plan;
    plan.source = {video.uprightWidth, video.uprightHeight, asset.durationSeconds(), video.nominalFrameRate,
                   asset.hasAudio()};
    plan.segments = {{0, asset.durationSeconds(), 1, SpeedSegment::Reason::normal}};
    plan.shots = {{0, plan.baseView()}};
    if (project == Case::zooming) {
        // A new framing every second, alternating between the whole view and a closer one.
        const NRect base = plan.baseView();
        for (int second = 1; second < int(kSeconds); ++second) {
            const double x = 0.3 + 0.1 * (second % 4);
            const NRect closer = NRect::centered(x, 0.5, base.w / kZoom, base.h / kZoom);
            plan.shots.push_back({double(second), second % 2 == 1 ? closer : base});
        }
    }
    if (project == Case::settling) {
        const NRect base = plan.baseView();
        plan.shots.push_back({1, NRect::centered(0.4, 0.5, base.w / kZoom, base.h / kZoom)});
    }
    return plan;
}

double stageTotal(const ExportStageSeconds& cpu)
{
    return cpu.decode + cpu.scene + cpu.toBgra + cpu.compose + cpu.toYuv + cpu.encode + cpu.other;
}

void printStages(const ExportStageSeconds& cpu)
{
    const double total = stageTotal(cpu);
    std::printf("  export cpu s: decode %.2f | scene %.2f | to BGRA %.2f | resample/compose %.2f | BGRA->4:2:0 %.2f | "
                "encode %.2f | other %.2f | total %.2f\n",
                cpu.decode, cpu.scene, cpu.toBgra, cpu.compose, cpu.toYuv, cpu.encode, cpu.other, total);
}

std::string loadAverage()
{
    double loads[3] = {};
    if (getloadavg(loads, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", loads[0], loads[1], loads[2]);
    return text;
}

int run(const Arguments& arguments)
{
    const fs::path& folder = arguments.folder;
    const bool withCamera = arguments.project == Case::camera;
    ensureRecording(folder, withCamera);
    const fs::path source = folder / "recording.mp4";
    const media::Asset asset = media::Asset::open(source);
    const Plan plan = planOf(asset, arguments.project);
    std::optional<fs::path> camera;
    if (withCamera)
        camera = folder / "camera.mp4";
    ExportOptions options{Project{}, InputLog::load(folder / "input.json"), kFps, 1, std::nullopt, camera};
    const int64_t bitrate = Exporter::automaticBitrate(kWidth, kHeight, kFps);

    // The default look's wallpaper is rendered and cached on first use: not part of the race.
    Exporter::exportVideo(source, Plan{plan.source, {{0, 0.2, 1, SpeedSegment::Reason::normal}}, plan.shots, 1, 1, {}},
                          options, folder / "warm-up.mp4");

    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    std::printf("cores usable: %u; case: %s; load average at start: %s\n", cores, nameOf(arguments.project),
                loadAverage().c_str());
    double bestSource = 1e9, bestSame = 1e9;
    for (int round = 0; round < arguments.rounds; ++round) {
        const Timing sourceRun = ffmpegTranscode(source, folder / "ffmpeg.mp4", bitrate);
        ExportStats stats;
        const double exportSeconds =
            secondsOf([&] { stats = Exporter::exportVideo(source, plan, options, folder / "export.mp4"); });
        const Timing sameRun = ffmpegTranscode(folder / "export.mp4", folder / "same-picture.mp4", bitrate);
        const double sourceRatio = exportSeconds / sourceRun.wall;
        const double sameRatio = exportSeconds / sameRun.wall;
        bestSource = std::min(bestSource, sourceRatio);
        bestSame = std::min(bestSame, sameRatio);
        std::printf("round %d: export %.2f s (%d frames, %.1f fps); source transcode %.2f s, same-picture transcode "
                    "%.2f s; export/source %.3f, export/same-picture %.3f; load %s\n",
                    round + 1, exportSeconds, stats.frames, stats.frames / exportSeconds, sourceRun.wall, sameRun.wall,
                    sourceRatio, sameRatio, loadAverage().c_str());
        // Processor seconds hardly change with the machine's load, where the times above do.
        const double exportCpu = stageTotal(stats.cpu);
        std::printf("  cpu s: export %.2f, source transcode %.2f, same-picture transcode %.2f; export/source %.3f, "
                    "export/same-picture %.3f\n",
                    exportCpu, sourceRun.cpu, sameRun.cpu, exportCpu / sourceRun.cpu, exportCpu / sameRun.cpu);
        printStages(stats.cpu);
        // The export cannot cost less than decoding the recording and encoding its own picture,
        // whatever composing costs: the floor under export/source at this preset and bit rate.
        const double floorCpu = stats.cpu.decode + stats.cpu.encode;
        std::printf("  floor (decode + encode alone): %.2f cpu s, %.3f of the source transcode\n", floorCpu,
                    floorCpu / sourceRun.cpu);
        std::fflush(stdout);
    }
    const Targets targets = targetsOf(arguments.project);
    const bool two = cores <= 2;
    std::printf("best export/source %.3f (target <= %.2f on %s)", bestSource, two ? targets.sourceTwo : targets.sourceEight,
                two ? "2 cores" : "8 cores");
    const std::optional<double> sameTarget = two ? targets.samePictureTwo : targets.samePictureEight;
    if (sameTarget)
        std::printf(", best export/same-picture %.3f (target <= %.2f)\n", bestSame, *sameTarget);
    else
        std::printf(", best export/same-picture %.3f\n", bestSame);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const Arguments arguments = parse(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        return run(arguments);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "ExportBenchmark: %s\n", failure.what());
        return 1;
    }
}
