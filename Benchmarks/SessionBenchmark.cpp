// The recording session's latencies and the home screen's cost, under the test environment:
//   press -> countdown asked for; countdown closed -> recording (the screen recorder started), against
//   a bare ScreenRecorder start of the same source (our windows left out) in the same run; Stop ->
//   busy screen; and, over 30 s, the GUI thread's longest stall and the process's CPU time with the
//   live preview, the level meter and a camera preview running, against the same 30 s with all
//   three off.
//
// Run:  flock /tmp/vi-bench.lock scripts/with-test-env build/release/bench/SessionBenchmark

#include "RecordCore/Recording/InputRecorder.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/Microphones.h"
#include "RecordCore/Session/SessionWindows.h"
#include "Support/ClipCamera.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "Support/X11TestWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int rounds = 5;
constexpr auto homeWindow = 30s;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
}

// Notes when the session asked for each panel.
struct Windows final : vi::SessionWindows {
    Clock::time_point countdownShown, countdownClosed, panelShown;
    void hideMainWindows() override {}
    Shown showMainWindows() override { return {}; }
    void showCountdown(const std::optional<vi::capture::PixelRect>&) override { countdownShown = Clock::now(); }
    void closeCountdown() override { countdownClosed = Clock::now(); }
    void showRecordingPanel(const std::optional<vi::capture::PixelRect>&) override { panelShown = Clock::now(); }
    void closeRecordingPanel() override {}
    bool confirmDiscard(double) override { return true; }
    bool confirmLeavingEditor(const std::string&) override { return true; }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The GUI thread's longest gap between two turns of a 4 ms timer, and the CPU time, over `window`.
std::pair<double, double> homeCost(Clock::duration window) {
    QTimer timer;
    timer.setInterval(4);
    Clock::time_point last = Clock::now();
    double longest = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, ms(now - last));
        last = now;
    });
    const double cpuBefore = cpuSeconds();
    timer.start();
    last = Clock::now();
    vi::test::spin(std::chrono::duration_cast<std::chrono::milliseconds>(window));
    timer.stop();
    return {longest, cpuSeconds() - cpuBefore};
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    vi::test::TempDir dir;
    vi::test::X11TestWindow canvas({{0, 0, 1920, 1080}, 0x204060, "Canvas", "Canvas", 0, true});
    QSettings settings(QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat);
    vi::Microphones microphones(settings);
    const auto clip = vi::test::makeCameraClip(dir / "clip.mp4", 2, 640, 360, 30);
    vi::CameraPreview cameraPreview([&] { return std::make_unique<vi::test::ClipCamera>(clip.path, 30); });
    Windows windows;
    int folders = 0;
    vi::SessionServices services;
    services.newFolder = [&] {
        const auto folder = dir / ("Recording " + std::to_string(++folders));
        std::filesystem::create_directory(folder);
        return folder;
    };
    vi::AppModel model(services, windows, microphones, cameraPreview);
    vi::test::spinUntil([&] { return model.displayID().has_value(); }, 10s);

    std::vector<double> pressToCountdown, closedToRecording, bareStart, bareWithOurs, inputStart, stopToBusy;
    for (int round = 0; round < rounds; ++round) {
        const auto press = Clock::now();
        model.startRecording();
        vi::test::spinUntil([&] { return model.isRecording() || !model.isStarting(); }, 30s);
        if (!model.isRecording()) {
            std::fprintf(stderr, "the recording did not start\n");
            return 1;
        }
        pressToCountdown.push_back(ms(windows.countdownShown - press));
        closedToRecording.push_back(ms(windows.panelShown - windows.countdownClosed));
        vi::test::spin(300ms);
        Clock::time_point busy;
        auto connection = QObject::connect(&model, &vi::AppModel::screenChanged, [&] {
            if (busy == Clock::time_point{}) busy = Clock::now();
        });
        const auto stop = Clock::now();
        model.stopRecording();
        stopToBusy.push_back(ms(busy - stop));
        QObject::disconnect(connection);
        vi::test::spinUntil([&] { return model.screen() == vi::AppModel::Screen::home(); }, 30s);

        // The same start, bare: a screen recorder of the same display, leaving out this process's
        // windows as the session does, without the session around it; and once more keeping them.
        const auto& display = model.displays().front();
        const auto bare = [&](const vi::ScreenRecorder::Source& source, const std::string& name) {
            vi::ScreenRecorder recorder;
            vi::ScreenRecorder::Setup setup{source, true, false, std::nullopt, 60};
            const auto begin = Clock::now();
            recorder.start(setup, dir / (name + std::to_string(round) + ".mp4"));
            const double took = ms(Clock::now() - begin);
            vi::test::spin(300ms);
            recorder.stop();
            return took;
        };
        const auto ours = static_cast<std::uint32_t>(getpid());
        bareStart.push_back(bare(vi::ScreenRecorder::Source::display(display.frame, {ours}), "bare"));
        bareWithOurs.push_back(bare(vi::ScreenRecorder::Source::display(display.frame), "whole"));
        // What the session makes ready during the countdown instead: the input log's start.
        const auto inputBegin = Clock::now();
        vi::InputRecorder input(vi::InputRecorder::Region::display(display.id));
        input.start();
        inputStart.push_back(ms(Clock::now() - inputBegin));
        input.stop(0);
    }
    std::printf("press -> countdown asked for: %.1f ms (median of %d)\n", median(pressToCountdown), rounds);
    std::printf("countdown closed -> recording: %.1f ms; bare ScreenRecorder start: %.1f ms; ratio %.2f\n",
                median(closedToRecording), median(bareStart), median(closedToRecording) / median(bareStart));
    std::printf("bare start not leaving out our windows: %.1f ms; ratio %.2f\n", median(bareWithOurs),
                median(closedToRecording) / median(bareWithOurs));
    std::printf("input log start (made ready during the countdown): %.1f ms\n", median(inputStart));
    std::printf("Stop -> busy screen: %.3f ms\n", median(stopToBusy));

    model.stopLivePreview();
    const auto [offStall, offCpu] = homeCost(homeWindow);
    model.startLivePreview();
    model.toggleMicrophone();
    model.toggleCamera();
    const auto [onStall, onCpu] = homeCost(homeWindow);
    std::printf("home screen, 30 s: longest GUI stall %.1f ms with preview, meter and camera (%.1f ms without); "
                "CPU %.2f s against %.2f s without, ratio %.2f\n",
                onStall, offStall, onCpu, offCpu, onCpu / std::max(offCpu, 1e-3));
    return 0;
}
