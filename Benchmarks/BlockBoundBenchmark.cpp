// Opening a one-hour recording whose project holds as many speed and zoom blocks as its lanes can
// (18,000 of each, one every 0.2 s: any more is refused as damage), against opening the same
// recording with an empty project, measured in the same run. Target: the full project opens
// within two seconds of the empty one, from the load's start until the model exists with its
// first preview in the player (a step that grew with the square of the blocks took minutes).
//
// Usage: BlockBoundBenchmark [folder]   (the hour's recording is made there once and kept)
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/History/Autosave.h"
#include "Support/Editor/HourEdit.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticSession.h"
#include "Support/TestOutput.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

using namespace vi;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kTargetDifferenceMs = 2000;
// Each opening is repeated and the median taken, so one slow round does not decide.
constexpr int kRounds = 3;

// The most blocks the lanes hold over the hour, alternately sped up and zoomed in, back to back.
Project fullProject() {
    Project project;
    const std::size_t count = ProjectRanges::mostBlocks(test::hourSeconds);
    std::vector<SpeedBlock> speed;
    std::vector<ZoomBlock> zoom;
    speed.reserve(count);
    zoom.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double start = double(i) * ProjectRanges::shortestBlock;
        const double end = start + ProjectRanges::shortestBlock;
        speed.emplace_back(start, end, i % 2 == 0 ? 2 : 8, SpeedSegment::Reason::manual);
        zoom.emplace_back(start, end, 0.3 + 0.4 * double(i % 3) / 2, 0.5, 1.5);
    }
    project.speedBlocks = std::move(speed);
    project.zoomBlocks = std::move(zoom);
    return project;
}

// Milliseconds from the load's start until the model exists (with its first preview built).
double openMs(const std::filesystem::path& folder, const InputLog& log) {
    EditorModel::LoadRequest request;
    request.source = folder / "recording.mp4";
    request.folder = folder;
    request.log = log;
    request.environment.player.sound = false;
    std::optional<EditorModel::LoadResult> result;
    const auto start = Clock::now();
    double ms = 0;
    EditorModel::load(request, [&](EditorModel::LoadResult r) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        result = std::move(r);
    });
    while (!result) test::spin(1ms);
    if (!result->model) {
        std::fprintf(stderr, "the load failed: %s\n", result->error.c_str());
        std::exit(1);
    }
    auto model = std::move(result->model);
    while (model.use_count() > 1) test::spin(1ms); // its filmstrip comes back before it goes
    model.reset();
    test::spin(5ms);
    return ms;
}

double medianOpenMs(const std::filesystem::path& folder, const InputLog& log, const Project& project) {
    std::vector<double> rounds;
    for (int i = 0; i < kRounds; ++i) {
        project.save(folder / Autosave::fileName);
        rounds.push_back(openMs(folder, log));
    }
    std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
    return rounds[kRounds / 2];
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    test::TempDir scratch;
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : scratch.path();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made || access(folder.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "BlockBoundBenchmark: cannot write in \"%s\" (usage: BlockBoundBenchmark [folder])\n",
                     folder.c_str());
        return 2;
    }
    const auto session = test::makeSyntheticSession(test::hourSeconds);
    test::makeHourRecording(folder / "recording.mp4");
    ActivitySample::saveList(folder / "activity.json", session.samples);

    const Project full = fullProject();
    const double emptyMs = medianOpenMs(folder, session.log, Project());
    const double fullMs = medianOpenMs(folder, session.log, full);
    std::printf("open with %zu speed and %zu zoom blocks: %.0f ms (baseline: an empty project %.0f ms, "
                "difference %.0f ms, ratio %.2f; target: difference < %.0f ms)\n",
                full.speedBlocks->size(), full.zoomBlocks->size(), fullMs, emptyMs, fullMs - emptyMs,
                fullMs / emptyMs, kTargetDifferenceMs);
    return 0;
}
