// Planning a long recording, as the editor does after every edit, and building the camera path of
// its whole output at 60 fps. Targets on one core for one hour of recording: plan under 10 ms,
// camera path under 15 ms; both grow linearly (two hours cost about twice one hour, the baseline
// measured in the same run).
#include "RecordCore/Planning/CameraPath.h"
#include "RecordCore/Planning/Planner.h"

#include "Support/SyntheticSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace vi;

constexpr double kHour = 3600;
constexpr double kFps = 60;
constexpr double kPlanTargetMs = 10;
constexpr double kPathTargetMs = 15;
// User edits of a long session: a few hundred cuts, and blocks of the user's own.
constexpr int kCutsPerHour = 300;
constexpr int kBlocksPerHour = 200;
// Each measurement is repeated and the median taken, so one slow round does not decide.
constexpr int kRounds = 9;

// Milliseconds per call; runs that take only microseconds are repeated within a round so that the
// clock's resolution and one-off costs do not decide.
double millisecondsOf(const std::function<void()>& run, int callsPerRound = 1) {
    std::vector<double> rounds;
    for (int i = 0; i < kRounds; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        for (int call = 0; call < callsPerRound; ++call) run();
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin);
        rounds.push_back(elapsed.count() / callsPerRound);
    }
    std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
    return rounds[kRounds / 2];
}

// The automatic edit with the user's cuts, trims and both cards.
Project automaticProject(double seconds, std::mt19937& random) {
    Project project;
    project.trimStart = 2;
    project.trimEnd = seconds - 3;
    project.showTitle = true;
    project.title = "Refactoring the importer";
    project.showEnd = true;
    std::uniform_real_distribution<double> at(0, seconds);
    std::uniform_real_distribution<double> length(0.5, 4);
    const int cuts = static_cast<int>(kCutsPerHour * seconds / kHour);
    for (int i = 0; i < cuts; ++i) {
        const double start = at(random);
        project.cuts.edit().push_back({start, start + length(random)});
    }
    return project;
}

// The same with the user's own speed and zoom blocks in place of the automatic ones.
Project blockProject(Project project, double seconds, std::mt19937& random) {
    std::uniform_real_distribution<double> at(0, seconds);
    std::uniform_real_distribution<double> length(2, 20);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<SpeedBlock> speeds;
    std::vector<ZoomBlock> zooms;
    const int blocks = static_cast<int>(kBlocksPerHour * seconds / kHour);
    for (int i = 0; i < blocks; ++i) {
        const double start = at(random);
        speeds.emplace_back(start, start + length(random), 2 + 10 * unit(random), SpeedSegment::Reason::manual);
        const double zoomStart = at(random);
        zooms.emplace_back(zoomStart, zoomStart + length(random), unit(random), unit(random), 1 + unit(random));
    }
    project.speedBlocks = std::move(speeds);
    project.zoomBlocks = std::move(zooms);
    return project;
}

struct Figures {
    double automaticPlanMs;
    double blockPlanMs;
    double pathMs;
    double realTimePathMs;
};

Figures measure(double seconds) {
    std::mt19937 random(7);
    const test::SyntheticSession session = test::makeSyntheticSession(seconds, 3);
    const std::optional<InputLog> log = session.log;
    const Project automatic = automaticProject(seconds, random);
    const Project blocks = blockProject(automatic, seconds, random);
    constexpr double aspect = 16.0 / 9;

    Plan plan;
    Figures figures{};
    figures.automaticPlanMs = millisecondsOf([&] { plan = Planner::plan(session.info, session.samples, log, automatic, aspect); });
    Plan blockPlan;
    figures.blockPlanMs =
        millisecondsOf([&] { blockPlan = Planner::plan(session.info, session.samples, log, blocks, aspect); }, 100);
    std::size_t frames = 0;
    figures.pathMs = millisecondsOf([&] { frames = CameraPath(plan, kFps, CameraPath::focusedStiffness).views.size(); });
    // The longest output a recording of this length gives: every second played in real time.
    Project realTime = automatic;
    realTime.skipWaiting = false;
    realTime.cuts = {};
    const Plan realTimePlan = Planner::plan(session.info, session.samples, log, realTime, aspect);
    std::size_t realTimeFrames = 0;
    figures.realTimePathMs = millisecondsOf(
        [&] { realTimeFrames = CameraPath(realTimePlan, kFps, CameraPath::focusedStiffness).views.size(); });

    std::printf("%4.1f h recording: %zu pointer samples, %zu activity samples, %d key presses, %d clicks, %zu cuts\n",
                seconds / kHour, session.log.cursor().size(), session.samples.size(), session.keyPresses,
                session.clicks, automatic.cuts.size());
    std::printf("    automatic plan: %zu segments, %zu shots, %.0f s of output\n", plan.segments.size(),
                plan.shots.size(), plan.outputDuration());
    std::printf("    plan (automatic speed-ups and zooms):  %7.2f ms\n", figures.automaticPlanMs);
    std::printf("    plan (%zu speed and %zu zoom blocks):  %7.2f ms\n", blocks.speedBlocks->size(),
                blocks.zoomBlocks->size(), figures.blockPlanMs);
    std::printf("    camera path (%zu frames at %.0f fps):   %7.2f ms\n", frames, kFps, figures.pathMs);
    std::printf("    camera path, all in real time (%zu frames): %7.2f ms\n", realTimeFrames, figures.realTimePathMs);
    return figures;
}

} // namespace

int main() {
    std::printf("Planner benchmark: one thread, median of %d rounds\n", kRounds);
    const Figures oneHour = measure(kHour);
    const Figures twoHours = measure(2 * kHour);
    std::printf("2 h / 1 h ratio: plan %.2f (automatic), %.2f (blocks); camera path %.2f, %.2f (real time)"
                "  (linear: about 2)\n",
                twoHours.automaticPlanMs / oneHour.automaticPlanMs, twoHours.blockPlanMs / oneHour.blockPlanMs,
                twoHours.pathMs / oneHour.pathMs, twoHours.realTimePathMs / oneHour.realTimePathMs);
    const bool planOk = std::max(oneHour.automaticPlanMs, oneHour.blockPlanMs) < kPlanTargetMs;
    const bool pathOk = std::max(oneHour.pathMs, oneHour.realTimePathMs) < kPathTargetMs;
    std::printf("1 h targets: plan < %.0f ms %s, camera path < %.0f ms %s\n", kPlanTargetMs, planOk ? "met" : "MISSED",
                kPathTargetMs, pathOk ? "met" : "MISSED");
    return 0;
}
