#include "RecordCore/Session/AppModel.h"

#include "Platform/Capture/AudioCapture.h"
#include "Platform/Capture/AudioClock.h"
#include "Platform/Capture/HostClock.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/Microphones.h"
#include "Recording/RecordedMedia.h"
#include "Session/PluggedSource.h"
#include "Session/SessionTestWindows.h"
#include "Support/ClipCamera.h"
#include "Support/FileSizeLimit.h"
#include "Support/FrameBarcode.h"
#include "Support/SyntheticRecording.h"
#include "Support/GuiEvents.h"
#include "Support/SchedulingProbe.h"
#include "Support/TestOutput.h"
#include "Support/TonePlayer.h"
#include "Support/X11TestWindow.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>

namespace vi {
namespace {

// "record: Screen recording: <n> frames, <m> pictures lost (<why>)" with n at least 1. Read by
// hand: the standard regular expressions trip the sanitizer build's warnings.
bool isFramesNote(const std::string& line) {
    const std::string prefix = "record: Screen recording: ";
    if (line.rfind(prefix, 0) != 0 || line.empty() || line.back() != ')') return false;
    std::size_t at = prefix.size();
    const auto number = [&](bool positive) {
        const std::size_t from = at;
        while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) != 0) ++at;
        return at > from && (!positive || line[from] != '0');
    };
    const auto text = [&](const std::string& expected) {
        if (line.compare(at, expected.size(), expected) != 0) return false;
        at += expected.size();
        return true;
    };
    return number(true) && text(" frames, ") && number(false) && text(" pictures lost (");
}

using namespace std::chrono_literals;
using test::X11TestWindow;

// Long enough for a start (countdown included) or a stop on a loaded machine.
constexpr auto sessionTimeout = 30s;
// Long enough for a live picture: the thread checker makes composing a whole screen on the
// preview's one thread take seconds on two busy cores.
constexpr auto previewTimeout = 30s;

struct Session : testing::Test {
    test::TempDir dir;
    QSettings settings{QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat};
    Microphones microphones{settings};
    CameraPreview cameraPreview{[] { return std::unique_ptr<capture::CameraSource>(); }};
    test::SessionTestWindows windows;
    std::vector<std::string> lines;
    int folders = 0;
    int recentsReloads = 0;
    // The host time of the last recording's first screen frame, as its stream handed it over: the
    // recording's time 0 on the clock the camera, the sound and this test share.
    std::atomic<double> firstScreenFrame{-1};
    std::unique_ptr<AppModel> model;

    SessionServices services() {
        SessionServices s;
        s.log = [this](const std::string& line) { lines.push_back(line); };
        s.newFolder = [this] {
            const auto folder = dir / ("Recording " + std::to_string(++folders));
            std::filesystem::create_directory(folder);
            return folder;
        };
        s.reloadRecents = [this] { ++recentsReloads; };
        s.camera = [] { return std::unique_ptr<capture::CameraSource>(); };
        s.screenStreams = [this](const ScreenRecorder::Source& source, int fps, capture::ScreenStream::Delegate delegate) {
            firstScreenFrame = -1;
            delegate.onFrame = [this, deliver = std::move(delegate.onFrame)](capture::ScreenFramePtr frame) {
                if (firstScreenFrame < 0) firstScreenFrame = frame->time;
                deliver(std::move(frame));
            };
            return std::make_unique<capture::ScreenStream>(source, fps, std::move(delegate));
        };
        return s;
    }

    void make(SessionServices s) {
        model = std::make_unique<AppModel>(std::move(s), windows, microphones, cameraPreview);
        ASSERT_TRUE(model->hasScreenAccess());
        ASSERT_TRUE(test::spinUntil([&] { return !model->displays().empty() && model->displayID(); }, 10s));
    }
    void make() { make(services()); }

    // The session's log, for a failure's message.
    std::string logText() const {
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        return text;
    }

    // The longest the recorder said a frame waited for its encoder, in seconds; nothing when it did
    // not say. Read by hand, as isFramesNote.
    std::optional<double> longestWaitForTheEncoder() const {
        const std::string before = " frames waited up to ";
        const std::string after = " s for it)";
        for (const auto& line : linesStartingWith("record: Screen recording: ")) {
            const auto start = line.rfind(before);
            if (start == std::string::npos || line.size() < after.size() ||
                line.compare(line.size() - after.size(), after.size(), after) != 0) continue;
            const auto number = line.substr(start + before.size(), line.size() - after.size() - start - before.size());
            return std::stod(number);
        }
        return std::nullopt;
    }

    bool startAndWait() {
        model->startRecording();
        return test::spinUntil([&] { return model->isRecording() || !model->isStarting(); }, sessionTimeout) &&
               model->isRecording();
    }
    bool stopAndWait() {
        model->stopRecording();
        return test::spinUntil([&] { return model->screen() == AppModel::Screen::home(); }, sessionTimeout);
    }
    // Chooses a window once the session lists it.
    bool chooseListed(const X11TestWindow& window) {
        model->refreshDisplays();
        const auto listed = [&] {
            const auto& all = model->windows();
            return std::any_of(all.begin(), all.end(), [&](const auto& w) { return w.id == window.id(); });
        };
        if (!test::spinUntil(listed, 10s)) return false;
        model->chooseWindow(window.id());
        return true;
    }
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> result;
        for (const auto& line : lines) {
            if (line.rfind(prefix, 0) == 0) result.push_back(line);
        }
        return result;
    }
};

TEST_F(Session, CountsDownRecordsAndStopsIntoASavedFolder) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x204060, "Canvas", "Canvas", 0, true});
    make();
    std::vector<std::pair<int, std::chrono::steady_clock::time_point>> counts;
    QObject::connect(model.get(), &AppModel::countdownChanged,
                     [&] { counts.emplace_back(model->countdown(), std::chrono::steady_clock::now()); });
    model->toggleMicrophone();
    ASSERT_TRUE(model->microphone());
    ASSERT_TRUE(microphones.metering());

    ASSERT_TRUE(startAndWait()) << (model->problem() ? model->problem()->toStdString() : "");
    EXPECT_FALSE(microphones.metering()); // the recording has the microphone now
    // 3, 2, 1 at 0.8 s, measured on the clock the test observes.
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].first, 3);
    EXPECT_EQ(counts[1].first, 2);
    EXPECT_EQ(counts[2].first, 1);
    EXPECT_GE(counts[1].second - counts[0].second, AppModel::countdownStep - 5ms);
    EXPECT_GE(counts[2].second - counts[1].second, AppModel::countdownStep - 5ms);
    const std::vector<std::string> shown = [&] {
        std::vector<std::string> whats;
        for (const auto& call : windows.calls) whats.push_back(call.what);
        return whats;
    }();
    EXPECT_EQ(shown, (std::vector<std::string>{"hide", "countdown", "countdown closed", "panel"}));
    EXPECT_EQ(model->elapsed(), 0.0);
    ASSERT_TRUE(test::spinUntil([&] { return model->elapsed() >= 1.2; }, sessionTimeout));

    model->stopRecording();
    EXPECT_FALSE(model->isRecording());
    EXPECT_EQ(model->screen(), AppModel::Screen::working(QStringLiteral("Finishing the recording…")));
    model->stopRecording(); // a second stop does nothing
    ASSERT_TRUE(test::spinUntil([&] { return model->screen() == AppModel::Screen::home(); }, sessionTimeout));
    EXPECT_TRUE(microphones.metering()); // back home with the switch on

    const auto folder = dir / "Recording 1";
    ASSERT_TRUE(model->folder());
    EXPECT_EQ(*model->folder(), folder);
    const auto asset = media::Asset::open(folder / "recording.mp4");
    EXPECT_EQ(asset.videoTracks().size(), 1u);
    EXPECT_EQ(asset.audioTracks().size(), 2u); // system sound and microphone
    const auto log = InputLog::load(folder / "input.json");
    EXPECT_FALSE(log.cameraOffset);
    EXPECT_TRUE(std::filesystem::exists(folder / "activity.json"));

    // The recorder's own notes come between the stop and the save: how it encoded and what it lost.
    const std::vector<std::string> record = linesStartingWith("record: ");
    ASSERT_EQ(record.size(), 8u) << logText();
    EXPECT_EQ(record[0], "record: start (window none, camera false, mic true, sound true)");
    EXPECT_EQ(record[1], "record: countdown done, folder Recording 1");
    EXPECT_EQ(record[2], "record: microphone Microphone");
    EXPECT_EQ(record[3], "record: capturing");
    EXPECT_EQ(record[4].rfind("record: stop after ", 0), 0u);
    EXPECT_EQ(record[5].rfind("record: Screen recording: H.264 (libx264 ", 0), 0u) << record[5];
    EXPECT_TRUE(isFramesNote(record[6])) << record[6];
    EXPECT_EQ(record[7], "record: saved, opening the editor");
    EXPECT_GE(recentsReloads, 2); // at creation and after the save
}

TEST_F(Session, KeepRecordingChangesNothingAndDiscardRemovesTheFolder) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x406020, "Canvas", "Canvas", 0, true});
    make();
    ASSERT_TRUE(startAndWait());
    // Records for a while; what follows checks the answers to the question, which no time decides.
    test::spin(500ms);
    const auto linesBefore = lines.size();
    windows.discardAnswer = false;
    model->discardRecording();
    EXPECT_TRUE(model->isRecording());
    EXPECT_EQ(lines.size(), linesBefore);
    EXPECT_EQ(windows.count("panel closed"), 0);

    windows.discardAnswer = true;
    model->discardRecording();
    EXPECT_FALSE(model->isRecording());
    EXPECT_EQ(windows.count("panel closed"), 1);
    ASSERT_TRUE(test::spinUntil([&] { return windows.count("show") == 1; }, sessionTimeout));
    model->waitForWorker();
    EXPECT_FALSE(std::filesystem::exists(dir / "Recording 1"));
    EXPECT_EQ(linesStartingWith("record: discarded after ").size(), 1u);
    EXPECT_EQ(model->screen(), AppModel::Screen::home());
}

TEST_F(Session, AChosenWindowThatClosedBeforeTheStartFallsBackToTheDisplay) {
    make();
    X11TestWindow window({{200, 200, 640, 400}, 0x00aa00, "Notes", "Notes"});
    ASSERT_TRUE(chooseListed(window));
    EXPECT_EQ(model->targetName(), "Notes");
    window.destroy();
    model->startRecording();
    ASSERT_TRUE(test::spinUntil([&] { return !model->isStarting(); }, sessionTimeout));
    ASSERT_TRUE(model->problem());
    EXPECT_EQ(*model->problem(), "That window has closed. Pick another one, or a whole screen.");
    EXPECT_FALSE(model->windowID());
    EXPECT_EQ(windows.count("hide"), 0); // main windows never hidden
    EXPECT_EQ(folders, 0);
}

TEST_F(Session, ARecordedWindowThatClosesEndsTheRecordingAndKeepsIt) {
    make();
    X11TestWindow window({{200, 200, 640, 400}, 0x00aa00, "Notes", "Notes"});
    ASSERT_TRUE(chooseListed(window));
    ASSERT_TRUE(startAndWait());
    EXPECT_EQ(linesStartingWith("record: start ")[0],
              "record: start (window " + std::to_string(window.id()) + ", camera false, mic false, sound true)");
    // Records for a while; the checks are on what the window's going does, whenever it goes.
    test::spin(1s);
    window.destroy();
    ASSERT_TRUE(test::spinUntil([&] { return !model->isRecording(); }, sessionTimeout));
    ASSERT_TRUE(test::spinUntil([&] { return model->screen() == AppModel::Screen::home(); }, sessionTimeout));
    ASSERT_TRUE(model->problem());
    EXPECT_EQ(model->problem()->toStdString(), "Recording stopped: The window was closed.");
    EXPECT_EQ(media::Asset::open(dir / "Recording 1" / "recording.mp4").videoTracks().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / "Recording 1" / "input.json"));
}

TEST_F(Session, AFullDiskStopsTheRecordingAndKeepsWhatReachedIt) {
    // Recorded before the disk fills, so that what is kept has a length worth measuring.
    constexpr auto beforeFull = 2500ms;
    // The picture changes this often, as a screen that changes now and then: few enough frames that
    // capture and encoder keep up on two busy cores even under the thread checker, and far enough
    // apart that an encoder holding frames back would keep seconds of them from the disk.
    constexpr auto changeEvery = 250ms;
    // What a failed write may cost: the fragment being written (half a second), the quarter of a
    // second the file waits for the other tracks, the next change's frame that lets it write what
    // waited, and the grab that first shows a change (a change is noted when it is asked for, and
    // the capture sees it at its next grab, up to one grab later).
    constexpr double grabInterval = 1.0 / 60;
    constexpr double mostLost = 0.5 + 0.25 + std::chrono::duration<double>(changeEvery).count() + grabInterval;
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x000000, "Canvas", "Canvas", 0, true});
    make();
    ASSERT_TRUE(startAndWait());
    const auto folder = dir / "Recording 1";
    test::SchedulingProbe probe;
    // Something to write: a changing picture, until `until` or the recording stops. Each change is
    // noted at the host time it was asked for: no frame taken earlier can show it.
    std::vector<double> changes;
    const auto paintUntil = [&](std::chrono::steady_clock::time_point until, const auto& done) {
        while (std::chrono::steady_clock::now() < until && model->isRecording() && !done()) {
            changes.push_back(capture::HostClock::now());
            canvas.fill(static_cast<std::uint32_t>(changes.size() * 0x010305));
            canvas.sync();
            test::spin(changeEvery);
        }
    };
    const auto never = [] { return false; };
    paintUntil(std::chrono::steady_clock::now() + beforeFull, never);
    // The file's header waits for its first fragment, which a starved encoder or writer may not
    // have made yet, and the first fragment for every track's first sound, which a busy sound
    // server may give late: the first write can come later than the recording's pace. The disk
    // fills once the file is written as the recording goes, when it grows after its first write.
    std::uintmax_t firstWrite = 0;
    const auto writtenAsItGoes = [&] {
        const auto size = std::filesystem::file_size(folder / "recording.mp4");
        if (firstWrite == 0) firstWrite = size;
        return firstWrite > 0 && size > firstWrite;
    };
    paintUntil(std::chrono::steady_clock::now() + sessionTimeout, writtenAsItGoes);
    ASSERT_TRUE(model->isRecording());
    ASSERT_TRUE(writtenAsItGoes()) << "the file was not written as the recording went for " << sessionTimeout.count()
                                   << " s (" << firstWrite << " bytes)";
    double filledAt = 0;
    std::uintmax_t onTheDisk = 0;
    {
        // The disk is full with what the recording has written so far: its next write fails.
        onTheDisk = std::filesystem::file_size(folder / "recording.mp4");
        test::FileSizeLimit limit(onTheDisk);
        filledAt = capture::HostClock::now();
        paintUntil(std::chrono::steady_clock::now() + sessionTimeout, never);
        ASSERT_FALSE(model->isRecording());
        // The disk is still full while the stop writes the small files.
        ASSERT_TRUE(test::spinUntil([&] { return model->screen() == AppModel::Screen::home(); }, sessionTimeout));
    }
    ASSERT_TRUE(model->problem());
    EXPECT_TRUE(model->problem()->startsWith("Recording stopped: Could not write the video: ")) << model->problem()->toStdString();
    EXPECT_GE(std::filesystem::file_size(folder / "recording.mp4"), onTheDisk) << "what reached the disk is kept";
    const auto asset = media::Asset::open(folder / "recording.mp4");
    ASSERT_EQ(asset.videoTracks().size(), 1u);
    // The stop writes the small files all the same. The limit that stands in for the full disk
    // refuses any file larger than the video was when it filled, as a full disk would refuse them
    // all: one that grew larger (the pointer log, while other programs move the pointer) must then
    // have been tried, and its failure said in the log.
    for (const std::string name : {"input.json", "activity.json"}) {
        if (std::filesystem::exists(folder / name)) continue;
        const auto said = linesStartingWith("record: " + name + " not written: ");
        ASSERT_EQ(said.size(), 1u) << name << " was neither written nor said to fail:\n" << logText();
        EXPECT_NE(said[0].find(std::strerror(EFBIG)), std::string::npos) << said[0];
    }
    EXPECT_GE(recentsReloads, 2) << "the kept recording is listed";

    // What is lost begins with the first change the video does not show. The write failed no sooner
    // than the disk filled, and no more than `mostLost` before it is lost, more by what a busy
    // machine kept the writer waiting.
    media::VideoTrackReader reader(asset, {0, media::VideoOutput::native});
    double lastFrame = -1;
    while (auto frame = reader.next()) lastFrame = frame->seconds();
    const double first = firstScreenFrame;
    ASSERT_GT(first, 0);
    const auto lostFrom = std::upper_bound(changes.begin(), changes.end(), first + lastFrame);
    // The writer runs below the capture's priority, so beside busy work of the machine's own it may
    // fall behind, which the recorder says: the frames waiting for it had not reached the disk when
    // it filled, however long ago they were shown. What reached the disk is kept either way (above).
    const auto waitedForTheEncoder = longestWaitForTheEncoder();
    ASSERT_TRUE(waitedForTheEncoder) << "the recorder did not say how far its writer fell behind:\n" << logText();
    if (lostFrom != changes.end()) {
        EXPECT_LE(filledAt - *lostFrom, mostLost + *waitedForTheEncoder + probe.longestLateness())
            << "the disk filled at " << filledAt - first << " s, the video ends at " << lastFrame
            << " s, threads waited up to " << probe.longestLateness() << " s; the session said:\n"
            << logText();
    }
}

TEST_F(Session, AFailedStartSaysWhyAndLeavesNoEmptyFolder) {
    auto s = services();
    s.screenStreams = [](const ScreenRecorder::Source&, int, capture::ScreenStream::Delegate) {
        return std::unique_ptr<capture::ScreenStream>();
    };
    make(std::move(s));
    model->toggleCamera(); // no camera on this computer: the switch turns on all the same
    ASSERT_TRUE(model->camera());
    model->startRecording();
    ASSERT_TRUE(test::spinUntil([&] { return !model->isStarting(); }, sessionTimeout));
    EXPECT_FALSE(model->isRecording());
    // The missing camera is told too; each problem waits its turn, so every one is read.
    std::vector<QString> told;
    while (model->problem()) {
        told.push_back(*model->problem());
        model->clearProblem();
    }
    EXPECT_NE(std::ranges::find(told, QStringLiteral("Couldn't start recording: The screen cannot be captured.")),
              told.end())
        << told.size() << " told, the first: " << (told.empty() ? std::string() : told.front().toStdString());
    EXPECT_FALSE(std::filesystem::exists(dir / "Recording 1"));
    EXPECT_EQ(linesStartingWith("record: failed ").size(), 1u);
    EXPECT_EQ(windows.count("countdown closed"), 1);
    EXPECT_EQ(windows.count("show"), 1);
}

TEST_F(Session, WithoutACameraTheRecordingRunsAndSaysSo) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x204060, "Canvas", "Canvas", 0, true});
    make();
    model->toggleCamera();
    ASSERT_TRUE(startAndWait());
    ASSERT_TRUE(model->problem());
    EXPECT_EQ(*model->problem(), "The camera couldn't start, so this recording has no camera: no camera is connected");
    // Records for a while; the checks are on which files the stop leaves, whatever they hold.
    test::spin(500ms);
    ASSERT_TRUE(stopAndWait());
    EXPECT_FALSE(std::filesystem::exists(dir / "Recording 1" / "camera.mp4"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Recording 1" / "recording.mp4"));
}

TEST_F(Session, AnUnpluggedMicrophoneLeavesTheRestSilentAndSaysWhen) {
    // A tone of amplitude 0.25: its root mean square level.
    constexpr double toneLevel = 0.1768;
    // Captured sound is stamped by its sample count, which strays from when it was heard by a few
    // milliseconds; the sound clock moves its stamps for a measured jump beyond this.
    constexpr double stampError = capture::AudioClock::discontinuity;
    // How long the microphone hears the tone before it is unplugged: enough to measure its level.
    constexpr auto toneBeforeUnplugging = 600ms;
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x204060, "Canvas", "Canvas", 0, true});
    // A second microphone fed like the first, to be unplugged without disturbing the others.
    test::PluggedSource plug("module-remap-source source_name=vi_mic_usb master=vi_mic_feed.monitor");
    ASSERT_TRUE(plug.plugged());
    make();
    microphones.refresh();
    microphones.setSelectedID(QStringLiteral("vi_mic_usb"));
    model->toggleMicrophone();
    ASSERT_TRUE(startAndWait());
    // The microphone hears a tone, longer than it stays plugged in. The sound server's virtual
    // source passes on its first sound only after a moment: this test listens to it too, and
    // unplugs it once the tone has come through for a while.
    std::atomic<double> toneHeard{-1};
    std::atomic<bool> listenerEnded{false};
    capture::AudioCapture::Delegate listening;
    listening.onAudio = [&](const capture::AudioChunk& chunk) {
        for (int i = 0; i < chunk.frames && toneHeard < 0; ++i) {
            if (std::abs(chunk.samples[i * chunk.channels]) > 0.1f) toneHeard = chunk.time;
        }
    };
    listening.onError = [&](const std::string&) { listenerEnded = true; };
    capture::AudioCapture listener("vi_mic_usb", std::move(listening));
    listener.start();
    test::TonePlayer voice("vi_mic_feed", 1000, 0.25, 6);
    ASSERT_TRUE(test::spinUntil([&] { return toneHeard > 0; }, sessionTimeout));
    test::spin(toneBeforeUnplugging);
    const double unplugging = capture::HostClock::now();
    plug.unplug();
    const double unplugged = capture::HostClock::now();
    // The sound server ends every stream of the source as it goes, this test's own as the
    // recording's: once this one is told, the recording's is told too, and the spin gives the
    // GUI thread the turns in which a recording that stopped for it would have stopped.
    ASSERT_TRUE(test::spinUntil([&] { return listenerEnded.load(); }, sessionTimeout)) << "the unplugging was never told";
    test::spin(800ms);
    EXPECT_TRUE(model->isRecording()); // recording goes on
    const double stopping = capture::HostClock::now();
    ASSERT_TRUE(stopAndWait());
    ASSERT_TRUE(model->problem());
    const QString problem = *model->problem();
    const QString prefix = QStringLiteral("The microphone stopped at 0:");
    const QString suffix = QStringLiteral(", so the rest of this recording has no microphone sound.");
    ASSERT_TRUE(problem.startsWith(prefix) && problem.endsWith(suffix)) << problem.toStdString();
    // When, on the recording's clock: after the unplugging began and before the stop.
    const double first = firstScreenFrame;
    ASSERT_GT(first, 0);
    const int seconds = problem.mid(prefix.size(), 2).toInt();
    EXPECT_GE(seconds, static_cast<int>(unplugging - first));
    EXPECT_LE(seconds, static_cast<int>(stopping - first));

    const auto asset = media::Asset::open(dir / "Recording 1" / "recording.mp4");
    ASSERT_EQ(asset.audioTracks().size(), 2u);
    const auto sound = test::soundOf(asset, 1); // system sound first, the microphone second
    // The tone was recorded until the unplugging: the silence after it is the microphone's absence.
    const double heard = test::onsetOf(sound, 0.05f);
    ASSERT_GE(heard, 0) << "the microphone heard nothing";
    ASSERT_LT(heard + stampError, unplugging - first - stampError) << "the tone came too late to be measured";
    EXPECT_GT(test::measure(sound, heard + stampError, unplugging - first - stampError).level, toneLevel / 2);
    // From the unplugging on, nothing to the recording's end (the track may end there). A stream
    // the sound server moved to another input would carry on the tone: the default one hears it too.
    const double silentFrom = unplugged - first + stampError;
    ASSERT_LT(silentFrom, asset.durationSeconds());
    EXPECT_LT(test::measure(sound, silentFrom, asset.durationSeconds()).level, 0.01)
        << "unplugged at " << unplugged - first << " s";
}

TEST_F(Session, TheLivePreviewFramesTheChosenDisplayOrWindow) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x20c040, "Canvas", "Canvas", 0, true});
    make();
    ASSERT_TRUE(test::spinUntil([&] { return !model->livePreview().isNull(); }, previewTimeout));
    QImage picture = model->livePreview();
    EXPECT_EQ(picture.size(), QSize(1920, 1080));
    EXPECT_EQ(picture.pixel(960, 540) & 0xffffff, 0x20c040u); // the display, framed in the middle
    EXPECT_NE(picture.pixel(4, 4) & 0xffffff, 0x20c040u);     // around it, the backdrop
    picture.save(QString::fromStdString((test::outputDirectory() / "live-preview-display.png").string()));

    X11TestWindow window({{300, 300, 800, 500}, 0xc02040, "Sketch", "Sketch"});
    ASSERT_TRUE(chooseListed(window));
    EXPECT_TRUE(model->livePreview().isNull()); // nothing of the old target is shown
    ASSERT_TRUE(test::spinUntil([&] { return !model->livePreview().isNull(); }, previewTimeout));
    picture = model->livePreview();
    EXPECT_EQ(picture.pixel(960, 540) & 0xffffff, 0xc02040u);
    picture.save(QString::fromStdString((test::outputDirectory() / "live-preview-window.png").string()));

    // A view that shows it smaller gets it at its size, though nothing on screen changed.
    model->setLivePreviewSize({640, 360});
    ASSERT_TRUE(test::spinUntil([&] { return model->livePreview().size() == QSize(640, 360); }, 10s));
    EXPECT_EQ(model->livePreview().pixel(320, 180) & 0xffffff, 0xc02040u);
}

TEST_F(Session, TheCameraIsRecordedBesideTheScreenWithItsOffset) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x204060, "Canvas", "Canvas", 0, true});
    constexpr double fps = 30;
    constexpr double frame = 1 / fps;
    constexpr double delay = 0.5; // the camera's first picture comes this long after it is let go
    const auto clip = test::makeCameraClip(dir / "clip.mp4", 2, 320, 180, fps);
    test::ClipCamera* camera = nullptr;
    auto s = services();
    s.camera = [&]() -> std::unique_ptr<capture::CameraSource> {
        auto made = std::make_unique<test::ClipCamera>(clip.path, fps, delay, true);
        camera = made.get();
        return made;
    };
    make(std::move(s));
    model->toggleCamera();
    ASSERT_TRUE(startAndWait());
    ASSERT_NE(camera, nullptr);
    camera->release(); // the screen records already: the camera begins at least `delay` after it
    EXPECT_FALSE(model->problem());
    ASSERT_TRUE(test::spinUntil([&] { return camera->firstFrameTime() > 0; }, sessionTimeout));
    // Records for a while; the checks compare the frames handed over with those written,
    // however many came.
    test::spin(1s);
    // Read now: the recorder lets the camera go at stop.
    const std::vector<double> handedOver = camera->handedOverTimes();
    ASSERT_TRUE(stopAndWait());
    const auto folder = dir / "Recording 1";
    const auto log = InputLog::load(folder / "input.json");
    ASSERT_TRUE(log.cameraOffset);

    // The camera recording's first picture, told by its barcode, and when the camera gave it: the
    // camera file's time 0 on the host clock. Against the screen recording's time 0, that is how
    // far the camera runs behind the screen.
    const auto cameraFile = media::Asset::open(folder / "camera.mp4");
    ASSERT_EQ(cameraFile.videoTracks().size(), 1u);
    media::VideoTrackReader reader(cameraFile, {0, media::VideoOutput::native});
    const auto firstPicture = reader.next();
    ASSERT_TRUE(firstPicture);
    EXPECT_LT(firstPicture->seconds(), frame) << "the camera file begins with its first picture";
    const auto code = test::FrameBarcode::read(firstPicture->picture.view());
    ASSERT_TRUE(code);
    ASSERT_LT(static_cast<std::size_t>(*code), handedOver.size());
    const double screenFirst = firstScreenFrame;
    ASSERT_GT(screenFirst, 0);
    const double behind = handedOver[static_cast<std::size_t>(*code)] - screenFirst;
    EXPECT_GE(behind, delay);
    EXPECT_NEAR(*log.cameraOffset, behind, frame);
}

TEST_F(Session, QuitFinishesARunningRecordingAndKeepsIt) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x602040, "Canvas", "Canvas", 0, true});
    make();
    ASSERT_TRUE(startAndWait());
    // Records for a while; a recording with nothing in it fails the checks on its file.
    test::spin(800ms);
    model->finishBeforeQuit();
    EXPECT_FALSE(model->isRecording());
    const auto folder = dir / "Recording 1";
    EXPECT_EQ(media::Asset::open(folder / "recording.mp4").videoTracks().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "input.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "activity.json"));
}

// The quit comes while the session is between the worker and the GUI thread, whose event loop has
// ended: what was under way is carried through, and the recording is kept whole all the same.
TEST_F(Session, QuitWhileRecordersStartOrAStopFinishesKeepsTheRecordingWhole) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, 0x206040, "Canvas", "Canvas", 0, true});
    make();
    const std::vector<std::pair<std::string, std::function<void()>>> moments = {
        {"recorders starting",
         [&] {
             model->startRecording();
             // The countdown has just closed: the recorders are being started on the worker.
             ASSERT_TRUE(test::spinUntil([&] { return windows.count("countdown closed") == 1; }, sessionTimeout));
         }},
        {"stop finishing",
         [&] {
             ASSERT_TRUE(startAndWait());
             // Records for a while; the moment checked is the stop's, which this reaches.
             test::spin(800ms);
             model->stopRecording();
         }},
    };
    for (const auto& [moment, reach] : moments) {
        SCOPED_TRACE(moment);
        windows.calls.clear();
        const int folder = folders + 1;
        reach();
        model->finishBeforeQuit();
        EXPECT_FALSE(model->isRecording());
        const auto kept = dir / ("Recording " + std::to_string(folder));
        ASSERT_TRUE(std::filesystem::exists(kept / "recording.mp4")) << logText();
        EXPECT_EQ(media::Asset::open(kept / "recording.mp4").videoTracks().size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(kept / "input.json"));
        EXPECT_TRUE(std::filesystem::exists(kept / "activity.json"));
        // Back to where a new recording can start, for the next moment.
        ASSERT_TRUE(test::spinUntil([&] { return model->screen() == AppModel::Screen::home() && !model->isStarting(); },
                                    sessionTimeout));
    }
}

} // namespace
} // namespace vi
