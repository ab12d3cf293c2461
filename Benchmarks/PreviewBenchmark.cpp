// Plays the 16:9 preview of a 1080p60 recording (1 s key-frame interval) into a sink that only
// counts: 20 s of output at 1x, then a stretch sped up x8 over a moving screen, then seeks while
// paused. Prints composed frames per second and dropped frames against the 60 fps the preview
// must keep (target: 60 fps with under 1% dropped at 1x, on 8 cores and on 2 under taskset), and
// the worst time from a paused seek to its frame (targets 150 ms on 8 cores, 300 ms on 2), and
// how soon the last of a quick run of seeks (scrubbing) shows its frame. The baseline, measured
// in the same run, is decoding the same frames to BGRA with nothing composed.
#include "Platform/Media/Player.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Preview/Preview.h"
#include "Support/CountingSink.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

using namespace vi;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 20;
constexpr double kSpeedUp = 8;
constexpr int kSeeks = 30;
constexpr int kScrubs = 10;
constexpr int kSeeksPerScrub = 8;
constexpr std::chrono::milliseconds kScrubInterval{15}; // a drag's pace: about one seek per mouse move

using test::CountingSink;

// The cores this process may run on: under taskset, fewer than the machine has.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

Plan planOf(double speed, double seconds) {
    Plan plan;
    plan.source = {1920, 1080, seconds, 60, false};
    plan.segments = {{0, seconds, speed, speed == 1 ? SpeedSegment::Reason::normal : SpeedSegment::Reason::idle}};
    return plan;
}

Project benchmarkProject() {
    Project project; // the default look but a solid background, so no wallpaper cache is written
    project.wallpaperPreset = std::nullopt;
    project.solidColor = "#1E2A44";
    return project;
}

media::PlayerOptions silentOptions() {
    media::PlayerOptions options;
    options.sound = false; // the synthetic recording has no sound: the system clock leads
    return options;
}

// A player showing the preview of one plan, paused on its first frame.
struct Session {
    Preview::Built built;
    CountingSink sink;
    media::Player player;

    Session(const std::filesystem::path& recording, const Plan& plan)
        : built(Preview::build(recording, plan, benchmarkProject(), std::nullopt, std::nullopt)),
          player(sink, silentOptions()) {
        player.replaceItem(built.composition, built.videoComposition);
        sink.waitBeyond(0, std::chrono::seconds(10));
    }
};

struct PlayResult {
    double wall = 0;
    media::FrameScheduler::Counts counts;
};

PlayResult play(const std::filesystem::path& recording, double speed, double sourceSeconds) {
    Session session(recording, planOf(speed, sourceSeconds));
    media::Player& player = session.player;
    const auto before = player.counts();
    const auto start = Clock::now();
    player.play();
    while (player.isPlaying()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    PlayResult result;
    result.wall = std::chrono::duration<double>(Clock::now() - start).count();
    result.counts = player.counts();
    result.counts.presented -= before.presented;
    return result;
}

double decodeBaseline(const std::filesystem::path& recording) {
    const auto start = Clock::now();
    media::VideoTrackReader reader(media::Asset::open(recording));
    int frames = 0;
    while (reader.next()) ++frames;
    return frames / std::chrono::duration<double>(Clock::now() - start).count();
}

void report(const char* name, const PlayResult& result, double outputSeconds) {
    const int64_t total = result.counts.presented + result.counts.dropped + result.counts.failed;
    const double fps = result.counts.presented / result.wall;
    std::printf("%-26s %6.1f s wall for %5.2f s   composed %6.1f fps (ratio %.2f of 60)   dropped %lld of %lld (%.2f%%)\n",
                name, result.wall, outputSeconds, fps, fps / 60, static_cast<long long>(result.counts.dropped),
                static_cast<long long>(total), total ? 100.0 * result.counts.dropped / total : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // Nothing here is shown: without a platform asked for, the offscreen one serves, so the
    // benchmark runs on a machine without a display as the headless tools do.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    test::TempDir folder;
    const test::RecordingSpec spec = test::fullHdPlaybackSpec(kSeconds);
    std::printf("making a %gs 1080p60 recording with a 1 s key-frame interval...\n", spec.duration);
    const auto recording = test::makeRecording(folder.path() / "recording.mp4", spec);
    std::printf("cores available: %d\n", usableCores());

    const double decoded = decodeBaseline(recording.path);
    std::printf("baseline: decoding to BGRA alone %.1f fps\n", decoded);

    const PlayResult realTime = play(recording.path, 1, kSeconds);
    report("1x, 20 s", realTime, kSeconds);
    std::printf("  composed/decode-only ratio %.2f\n", realTime.counts.presented / realTime.wall / decoded);

    const PlayResult fast = play(recording.path, kSpeedUp, kSeconds);
    report("x8 over 20 s of source", fast, kSeconds / kSpeedUp);
    std::printf("  the clock %s (%.2f s wall for %.2f s of output)\n",
                fast.wall < kSeconds / kSpeedUp + 0.5 ? "kept time" : "stalled", fast.wall, kSeconds / kSpeedUp);

    // Seeks while paused, to random places (key frames up to 1 s back).
    Session session(recording.path, planOf(1, kSeconds));
    media::Player& player = session.player;
    CountingSink& sink = session.sink;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(0, kSeconds - 0.1);
    std::vector<double> latencies;
    for (int i = 0; i < kSeeks; ++i) {
        const int seen = sink.count();
        const auto start = Clock::now();
        player.seek(anywhere(random));
        if (!sink.waitBeyond(seen, std::chrono::seconds(10))) {
            std::printf("seek %d: no frame within 10 s\n", i);
            continue;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        std::printf("paused seeks: %zu, median %.0f ms, worst %.0f ms (target 150 ms on 8 cores, 300 ms on 2)\n",
                    latencies.size(), latencies[latencies.size() / 2], latencies.back());

    // Scrubbing: seeks every few milliseconds, each making the one before unwanted; what counts
    // is how soon the frame of the last one is shown.
    std::vector<double> scrubs;
    for (int i = 0; i < kScrubs; ++i) {
        for (int k = 0; k < kSeeksPerScrub - 1; ++k) {
            player.seek(anywhere(random));
            std::this_thread::sleep_for(kScrubInterval);
        }
        const double last = anywhere(random);
        const double lastShown = std::floor(last * 60 + 1e-6) / 60;
        const auto start = Clock::now();
        player.seek(last);
        while (std::abs(session.sink.lastTime() - lastShown) > 1e-6 && Clock::now() - start < std::chrono::seconds(10))
            session.sink.waitBeyond(sink.count(), std::chrono::milliseconds(5));
        scrubs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(scrubs.begin(), scrubs.end());
    std::printf("scrubbing (%d seeks %lld ms apart): last seek's frame after median %.0f ms, worst %.0f ms\n",
                kSeeksPerScrub, static_cast<long long>(kScrubInterval.count()), scrubs[scrubs.size() / 2], scrubs.back());
    return 0;
}
