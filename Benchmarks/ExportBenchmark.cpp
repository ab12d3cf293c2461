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
// the export's own picture alone, with composing free, and export/floor, what composing adds
// to it.
//
// Canvases (fourth argument): the export composed in BGRA and converted, or composed straight
// into 4:2:0 planes; "both" (the default) times both in every round and then compares their
// pictures before encoding, frame by frame (PSNR of each plane, minimum and mean; two frames of
// each saved as PNG beside the recording), and for the zooming case the peak resident size of
// a 4K export of the first seconds in a process of its own.
//
// Usage: ExportBenchmark [recording folder] [rounds] [held|zooming|camera|settling] [both|bgra|planes]
#include "Platform/Media/Asset.h"
#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/PixelBufferPool.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Planning/Plan.h"
#include "Support/PlanePsnr.h"
#include "Support/SyntheticRecording.h"
#include "Support/SyntheticSession.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace vi;
namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kFps = 60, kSeconds = 60;
constexpr int kCameraWidth = 1280, kCameraHeight = 720;
constexpr double kCameraFps = 30;
constexpr double kZoom = 1.6; // how close the zooming project's closer framings are
constexpr int kBadArgument = 2;
// The peak resident size is read from a 4K export of the zooming project's first seconds: the
// pools and queues reach their steady size within the first second.
constexpr double kPeakSeconds = 10;
constexpr double kPeakScale = 2; // 3840 x 2160
// The frames saved as PNG for the eye: just after two of the session's clicks, with the
// pointer and its click effect on the window (the pointer hides while idle).
constexpr double kLookedAtSeconds[] = {6.45, 14.0};
// How many frames one export of the comparison may run ahead of the other.
constexpr std::size_t kFramesAhead = 16;
constexpr const char* kPeakMode = "--peak-rss";

enum class Case { held, zooming, camera, settling };

struct Arguments {
    fs::path folder;
    int rounds = 1;
    Case project = Case::held;
    std::vector<ExportCanvas> canvases{ExportCanvas::bgra, ExportCanvas::planes};
};

const char* nameOf(ExportCanvas canvas) { return canvas == ExportCanvas::bgra ? "bgra" : "planes"; }

std::optional<ExportCanvas> canvasNamed(std::string_view name)
{
    if (name == "bgra")
        return ExportCanvas::bgra;
    if (name == "planes")
        return ExportCanvas::planes;
    return std::nullopt;
}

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
                 "ExportBenchmark: %s (usage: ExportBenchmark [recording folder] [rounds] [held|zooming|camera|settling] "
                 "[both|bgra|planes])\n",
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
    if (argc > 4) {
        const std::string_view name = argv[4];
        if (const std::optional<ExportCanvas> canvas = canvasNamed(name))
            arguments.canvases = {*canvas};
        else if (name != "both")
            refuse("unknown canvas \"" + std::string(name) + "\"");
    }
    if (argc > 5)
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

// Compares the pictures of two exports of one plan made at once, frame by frame as each hands
// them to its encoder: the one ahead waits for the other within a few frames.
class PictureComparison {
public:
    explicit PictureComparison(const fs::path& folder, double fps) : folder_(folder), fps_(fps) {}

    // Called by export `side` (0 or 1) with its frame's picture before encoding.
    void offer(int side, int frame, const media::PixelBuffer& picture)
    {
        media::PixelBuffer copy = copyOf(picture);
        for (const double seconds : kLookedAtSeconds)
            if (frame == int(seconds * fps_))
                save(copy, side, frame);
        std::unique_lock lock(mutex_);
        auto& theirs = waiting_[std::size_t(1 - side)];
        if (const auto found = theirs.find(frame); found != theirs.end()) {
            const media::PixelBuffer other = std::move(found->second);
            theirs.erase(found);
            changed_.notify_all();
            lock.unlock();
            record(frame, side == 0 ? copy : other, side == 0 ? other : copy);
            return;
        }
        changed_.wait(lock, [&] { return waiting_[std::size_t(side)].size() < kFramesAhead || ended_[std::size_t(1 - side)]; });
        waiting_[std::size_t(side)].emplace(frame, std::move(copy));
    }

    // Export `side` has handed over its last frame (or failed).
    void ended(int side)
    {
        std::lock_guard lock(mutex_);
        ended_[std::size_t(side)] = true;
        changed_.notify_all();
    }

    void print(const char* first, const char* second) const
    {
        std::lock_guard lock(mutex_);
        const std::size_t unmatched = waiting_[0].size() + waiting_[1].size();
        std::printf("pictures before encoding, %s against %s, %d frames compared%s:\n", second, first, compared_,
                    unmatched ? (", " + std::to_string(unmatched) + " left without a partner").c_str() : "");
        const char* names[] = {"Y", "U", "V"};
        const double floors[] = {45, 42, 42};
        for (int plane = 0; plane < 3; ++plane) {
            const double mean = compared_ ? sums_[std::size_t(plane)] / compared_ : 0;
            std::printf("  PSNR %s: min %.2f dB (frame %d), mean %.2f dB (target >= %.0f for every frame: %s)\n",
                        names[plane], minimum_[std::size_t(plane)], worstFrame_[std::size_t(plane)], mean,
                        floors[plane], minimum_[std::size_t(plane)] >= floors[plane] ? "met" : "NOT MET");
        }
        std::printf("  frames looked at: %s/look-<canvas>-<frame>.png\n", folder_.c_str());
    }

private:
    media::PixelBuffer copyOf(const media::PixelBuffer& picture)
    {
        media::PixelBuffer copy;
        {
            std::lock_guard lock(mutex_);
            if (!pool_)
                pool_ = std::make_unique<media::PixelBufferPool>(media::PixelFormat::yuv420p, picture.width(),
                                                                 picture.height(), picture.matrix(), picture.range());
            copy = pool_->acquire();
        }
        for (int plane = 0; plane < 3; ++plane) {
            const int shift = plane == 0 ? 0 : 1;
            for (int y = 0; y < (picture.height() >> shift); ++y)
                std::memcpy(copy.data(plane) + std::ptrdiff_t(y) * copy.stride(plane),
                            picture.data(plane) + std::ptrdiff_t(y) * picture.stride(plane),
                            std::size_t(picture.width() >> shift));
        }
        return copy;
    }

    void record(int frame, const media::PixelBuffer& first, const media::PixelBuffer& second)
    {
        std::array<double, 3> psnr{};
        for (int plane = 0; plane < 3; ++plane)
            psnr[std::size_t(plane)] = test::planePsnr(first, second, plane);
        std::lock_guard lock(mutex_);
        ++compared_;
        for (std::size_t plane = 0; plane < 3; ++plane) {
            sums_[plane] += psnr[plane];
            if (psnr[plane] < minimum_[plane]) {
                minimum_[plane] = psnr[plane];
                worstFrame_[plane] = frame;
            }
        }
    }

    void save(const media::PixelBuffer& picture, int side, int frame) const
    {
        const media::PixelBuffer bgra =
            media::PixelBufferPool(media::PixelFormat::bgra, picture.width(), picture.height()).acquire();
        media::ColorConverter(false).convert(picture.view(), bgra);
        const QImage image(bgra.data(0), bgra.width(), bgra.height(), bgra.stride(0), QImage::Format_RGB32);
        const fs::path file = folder_ / ("look-" + std::string(side == 0 ? "bgra" : "planes") + "-" +
                                         std::to_string(frame) + ".png");
        image.save(QString::fromStdString(file.string()));
    }

    const fs::path folder_;
    const double fps_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<media::PixelBufferPool> pool_;
    std::array<std::map<int, media::PixelBuffer>, 2> waiting_;
    std::array<bool, 2> ended_{};
    int compared_ = 0;
    std::array<double, 3> sums_{};
    std::array<double, 3> minimum_{test::kIdenticalPsnr, test::kIdenticalPsnr, test::kIdenticalPsnr};
    std::array<int, 3> worstFrame_{};
};

// Both canvases' exports of the same plan at once, their pictures compared before encoding.
void comparePictures(const fs::path& source, const Plan& plan, const ExportOptions& options, const fs::path& folder)
{
    PictureComparison comparison(folder, options.fps);
    std::array<std::exception_ptr, 2> failures;
    std::vector<std::thread> exports;
    const ExportCanvas canvases[] = {ExportCanvas::bgra, ExportCanvas::planes};
    for (int side = 0; side < 2; ++side) {
        exports.emplace_back([&, side] {
            ExportOptions mine = options;
            mine.canvas = canvases[side];
            mine.composed = [&, side](int frame, const media::PixelBuffer& picture) {
                comparison.offer(side, frame, picture);
            };
            try {
                Exporter::exportVideo(source, plan, mine, folder / ("compared-" + std::string(nameOf(mine.canvas)) + ".mp4"));
            } catch (...) {
                failures[std::size_t(side)] = std::current_exception();
            }
            comparison.ended(side);
        });
    }
    for (std::thread& running : exports)
        running.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    comparison.print("bgra", "planes");
}

// The peak resident size, in MB, of this program run again to export the zooming project's
// first seconds at 4K on `canvas` and nothing else.
double peakResidentMegabytes(const fs::path& folder, ExportCanvas canvas)
{
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string mode = kPeakMode, where = folder.string(), name = nameOf(canvas);
    char* arguments[] = {self.data(), mode.data(), where.data(), name.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ) != 0)
        throw std::runtime_error("cannot start " + self);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the 4K export on " + name + " failed");
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

int exportForPeak(const fs::path& folder, ExportCanvas canvas)
{
    const fs::path source = folder / "recording.mp4";
    const media::Asset asset = media::Asset::open(source);
    Plan plan = planOf(asset, Case::zooming);
    plan.segments = {{0, kPeakSeconds, 1, SpeedSegment::Reason::normal}};
    ExportOptions options{Project{}, InputLog::load(folder / "input.json"), kFps, kPeakScale};
    options.canvas = canvas;
    Exporter::exportVideo(source, plan, options, folder / ("peak-" + std::string(nameOf(canvas)) + ".mp4"));
    return 0;
}

// One canvas's figures over the rounds.
struct Summary {
    double bestSource = 1e9, bestSame = 1e9, worstSame = 0, bestFloor = 1e9, worstFloor = 0;
    double composeCpu = 0, exportCpu = 0; // summed over the rounds
};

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
    std::map<ExportCanvas, Summary> summaries;
    for (int round = 0; round < arguments.rounds; ++round) {
        const Timing sourceRun = ffmpegTranscode(source, folder / "ffmpeg.mp4", bitrate);
        std::printf("round %d: source transcode %.2f s, %.2f cpu s\n", round + 1, sourceRun.wall, sourceRun.cpu);
        for (const ExportCanvas canvas : arguments.canvases) {
            options.canvas = canvas;
            const fs::path out = folder / ("export-" + std::string(nameOf(canvas)) + ".mp4");
            ExportStats stats;
            const double exportSeconds = secondsOf([&] { stats = Exporter::exportVideo(source, plan, options, out); });
            const Timing sameRun = ffmpegTranscode(out, folder / "same-picture.mp4", bitrate);
            const double sourceRatio = exportSeconds / sourceRun.wall;
            const double sameRatio = exportSeconds / sameRun.wall;
            // Processor seconds hardly change with the machine's load, where the times above do.
            const double exportCpu = stageTotal(stats.cpu);
            // The export cannot cost less than decoding the recording and encoding its own picture,
            // whatever composing costs: the floor under export/source at this preset and bit rate.
            const double floorCpu = stats.cpu.decode + stats.cpu.encode;
            const double floorRatio = exportCpu / floorCpu;
            std::printf("  %s: export %.2f s (%d frames, %.1f fps); same-picture transcode %.2f s; export/source %.3f, "
                        "export/same-picture %.3f, export/floor %.3f; load %s\n",
                        nameOf(canvas), exportSeconds, stats.frames, stats.frames / exportSeconds, sameRun.wall,
                        sourceRatio, sameRatio, floorRatio, loadAverage().c_str());
            std::printf("    cpu s: export %.2f, source transcode %.2f, same-picture transcode %.2f; export/source %.3f, "
                        "export/same-picture %.3f\n",
                        exportCpu, sourceRun.cpu, sameRun.cpu, exportCpu / sourceRun.cpu, exportCpu / sameRun.cpu);
            printStages(stats.cpu);
            std::printf("    floor (decode + encode alone): %.2f cpu s, %.3f of the source transcode\n", floorCpu,
                        floorCpu / sourceRun.cpu);
            std::fflush(stdout);
            Summary& summary = summaries[canvas];
            summary.bestSource = std::min(summary.bestSource, sourceRatio);
            summary.bestSame = std::min(summary.bestSame, sameRatio);
            summary.worstSame = std::max(summary.worstSame, sameRatio);
            summary.bestFloor = std::min(summary.bestFloor, floorRatio);
            summary.worstFloor = std::max(summary.worstFloor, floorRatio);
            summary.composeCpu += stats.cpu.compose;
            summary.exportCpu += exportCpu;
        }
    }
    const Targets targets = targetsOf(arguments.project);
    const bool two = cores <= 2;
    // Composing should cost no more than a tenth over the floor when the view moves.
    const std::optional<double> floorTarget =
        two && (arguments.project == Case::zooming || arguments.project == Case::camera) ? std::optional(1.10) : std::nullopt;
    for (const auto& [canvas, summary] : summaries) {
        std::printf("%s: best export/source %.3f (target <= %.2f on %s)", nameOf(canvas), summary.bestSource,
                    two ? targets.sourceTwo : targets.sourceEight, two ? "2 cores" : "8 cores");
        const std::optional<double> sameTarget = two ? targets.samePictureTwo : targets.samePictureEight;
        if (sameTarget)
            std::printf(", export/same-picture best %.3f worst %.3f (target <= %.2f in every round)", summary.bestSame,
                        summary.worstSame, *sameTarget);
        else
            std::printf(", export/same-picture best %.3f worst %.3f", summary.bestSame, summary.worstSame);
        std::printf(", export/floor best %.3f worst %.3f", summary.bestFloor, summary.worstFloor);
        if (floorTarget)
            std::printf(" (target <= %.2f)", *floorTarget);
        std::printf("; resample/compose %.2f cpu s a round, export %.2f cpu s a round\n",
                    summary.composeCpu / arguments.rounds, summary.exportCpu / arguments.rounds);
    }
    if (summaries.size() == 2) {
        const Summary& bgra = summaries[ExportCanvas::bgra];
        const Summary& planes = summaries[ExportCanvas::planes];
        std::printf("planes against bgra: export cpu %.3f, resample/compose cpu %.3f\n", planes.exportCpu / bgra.exportCpu,
                    planes.composeCpu / bgra.composeCpu);
        std::fflush(stdout);
        options.canvas = ExportCanvas::bgra;
        comparePictures(source, plan, options, folder);
        if (arguments.project == Case::zooming) {
            const double bgraPeak = peakResidentMegabytes(folder, ExportCanvas::bgra);
            const double planesPeak = peakResidentMegabytes(folder, ExportCanvas::planes);
            std::printf("4K zooming export, first %g s: peak resident bgra %.0f MB, planes %.0f MB (target: planes no "
                        "higher)\n",
                        kPeakSeconds, bgraPeak, planesPeak);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool peakMode = argc == 4 && std::string_view(argv[1]) == kPeakMode;
    const Arguments arguments = peakMode ? Arguments{} : parse(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        if (peakMode) {
            const std::optional<ExportCanvas> canvas = canvasNamed(argv[3]);
            if (!canvas)
                refuse("unknown canvas \"" + std::string(argv[3]) + "\"");
            return exportForPeak(argv[2], *canvas);
        }
        return run(arguments);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "ExportBenchmark: %s\n", failure.what());
        return 1;
    }
}
