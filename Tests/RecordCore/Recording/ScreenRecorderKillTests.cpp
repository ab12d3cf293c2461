#include "Platform/Capture/HostClock.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Analysis/ActivityAnalyzer.h"
#include "RecordCore/Recording/RecordingWriter.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "Support/SchedulingProbe.h"
#include "Support/TestOutput.h"
#include "Support/X11TestWindow.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vi;
using namespace std::chrono_literals;
namespace HostClock = capture::HostClock;
using test::X11TestWindow;

extern char** environ;

namespace {

// What the children below read from their environment: the file to record into, and which sound
// inputs to record: "none", "system", "both" (system sound and the microphone), or "absent" (a
// microphone that is not there, whose track the recorder keeps all the same).
constexpr const char* targetVariable = "VI_RECORD_UNTIL_KILLED";
constexpr const char* inputsVariable = "VI_RECORD_INPUTS";

// A recording's first frame, on the host clock, as a child tells its parent: written beside the
// recording once the recorder has taken it, under a temporary name and then renamed, so the
// parent never reads half of it.
std::filesystem::path firstFrameReport(const std::filesystem::path& recording) {
    return recording.parent_path() / (recording.filename().string() + ".first");
}

void reportFirstFrame(const std::filesystem::path& recording, double time) {
    const auto report = firstFrameReport(recording);
    const auto writing = report.parent_path() / (report.filename().string() + ".part");
    {
        std::ofstream out(writing);
        out.precision(17);
        out << time << '\n';
    }
    std::filesystem::rename(writing, report);
}

ScreenRecorder::Setup setupOf(const std::string& inputs) {
    const bool system = inputs == "system" || inputs == "both";
    const bool microphone = inputs == "both" || inputs == "absent";
    const auto microphoneID = inputs == "absent" ? std::optional<std::string>("vi_no_such_microphone") : std::nullopt;
    return {ScreenRecorder::Source::display({0, 0, 320, 180}), system, microphone, microphoneID, 30};
}

std::size_t soundTracksOf(const std::string& inputs) {
    return inputs == "both" ? 2 : inputs == "none" ? 0 : 1;
}

// A recording in a child process of this test program, killed with SIGKILL once it has recorded
// for a while: what a crash or a kill of the application leaves of the recording.
class KilledRecording {
public:
    // Starts the child test `child`, which records into `file` with these sound inputs.
    KilledRecording(const std::string& child, const std::filesystem::path& file, const std::string& inputs)
        : file_(file) {
        const std::string filter = "--gtest_filter=ScreenRecorderChild." + child;
        const std::string target = std::string(targetVariable) + "=" + file.string();
        const std::string sound = std::string(inputsVariable) + "=" + inputs;
        std::vector<char*> environment;
        for (char** e = environ; *e; ++e) environment.push_back(*e);
        environment.push_back(const_cast<char*>(target.c_str()));
        environment.push_back(const_cast<char*>(sound.c_str()));
        environment.push_back(nullptr);
        char* arguments[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
        if (posix_spawn(&child_, "/proc/self/exe", nullptr, nullptr, arguments, environment.data()) != 0) child_ = 0;
    }
    ~KilledRecording() { kill(); }
    KilledRecording(const KilledRecording&) = delete;
    KilledRecording& operator=(const KilledRecording&) = delete;

    bool started() const { return child_ > 0; }

    // Waits until the child has recorded as many seconds from its first frame as `seconds` says
    // (asked again while waiting) and kills it; returns how many seconds it had recorded when it
    // was killed, or nothing when it never took a frame.
    std::optional<double> killAfter(const std::function<double()>& seconds) {
        const auto report = firstFrameReport(file_);
        if (!test::waitUntil([&] { return std::filesystem::exists(report); }, 30s)) return std::nullopt;
        double first = 0;
        std::ifstream(report) >> first;
        test::waitUntil([&] { noteGrowth(first); return HostClock::now() >= first + seconds(); }, 60s);
        const double killedAt = HostClock::now();
        kill();
        return killedAt - first;
    }

    // When the file grew while the child recorded (seconds from its first frame, and bytes): where a
    // kill took more than it should, whether the child stopped writing or wrote and lost it.
    const std::string& growth() const { return growth_; }

private:
    void noteGrowth(double first) {
        std::error_code unreadable;
        const auto size = std::filesystem::file_size(file_, unreadable);
        if (unreadable || size == lastSize_) return;
        lastSize_ = size;
        char step[48];
        std::snprintf(step, sizeof step, " %.2f:%llu", HostClock::now() - first, static_cast<unsigned long long>(size));
        growth_ += step;
    }

    void kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = 0;
    }

    std::filesystem::path file_;
    pid_t child_ = 0;
    std::uintmax_t lastSize_ = 0;
    std::string growth_;
};

// Measures how late a thread as nice as the recorder's writing thread wakes on this machine: on a
// busy one that thread falls behind first, and what it has not written yet a kill takes with it.
std::unique_ptr<test::SchedulingProbe> probeAtWritingPriority() {
    std::unique_ptr<test::SchedulingProbe> probe;
    // The probe's thread takes the niceness of the thread that starts it.
    std::thread([&] {
        const auto thread = static_cast<id_t>(gettid());
        setpriority(PRIO_PROCESS, thread, getpriority(PRIO_PROCESS, thread) + RecordingWriter::encoderNicenessStep);
        probe = std::make_unique<test::SchedulingProbe>();
    }).join();
    return probe;
}

} // namespace

// Run by the tests below in a process of their own, which they then kill: a screen that changes
// all the time.
TEST(ScreenRecorderChild, RecordsUntilKilled) {
    const char* target = std::getenv(targetVariable);
    if (!target) GTEST_SKIP() << "runs only as the child of a kill test";
    const char* inputs = std::getenv(inputsVariable);
    X11TestWindow canvas({{0, 0, 320, 180}, 0x000000, "Canvas", "Canvas", 0, true});
    ScreenRecorder recorder;
    recorder.start(setupOf(inputs ? inputs : "both"), target);
    ASSERT_TRUE(recorder.waitForFirstFrame(20s));
    reportFirstFrame(target, *recorder.firstFrameTime());
    for (int step = 0;; ++step) {
        canvas.fill(step % 2 ? 0x2040c0 : 0xc04020);
        std::this_thread::sleep_for(50ms);
    }
}

// The same with a screen that never changes after the first frame: a slide, or a long wait.
TEST(ScreenRecorderChild, RecordsAStillScreenUntilKilled) {
    const char* target = std::getenv(targetVariable);
    if (!target) GTEST_SKIP() << "runs only as the child of a kill test";
    const char* inputs = std::getenv(inputsVariable);
    X11TestWindow canvas({{0, 0, 320, 180}, 0x204060, "Canvas", "Canvas", 0, true});
    canvas.sync();
    ScreenRecorder recorder;
    recorder.start(setupOf(inputs ? inputs : "none"), target);
    ASSERT_TRUE(recorder.waitForFirstFrame(20s));
    reportFirstFrame(target, *recorder.firstFrameTime());
    for (;;) pause();
}

TEST(ScreenRecorder, ARecordingKilledMidwayLeavesAPlayableFile) {
    test::TempDir folder;
    const auto file = folder / "recording.mp4";
    KilledRecording recording("RecordsUntilKilled", file, "both");
    ASSERT_TRUE(recording.started());
    const auto recorded = recording.killAfter([] { return 3.0; });
    ASSERT_TRUE(recorded) << "the child took no frame";

    const auto asset = media::Asset::open(file);
    EXPECT_GE(asset.durationSeconds(), 2.0);
    media::VideoTrackReader reader(asset);
    double lastFrame = -1;
    while (auto frame = reader.next()) lastFrame = frame->seconds();
    EXPECT_GE(lastFrame, 1.9);
}

// A screen that stands still is recorded all the same: killed, the recording keeps all but about
// its last second, in every track, and its video shows the screen up to there, as the editor needs
// to open it.
TEST(ScreenRecorder, AStillScreenKilledMidwayLeavesAllButItsLastSecond) {
    for (const std::string inputs : {"none", "system", "both", "absent"}) {
        SCOPED_TRACE(inputs);
        // The second that a kill may cost, and however long a busy machine kept the recorder's
        // writing from running meanwhile: the recording runs until it holds 3 s after that loss.
        const auto probe = probeAtWritingPriority();
        const auto mostLost = [&] { return 1.0 + probe->longestLateness(); };
        test::TempDir folder;
        const auto file = folder / "recording.mp4";
        KilledRecording recording("RecordsAStillScreenUntilKilled", file, inputs);
        ASSERT_TRUE(recording.started());
        const auto recorded = recording.killAfter([&] { return 3.0 + mostLost(); });
        ASSERT_TRUE(recorded) << "the child took no frame";
        const double kept = *recorded - mostLost();
        std::printf("%s: killed after %.3f s (writing up to %.3f s late), %llu bytes, tracks of", inputs.c_str(),
                    *recorded, probe->longestLateness(), static_cast<unsigned long long>(std::filesystem::file_size(file)));

        std::optional<media::Asset> asset;
        ASSERT_NO_THROW(asset.emplace(media::Asset::open(file)));
        ASSERT_EQ(asset->tracks().size(), 1 + soundTracksOf(inputs));
        for (const auto& track : asset->tracks()) {
            std::printf(" %.3f s", track.duration.seconds());
            EXPECT_GE(track.duration.seconds(), kept)
                << "track " << track.streamIndex << " of " << *recorded << " s; the file grew at" << recording.growth();
        }
        std::printf("\n");

        // The still picture, from the start to the end of the kept video.
        media::VideoTrackReader reader(*asset);
        std::vector<double> frames;
        std::uint32_t lastColour = 0;
        while (auto frame = reader.next()) {
            frames.push_back(frame->seconds());
            lastColour = test::pixelAt(frame->picture.data(), frame->picture.stride(), 160, 90);
        }
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front(), 0.0);
        EXPECT_NEAR(static_cast<int>(lastColour >> 16 & 0xff), 0x20, 8);
        EXPECT_NEAR(static_cast<int>(lastColour >> 8 & 0xff), 0x40, 8);
        EXPECT_NEAR(static_cast<int>(lastColour & 0xff), 0x60, 8);

        // The editor's first steps on opening a recording that has no activity file.
        const auto analysis = ActivityAnalyzer::analyze(file, 15, 64, 40);
        EXPECT_GE(analysis.info.duration, kept);
    }
}
