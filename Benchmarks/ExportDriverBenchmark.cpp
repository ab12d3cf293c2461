// The editor's export driver against the exporter called directly: three formats (16:9, 4:5 and
// 9:16 at 1080p60) of the export benchmark's 60 s recording, each planned as the driver plans
// it, timed in the same run. While the driver runs, the longest stretch in which the GUI thread
// did not get back to its event loop is measured too.
// Targets: driver / direct <= 1.05; the GUI thread never held for more than 16 ms.
//
// Usage: ExportDriverBenchmark <recording folder with recording.mp4 and input.json, as
// ExportBenchmark leaves it>

#include "Platform/Media/Asset.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Planning/Planner.h"
#include "Support/GuiEvents.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using namespace vi;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFps = 60;
constexpr double kRatioTarget = 1.05, kGuiTargetMs = 16;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ExportDriverBenchmark <recording folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path source = folder / "recording.mp4";
    const media::Asset asset = media::Asset::open(source);
    const media::TrackInfo video = asset.videoTracks().at(0);

    EditorModel::Contents contents;
    contents.source = source;
    contents.folder = folder / "driver";
    fs::create_directories(contents.folder);
    contents.info = {video.uprightWidth, video.uprightHeight, asset.durationSeconds(), video.nominalFrameRate,
                     asset.hasAudio()};
    contents.log = InputLog::load(folder / "input.json");
    const std::vector<OutputFormat> formats{OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts};

    // Directly: each format planned and exported in turn, as the driver does.
    const auto directStart = Clock::now();
    for (OutputFormat format : formats) {
        Project project = contents.project;
        project.format = std::string(format.rawValue());
        const Plan plan = Planner::plan(contents.info, contents.samples, contents.log, project,
                                        EditorModel::viewportAspect(project, contents.info));
        Exporter::exportVideo(source, plan, ExportOptions(project, contents.log, kFps, 1),
                              folder / ("direct-" + std::string(format.label()) + ".mp4"));
    }
    const double directSeconds = secondsSince(directStart);

    EditorModel::Environment environment;
    environment.player.sound = false;
    auto model = EditorModel::make(std::move(contents), environment);
    // The first preview and the filmstrip are not part of the race.
    const auto settleStart = Clock::now();
    while (model->filmstrip().empty() && secondsSince(settleStart) < 30) test::spin(std::chrono::milliseconds(10));
    test::spin(std::chrono::milliseconds(500));
    model->setExportFormats(formats);
    model->setExportFPS(kFps);
    const auto driverStart = Clock::now();
    model->exportVideos();
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - driverStart).count();
    // The longest stretch without a return to the event loop: while the run goes on, and in the
    // moments after it (showing the files).
    double longestGapMs = 0, longestAfterMs = 0;
    const auto spinMeasured = [](double& longest, Clock::time_point& last) {
        test::spin(std::chrono::milliseconds(1));
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count() - 1);
        last = now;
    };
    auto last = Clock::now();
    while (model->exportProgress()) spinMeasured(longestGapMs, last);
    const double driverSeconds = secondsSince(driverStart);
    const auto ended = Clock::now();
    while (Clock::now() - ended < std::chrono::milliseconds(500)) spinMeasured(longestAfterMs, last);
    std::printf("three formats: driver %.2f s, direct %.2f s, ratio %.3f (target <= %.2f); exported %zu, failed %zu; "
                "GUI thread held %.1f ms by the start, at most %.1f ms during the run, %.1f ms in the 500 ms after it "
                "(target <= %.0f)\n",
                driverSeconds, directSeconds, driverSeconds / directSeconds, kRatioTarget, model->exported().size(),
                model->exportFailures().size(), startMs, longestGapMs, longestAfterMs, kGuiTargetMs);
    model.reset();
    test::spin(std::chrono::milliseconds(200));
    return 0;
}
