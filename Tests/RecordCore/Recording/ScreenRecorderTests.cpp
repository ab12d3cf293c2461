#include "Platform/Capture/AudioCapture.h"
#include "Platform/Capture/AudioDevices.h"
#include "Platform/Capture/Displays.h"
#include "Platform/Capture/HostClock.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Recording/InputRecorder.h"
#include "RecordCore/Documents/RecordError.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "RecordedMedia.h"
#include "Support/FakeInput.h"
#include "Support/FileSizeLimit.h"
#include "Support/HeardLevel.h"
#include "Support/SchedulingProbe.h"
#include "Support/TestOutput.h"
#include "Support/TonePlayer.h"
#include "Support/X11TestWindow.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace vi;
using namespace std::chrono_literals;
namespace HostClock = capture::HostClock;
using test::FakeInput;
using test::X11TestWindow;

namespace {

capture::DisplayInfo mainDisplay() {
    capture::XConnection x;
    return capture::listDisplays(x).front();
}

// A window that changes its colour on every call, so every frame differs.
struct Flicker {
    X11TestWindow& window;
    int step = 0;
    void next() { window.fill(step++ % 2 ? 0x2040c0 : 0xc04020); }
};

// Seconds a recording still being written holds so far; 0 before its first whole fragment.
double keptSeconds(const std::filesystem::path& file) {
    try {
        return media::Asset::open(file).durationSeconds();
    } catch (const std::exception&) {
        return 0;
    }
}

// A person's pause between the things they do while recording. The checks are on what the file
// then holds (each change, the tones, the presses, its length against the stop's time), so a
// recorder that missed something in a pause fails them; no pause lets one pass unchecked.
void pauseFor(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// Why the recording ended by itself, as onStop said on the capture thread; nothing while it has not.
// The report lives on in the callback, which may outlast this object when a test ends early.
class StopReport {
public:
    explicit StopReport(ScreenRecorder& recorder) : state_(std::make_shared<State>()) {
        recorder.onStop = [state = state_](const std::string& error) {
            std::lock_guard lock(state->mutex);
            state->error = error;
        };
    }
    std::optional<std::string> error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

private:
    struct State {
        std::mutex mutex;
        std::optional<std::string> error;
    };
    std::shared_ptr<State> state_;
};

// The real capture of the screen, with its frames withheld from the recorder until release():
// a display that has not produced a frame yet, while the sound goes on. A frame read before the
// release stays withheld even when the capture thread hands it on after it: the recording's first
// frame is then never older than the moment release() returns.
class HeldFrames {
public:
    ScreenRecorder::StreamFactory factory() const {
        return [releasedAt = releasedAt_](const ScreenRecorder::Source& source, int fps, capture::ScreenStream::Delegate delegate) {
            delegate.onFrame = [releasedAt, deliver = std::move(delegate.onFrame)](capture::ScreenFramePtr frame) {
                if (frame->time >= releasedAt->load()) deliver(std::move(frame));
            };
            return std::make_unique<capture::ScreenStream>(source, fps, std::move(delegate));
        };
    }
    // The host-clock second from which frames reach the recorder.
    double release() {
        const double now = HostClock::now();
        releasedAt_->store(now);
        return now;
    }

private:
    std::shared_ptr<std::atomic<double>> releasedAt_ =
        std::make_shared<std::atomic<double>>(std::numeric_limits<double>::infinity());
};

// The nice value of each of this process's threads that has the given name.
std::vector<int> nicenessOfThreads(const std::string& name) {
    std::vector<int> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name) continue;
        errno = 0;
        const int niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(std::stoi(task.path().filename().string())));
        if (errno == 0) found.push_back(niceness);
    }
    return found;
}

} // namespace

// The whole recording: a changing screen, a tone on the speakers and another on the microphone,
// clicks, a right click, a key and a scroll; then a still screen until stop.
TEST(ScreenRecorder, RecordsScreenSoundsAndInputOnOneClock) {
    test::TempDir folder;
    const auto file = folder / "recording.mp4";
    const auto display = mainDisplay();
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x000000, "Canvas", "Canvas", 7001, true});
    Flicker flicker{canvas};

    ScreenRecorder recorder;
    StopReport stoppedBySelf(recorder);
    InputRecorder input(InputRecorder::Region::display(display.id));
    test::SchedulingProbe probe;
    // As in a session, the input log runs before the capture begins, so it covers the first frame
    // however long its own start takes on a busy machine.
    input.start();
    recorder.start({ScreenRecorder::Source::display(display.frame, {static_cast<std::uint32_t>(getpid())}), true, true,
                    std::nullopt, 30},
                   file);

    // The sound server's virtual outputs deliver their first sound after a moment; the screen changes meanwhile.
    for (int i = 0; i < 25; ++i) {
        flicker.next();
        pauseFor(100ms);
    }
    test::TonePlayer speakers("vi_speakers", 440, 0.5, 1.0);
    test::TonePlayer microphone("vi_mic_feed", 1000, 0.25, 1.0);

    FakeInput fake;
    struct Driven {
        double at;
        InputLog::Event::Kind kind;
        double x, y;
    };
    std::vector<Driven> driven;
    auto drive = [&](int x, int y, InputLog::Event::Kind kind, auto act) {
        fake.moveTo(x, y);
        pauseFor(30ms);
        driven.push_back({HostClock::now(), kind, double(x) / 1920, double(y) / 1080});
        act();
        flicker.next();
        pauseFor(120ms);
    };
    drive(480, 270, InputLog::Event::Kind::click, [&] { fake.click(1); });
    drive(960, 540, InputLog::Event::Kind::rightClick, [&] { fake.click(3); });
    drive(100, 100, InputLog::Event::Kind::key, [&] { fake.key(FakeInput::someKey); });
    drive(1440, 810, InputLog::Event::Kind::scroll, [&] { fake.click(5); });
    speakers.wait();
    microphone.wait();
    pauseFor(1200ms); // a still screen: no frames, but the file must last until stop
    const double stoppedAt = HostClock::now();
    recorder.stop();
    ASSERT_TRUE(recorder.firstFrameTime());
    const double first = *recorder.firstFrameTime();
    const auto log = input.stop(first);
    for (const auto& line : recorder.diagnostics()) std::printf("%s\n", line.c_str());
    EXPECT_FALSE(stoppedBySelf.error());

    const auto asset = media::Asset::open(file);
    ASSERT_EQ(asset.tracks().size(), 3u);
    EXPECT_EQ(asset.tracks()[0].kind, media::TrackKind::video);
    EXPECT_EQ(asset.tracks()[0].codedWidth, 1920);
    EXPECT_EQ(asset.tracks()[0].codedHeight, 1080);
    EXPECT_EQ(asset.tracks()[1].codec, "aac");
    EXPECT_EQ(asset.tracks()[2].codec, "aac");
    EXPECT_NEAR(asset.durationSeconds(), stoppedAt - first, 0.15);

    // System sound first, the microphone second: each tone at its level, pitch and time.
    // A tone starts after it was sent and no later than the sound server had it: on a busy machine
    // the server may take it well after it was sent, which is the machine's delay, not the recorder's.
    struct Expected {
        int track;
        double level;
        double crossings;
        double sentAt;
        double serverHadItBy;
    };
    constexpr double withinAFrame = 0.03;
    for (const Expected e : {Expected{0, 0.3536, 880, speakers.startedAt(), speakers.serverHadItBy()},
                             Expected{1, 0.1768, 2000, microphone.startedAt(), microphone.serverHadItBy()}}) {
        const auto sound = test::soundOf(asset, e.track);
        const double onset = test::onsetOf(sound, 0.05f);
        EXPECT_GE(onset, e.sentAt - first - withinAFrame) << "track " << e.track;
        EXPECT_LE(onset, e.serverHadItBy - first + withinAFrame) << "track " << e.track << ", sent at " << e.sentAt - first;
        const auto tone = test::measure(sound, onset + 0.2, onset + 0.8);
        EXPECT_NEAR(tone.level, e.level, 0.03) << "track " << e.track;
        EXPECT_NEAR(tone.crossingsPerSecond, e.crossings, e.crossings * 0.05) << "track " << e.track;
        EXPECT_LT(test::measure(sound, onset + 1.2, asset.durationSeconds()).level, 0.01) << "silence after";
    }

    // The input log: every driven event, at its place and time, relative to the first frame.
    ASSERT_EQ(log.events().size(), driven.size());
    for (std::size_t i = 0; i < driven.size(); ++i) {
        const auto& event = log.events()[i];
        EXPECT_EQ(event.kind, driven[i].kind) << i;
        EXPECT_NEAR(event.t, driven[i].at - first, 0.1) << i;
        if (event.kind == InputLog::Event::Kind::key) {
            EXPECT_FALSE(event.x);
        } else {
            ASSERT_TRUE(event.x && event.y) << i;
            EXPECT_NEAR(*event.x, driven[i].x, 0.002) << i;
            EXPECT_NEAR(*event.y, driven[i].y, 0.002) << i;
        }
    }
    // The pointer is sampled 60 times a second for as long as the log runs: from the first
    // frame until the input recorder stops, which is after the recording stopped (how long after
    // depends on how long stopping the recording took). The rate is judged over the time the log
    // covers; that it covers the recording is a check of its own.
    // A sampler the machine keeps from waking skips to the newest due tick, so on a busy machine the
    // count falls short of 60 a second while the spacing of the samples it did take stays the
    // period: the spacing is what tells the rate, the count only that it kept going.
    const auto& cursor = log.cursor();
    ASSERT_GE(cursor.size(), 2u);
    const double sampled = cursor.back().t - cursor.front().t;
    std::vector<double> gaps;
    for (std::size_t i = 1; i < cursor.size(); ++i) gaps.push_back(cursor[i].t - cursor[i - 1].t);
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    EXPECT_NEAR(gaps[gaps.size() / 2], 1.0 / 60, 0.1 / 60) << "median spacing of " << cursor.size() << " samples";
    EXPECT_LE(static_cast<double>(cursor.size() - 1) / sampled, 66) << cursor.size() << " samples over " << sampled << " s";
    EXPECT_GE(static_cast<double>(cursor.size() - 1) / sampled, 30) << cursor.size() << " samples over " << sampled << " s";
    // It starts at the first frame, no further from it than a period plus however long the machine
    // kept the sampler from waking (the probe's longest wait, or a longer one between two samples),
    // and it ends with a sample taken at the stop.
    double longestWait = 0;
    for (std::size_t i = 1; i < cursor.size(); ++i) longestWait = std::max(longestWait, cursor[i].t - cursor[i - 1].t);
    const double period = 1.0 / InputRecorder::samplesPerSecond;
    EXPECT_GE(cursor.front().t, 0.0);
    EXPECT_LE(cursor.front().t, std::max(longestWait, period + probe.longestLateness()))
        << "the log starts at the first frame; longest lateness " << probe.longestLateness();
    EXPECT_GE(cursor.back().t, stoppedAt - first) << "the log reaches the stop";
    EXPECT_EQ(log.keysTracked, std::optional<bool>(true));
    EXPECT_EQ(log.cursorInVideo, std::optional<bool>(false));
    EXPECT_FALSE(recorder.activity().samples().empty());
}

TEST(ScreenRecorder, AWindowRecordingFollowsTheWindowWhenMovedAndCovered) {
    test::TempDir folder;
    const auto file = folder / "recording.mp4";
    X11TestWindow window({{100, 100, 320, 180}, 0x00c000, "Recorded"});
    X11TestWindow cover({{900, 500, 200, 200}, 0x808080, "Cover"});
    ScreenRecorder recorder;
    StopReport stoppedBySelf(recorder);
    recorder.start({ScreenRecorder::Source::ofWindow(window.id()), false, false, std::nullopt, 30}, file);
    pauseFor(300ms);
    window.moveTo(820, 420); // now partly under the cover
    cover.raise();
    pauseFor(200ms);
    window.fillRect({140, 120, 60, 40}, 0xc00000); // drawn where the cover hides it
    pauseFor(300ms);
    recorder.stop();
    EXPECT_FALSE(stoppedBySelf.error());

    const auto asset = media::Asset::open(file);
    ASSERT_EQ(asset.tracks().size(), 1u);
    EXPECT_EQ(asset.tracks()[0].codedWidth, 320);
    media::VideoTrackReader reader(asset);
    std::optional<media::VideoFrame> last;
    while (auto frame = reader.next()) last = std::move(frame);
    ASSERT_TRUE(last);
    const auto& picture = last->picture;
    auto colourAt = [&](int x, int y) { return test::pixelAt(picture.data(), picture.stride(), x, y); };
    auto near = [](std::uint32_t colour, std::uint32_t expected) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(int((colour >> shift) & 0xff) - int((expected >> shift) & 0xff)) > 24) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(colourAt(170, 140), 0xc00000)) << std::hex << colourAt(170, 140);
    EXPECT_TRUE(near(colourAt(20, 20), 0x00c000)) << std::hex << colourAt(20, 20);
}

TEST(ScreenRecorder, OutcomesOfStartsAndStopsThatGoWrong) {
    const auto display = mainDisplay();
    const auto source = ScreenRecorder::Source::display({0, 0, 320, 180});

    // An unwritable folder: a clear error at start, nothing left behind.
    {
        ScreenRecorder recorder;
        try {
            recorder.start({source, true, true, std::nullopt, 30}, "/proc/vi-nowhere/recording.mp4");
            FAIL() << "started into an unwritable folder";
        } catch (const RecordError& error) {
            EXPECT_EQ(error.kind(), RecordError::Kind::writeFailed);
            EXPECT_FALSE(error.message().empty());
        }
        EXPECT_NO_THROW(recorder.stop()) << "stop after a failed start returns";
    }
    // A microphone that is not there: the file still has its track, silent, and the log says why.
    {
        test::TempDir folder;
        X11TestWindow canvas({{0, 0, 320, 180}, 0x334455, "Canvas", "Canvas", 0, true});
        ScreenRecorder recorder;
        recorder.start({source, false, true, std::string("vi_no_such_microphone"), 30}, folder / "recording.mp4");
        pauseFor(500ms);
        recorder.stop();
        const auto asset = media::Asset::open(folder / "recording.mp4");
        ASSERT_EQ(asset.tracks().size(), 2u);
        EXPECT_EQ(asset.tracks()[1].codec, "aac");
        EXPECT_NEAR(asset.tracks()[1].duration.seconds(), asset.durationSeconds(), 0.1);
        EXPECT_LT(test::measure(test::soundOf(asset, 0), 0, 1).level, 0.001);
        const auto diagnostics = recorder.diagnostics();
        EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [](const auto& line) {
            return line.find("Microphone not recorded") != std::string::npos;
        }));
        const auto unrecorded = recorder.unrecordedInputs();
        ASSERT_EQ(unrecorded.size(), 1u);
        EXPECT_EQ(unrecorded[0].which, "Microphone");
        EXPECT_FALSE(unrecorded[0].reason.empty());
    }
    // A window that closes mid-recording ends the stream through onStop; stop() keeps the file.
    {
        test::TempDir folder;
        auto window = std::make_unique<X11TestWindow>(X11TestWindow::Options{{200, 200, 200, 120}, 0x00aaaa});
        ScreenRecorder recorder;
        StopReport ended(recorder);
        recorder.start({ScreenRecorder::Source::ofWindow(window->id()), false, false, std::nullopt, 30},
                       folder / "recording.mp4");
        pauseFor(300ms);
        window.reset();
        ASSERT_TRUE(test::waitUntil([&] { return ended.error().has_value(); }, 2s));
        EXPECT_NO_THROW(recorder.stop());
        EXPECT_GT(media::Asset::open(folder / "recording.mp4").durationSeconds(), 0.2);
    }
    (void)display;
}

// Stopped before the display gave a single frame: the recording fails as "no frames were
// captured" and leaves no file, although sound had come in; the folder is left as it was.
TEST(ScreenRecorder, StopBeforeAnyFrameFailsAndLeavesNoFile) {
    test::TempDir folder;
    const auto file = folder / "recording.mp4";
    X11TestWindow canvas({{0, 0, 320, 180}, 0x000000, "Canvas", "Canvas", 0, true});
    Flicker flicker{canvas};
    test::TonePlayer speakers("vi_speakers", 440, 0.4, 0.6);
    HeldFrames held;
    ScreenRecorder recorder(held.factory());
    StopReport stoppedBySelf(recorder);
    recorder.start({ScreenRecorder::Source::display({0, 0, 320, 180}), true, true, std::nullopt, 30}, file);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the file is made at start";
    for (int i = 0; i < 8; ++i) {
        flicker.next();
        pauseFor(80ms);
    }
    try {
        recorder.stop();
        FAIL() << "a recording without frames was finished";
    } catch (const RecordError& error) {
        EXPECT_EQ(error.kind(), RecordError::Kind::writeFailed);
        EXPECT_EQ(error.message(), "no frames were captured");
        EXPECT_STREQ(error.what(), "Could not write the video: no frames were captured");
    }
    EXPECT_FALSE(recorder.firstFrameTime());
    EXPECT_TRUE(recorder.activity().samples().empty());
    EXPECT_FALSE(stoppedBySelf.error()) << "stopping is not the stream ending by itself";
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the cancelled file is removed";
}

// Sound heard before the first frame has no place in the file: time 0 is the first frame, and the
// file holds only what came after it.
TEST(ScreenRecorder, SoundBeforeTheFirstFrameIsLeftOut) {
    test::TempDir folder;
    const auto file = folder / "recording.mp4";
    X11TestWindow canvas({{0, 0, 320, 180}, 0x000000, "Canvas", "Canvas", 0, true});
    Flicker flicker{canvas};
    HeldFrames held;
    ScreenRecorder recorder(held.factory());
    recorder.start({ScreenRecorder::Source::display({0, 0, 320, 180}), true, false, std::nullopt, 30}, file);
    {
        // The frames come once the speakers' monitor has been heard silent for a while after the
        // tone, however late a busy server played it: a time worked out from when the server took
        // the tone can fall before its end, and the capture's stamps wobble by a few milliseconds.
        test::HeardLevel heard;
        capture::AudioCapture listening(capture::systemSoundSource, heard.delegate());
        listening.start();
        test::TonePlayer speakers("vi_speakers", 440, 0.5, 0.5);
        speakers.wait();
        constexpr double kQuietStretch = 0.3;
        heard.resetFrom(HostClock::now());
        const auto quietSinceTheTone = [&] {
            if (heard.heardSeconds() < kQuietStretch) return false;
            if (heard.peak() < test::HeardLevel::kSilent) return true;
            heard.resetFrom(HostClock::now());
            return false;
        };
        ASSERT_TRUE(test::waitUntil(quietSinceTheTone, 20s)) << "the speakers never fell silent";
    }
    const double released = held.release();
    for (int i = 0; i < 8; ++i) {
        flicker.next();
        pauseFor(80ms);
    }
    // The file ends where the recording stopped: somewhere between the call and its return, which
    // a busy machine can hold apart.
    const double stopAsked = HostClock::now();
    recorder.stop();
    const double stopReturned = HostClock::now();
    ASSERT_TRUE(recorder.firstFrameTime());
    EXPECT_GE(*recorder.firstFrameTime(), released);
    const auto asset = media::Asset::open(file);
    // A frame's or a sound block's length past either end.
    constexpr double kLastBlock = 0.1;
    EXPECT_GE(asset.durationSeconds(), stopAsked - *recorder.firstFrameTime() - kLastBlock);
    EXPECT_LE(asset.durationSeconds(), stopReturned - *recorder.firstFrameTime() + kLastBlock);
    EXPECT_LT(test::measure(test::soundOf(asset, 0), 0, asset.durationSeconds()).level, 0.01);
}

// A still screen is taken again for the file a few times a second, and those pictures are no
// activity and no frames of the screen's: the activity grid measures, and the log counts, only the
// pictures the screen showed.
TEST(ScreenRecorder, AStillScreenTakenAgainGoesToTheFileOnly) {
    test::TempDir folder;
    const auto file = folder / "recording.mp4";
    X11TestWindow canvas({{0, 0, 320, 180}, 0x204060, "Canvas", "Canvas", 0, true});
    canvas.sync();
    struct Counts {
        std::atomic<int> delivered{0};
        std::atomic<int> repeated{0};
    };
    auto counts = std::make_shared<Counts>();
    ScreenRecorder recorder([counts](const ScreenRecorder::Source& source, int fps, capture::ScreenStream::Delegate delegate) {
        delegate.onFrame = [counts, deliver = std::move(delegate.onFrame)](capture::ScreenFramePtr frame) {
            ++counts->delivered;
            if (frame->repeated) ++counts->repeated;
            deliver(std::move(frame));
        };
        return std::make_unique<capture::ScreenStream>(source, fps, std::move(delegate));
    });
    recorder.start({ScreenRecorder::Source::display({0, 0, 320, 180}), false, false, std::nullopt, 30}, file);
    ASSERT_TRUE(test::waitUntil([&] { return counts->repeated >= 6; }, 20s));
    recorder.stop();

    const int screenPictures = counts->delivered - counts->repeated;
    ASSERT_GE(screenPictures, 1);
    EXPECT_LE(static_cast<int>(recorder.activity().samples().size()), screenPictures);
    const auto diagnostics = recorder.diagnostics();
    const std::string framesNote = "Screen recording: " + std::to_string(screenPictures) + " frames, ";
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(),
                            [&](const std::string& line) { return line.rfind(framesNote, 0) == 0; }))
        << "no line starts with \"" << framesNote << "\"";
    const auto asset = media::Asset::open(file);
    media::VideoTrackReader reader(asset);
    int written = 0;
    while (reader.next()) ++written;
    EXPECT_GE(written, screenPictures + 6);
}

// The encoder and the threads it starts run at a lower priority than the capture thread, so
// that on a busy machine a late encode only lengthens the queue instead of a grab losing a frame.
TEST(ScreenRecorder, TheEncoderYieldsToTheCapture) {
    test::TempDir folder;
    X11TestWindow canvas({{0, 0, 320, 180}, 0x203040, "Canvas", "Canvas", 0, true});
    ScreenRecorder recorder;
    recorder.start({ScreenRecorder::Source::display({0, 0, 320, 180}), false, false, std::nullopt, 30},
                   folder / "recording.mp4");
    ASSERT_TRUE(test::waitUntil([] { return nicenessOfThreads("vi.capture").size() == 1; }, 2s));
    pauseFor(200ms);
    const auto capture = nicenessOfThreads("vi.capture");
    const auto encoder = nicenessOfThreads("vi.capture.enc");
    recorder.stop();
    ASSERT_EQ(capture.size(), 1u);
    // The writing thread and the video encoder's own threads, which take its name.
    EXPECT_GE(encoder.size(), 2u);
    for (int niceness : encoder) EXPECT_GT(niceness, capture.front());
}

// A disk that fills up midway: the failure is reported at once, and stop() then keeps what was
// written and returns, so the session keeps a playable recording.
TEST(ScreenRecorder, AWriterThatFailsMidwayIsReportedAtOnceAndStopKeepsWhatWasWritten) {
    test::TempDir folder;
    X11TestWindow canvas({{0, 0, 320, 180}, 0x000000, "Canvas", "Canvas", 0, true});
    Flicker flicker{canvas};
    test::TonePlayer speakers("vi_speakers", 440, 0.4, 6);
    ScreenRecorder recorder;
    StopReport ended(recorder);
    const auto file = folder / "recording.mp4";
    recorder.start({ScreenRecorder::Source::display({0, 0, 320, 180}), true, false, std::nullopt, 30}, file);
    // The disk fills once the file holds a few half-second fragments, wherever the writer then is.
    // A size fixed beforehand could be reached within the first fragment on a loaded machine, where
    // the sound waits in it for a late encoder, and leave nothing to keep.
    constexpr double minimumKeptSeconds = 0.4;
    const bool fragmentsWritten = test::waitUntil(
        [&] {
            flicker.next();
            return keptSeconds(file) > minimumKeptSeconds;
        },
        20s);
    ASSERT_TRUE(fragmentsWritten) << "the recording wrote no " << minimumKeptSeconds << " s";
    {
        // Set while recording, so that it meets the recording and not the sound server's shared
        // memory.
        test::FileSizeLimit limit(std::filesystem::file_size(file));
        const bool reported = test::waitUntil(
            [&] {
                flicker.next();
                return ended.error().has_value();
            },
            8s);
        ASSERT_TRUE(reported) << "the failed writer was not reported while recording";
        EXPECT_NO_THROW(recorder.stop());
    }
    const std::string said = "Could not write the video";
    const auto saidAt = ended.error()->find(said);
    EXPECT_NE(saidAt, std::string::npos) << *ended.error();
    EXPECT_EQ(ended.error()->find(said, saidAt + 1), std::string::npos) << "said twice: " << *ended.error();
    const auto asset = media::Asset::open(file);
    EXPECT_GT(asset.durationSeconds(), minimumKeptSeconds);
    const auto diagnostics = recorder.diagnostics();
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [](const auto& line) {
        return line.find("kept as written") != std::string::npos;
    }));
}
