// The same edit exports the same bytes, whatever the machine is doing: a small recording with
// sound, the camera bubble, zooms, a sped-up stretch, the pointer and its clicks, captions, the
// clock and both cards, exported with one, two and the most composing threads, twice each, and
// once beside loops that keep every core busy, gives one file, byte for byte.
#include "ExportTestProject.h"
#include "Platform/Desktop/ReadFile.h"
#include "RecordCore/Export/Exporter.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vi {
namespace {

using Reason = SpeedSegment::Reason;
namespace fs = std::filesystem;

// Every core kept busy for as long as it lives.
class BusyLoops {
public:
    BusyLoops()
    {
        for (unsigned k = 0; k < std::max(2u, std::thread::hardware_concurrency()); ++k)
            loops_.emplace_back([this] {
                unsigned long long spin = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spin = spin * 6364136223846793005ULL + 1442695040888963407ULL;
                sink_.fetch_add(spin, std::memory_order_relaxed);
            });
    }
    ~BusyLoops()
    {
        stop_ = true;
        for (std::thread& loop : loops_)
            loop.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long long> sink_{0};
    std::vector<std::thread> loops_;
};

TEST(ExportBytes, TheSameEditExportsTheSameBytesWhateverTheThreadsAndTheLoad)
{
    const test::TempDir dir;
    test::RecordingSpec spec;
    spec.duration = 3;
    spec.motionStart = 0.2;
    spec.sounds = {test::SoundSpec::clicks(0.5)};
    const test::SyntheticRecording recording = test::makeRecording(dir / "recording.mp4", spec);
    const test::SyntheticRecording camera = test::makeCameraClip(dir / "camera.mp4", 3);

    Project project = test::plainExportProject();
    project.showTitle = true;
    project.title = "Title";
    project.subtitle = "a subtitle";
    project.showEnd = true;
    project.showClock = true;
    project.showCaptions = true;
    project.captions = std::vector<CaptionWord>{{"one", 0.1, 0.5}, {"two", 0.5, 0.9}, {"three", 0.9, 1.4},
                                                {"four", 2.1, 2.5}, {"five", 2.5, 2.9}};
    std::vector<InputLog::CursorSample> cursor;
    for (int k = 0; k <= 60; ++k)
        cursor.push_back({k * 0.05, 0.2 + 0.01 * k, 0.3 + 0.005 * k});
    const InputLog log(cursor, {{0.6, InputLog::Event::Kind::click, 0.26, 0.33}, {2.3, InputLog::Event::Kind::click, 0.6, 0.5}},
                       true, false, 0.2);
    Plan plan = test::planOver(spec, {{0, 1, 1, Reason::normal}, {1, 2, 4, Reason::idle}, {2, 3, 1, Reason::normal}});
    plan.shots = {{0, NRect::full()}, {0.4, NRect::centered(0.4, 0.4, 0.55, 0.55)},
                  {2.2, NRect::centered(0.6, 0.55, 0.6, 0.6)}, {2.7, NRect::full()}};

    // A canvas whose window has odd edges, so that 4:2:0 blocks straddle them: where a repaint
    // kept from another thread's frame would show first.
    constexpr double kOddEdgedScale = 0.3;
    ExportOptions options{project, log, 30, kOddEdgedScale};
    options.camera = camera.path;
    const auto exported = [&](const std::string& name, int composeThreads) {
        ExportOptions chosen = options;
        chosen.composeThreads = composeThreads;
        const fs::path out = dir / (name + ".mp4");
        Exporter::exportVideo(recording.path, plan, chosen, out);
        return platform::readWholeFile(out).value_or("");
    };

    const std::string first = exported("first", 1);
    ASSERT_GT(first.size(), 10000u);
    constexpr int kMostComposers = 6;
    for (const int threads : {1, 2, kMostComposers}) {
        for (int run = 0; run < 2; ++run) {
            const std::string name = std::to_string(threads) + "-threads-" + std::to_string(run);
            EXPECT_TRUE(exported(name, threads) == first) << name << " differs from the first export";
        }
    }
    std::string underLoad;
    {
        const BusyLoops busy;
        underLoad = exported("under-load", 0);
    }
    EXPECT_TRUE(underLoad == first) << "the export beside busy loops differs from the first export";
}

} // namespace
} // namespace vi
