#include "VavodIdiriz/SelfTest/SelfTest.h"

#include "Platform/Capture/AudioDevices.h"
#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/ScreenAccess.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Media/Asset.h"
#include "RecordCore/Analysis/ActivityAnalyzer.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Planning/Planner.h"
#include "RecordCore/Recording/InputRecorder.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "VavodIdiriz/SelfTest/Checks.h"
#include "VavodIdiriz/Tools/OffThread.h"
#include "VavodIdiriz/SelfTest/Report.h"
#include "VavodIdiriz/SelfTest/Targets.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <system_error>

namespace vi::app::SelfTest {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds recordTime{4000};
// A screen that shows its first frame later than this is not going to show one.
constexpr std::chrono::milliseconds firstFrameLimit{5000};
constexpr int recordFps = 60;
constexpr int exportFps = 60;
// The offline analysis as the editor runs it: 15 samples a second on a 64 x 40 grid.
constexpr double analysisFps = 15;
constexpr int analysisCols = 64;
constexpr int analysisRows = 40;
// The sound server's answer, in the numbering of a capture permission: authorised or not asked.
constexpr int microphoneAuthorised = 3;
constexpr int microphoneUnknown = 0;

struct Content {
    std::vector<capture::DisplayInfo> displays;
    std::vector<capture::WindowInfo> windows;
};

struct Microphones {
    std::vector<std::string> names;
    int permission = microphoneUnknown;
};

Microphones listMicrophones() {
    try {
        Microphones found;
        for (const auto& source : capture::listAudioSources().microphones) {
            found.names.push_back(source.description);
        }
        found.permission = microphoneAuthorised;
        return found;
    } catch (const capture::CaptureError&) {
        return {};
    }
}

std::uintmax_t kilobytes(const fs::path& file) {
    std::error_code error;
    const auto bytes = fs::file_size(file, error);
    return error ? 0 : bytes / 1024;
}

// One run: the report as it grows, and the recorders while they run, so that a FAIL stops them
// and leaves a playable recording behind.
class Run {
public:
    Run(fs::path folder, bool window) : folder_(std::move(folder)), window_(window), report_(folder_) {}

    int go();

private:
    // The steps in order; one that cannot go on ends the run through fail() and returns nullopt
    // or false.
    std::optional<capture::ScreenSource> chooseTarget();
    bool record(const capture::ScreenSource& source);
    bool stopRecording();
    bool checkSound();
    std::optional<ActivityAnalyzer::Analysis> analyse();
    bool exportEdit(const ActivityAnalyzer::Analysis& analysis);

    int fail(const std::string& reason);
    void stopRecorders();

    fs::path recording() const { return folder_ / "recording.mp4"; }

    fs::path folder_;
    bool window_;
    Report report_;
    std::optional<int> failed_; // the status once a step has failed
    Clock::time_point started_;
    InputRecorder::Region region_;
    Microphones microphones_;
    std::unique_ptr<ScreenRecorder> screen_;
    bool screenRunning_ = false;
    std::unique_ptr<InputRecorder> input_;
    bool inputRunning_ = false;
    InputLog log_;
};

int Run::go() {
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
    report_.add(titleLine());
    // Asked once: what is reported is what the run goes by.
    const bool access = capture::canCaptureScreen();
    report_.add("screen access: " + boolText(access));
    report_.add("accessibility (keys): " + boolText(InputRecorder::seesKeys()));
    if (!access) {
        report_.add("NO ACCESS: Screen capture is not available to Vavod Idiriz yet");
        return report_.finish(Outcome::noAccess);
    }
    const auto source = chooseTarget();
    if (!source || !record(*source) || !stopRecording() || !checkSound()) {
        return *failed_;
    }
    const auto analysis = analyse();
    if (!analysis || !exportEdit(*analysis)) {
        return *failed_;
    }
    report_.add("PASS");
    return report_.finish(Outcome::pass);
}

std::optional<capture::ScreenSource> Run::chooseTarget() {
    Content content;
    try {
        content = offThread([] {
            capture::XConnection connection;
            return Content{capture::listDisplays(connection), capture::listWindows(connection)};
        });
    } catch (const std::exception& error) {
        fail(error.what());
        return std::nullopt;
    }
    const auto display = mainDisplay(content.displays);
    if (!display) {
        fail("no display");
        return std::nullopt;
    }
    report_.add(displaysLine(content.displays));
    screen_ = std::make_unique<ScreenRecorder>();
    // Nothing is left out of the display: this process shows no window of its own.
    capture::ScreenSource source = capture::ScreenSource::display(display->frame);
    region_ = InputRecorder::Region::display(display->id);
    if (window_) {
        if (const auto window = largestWindow(content.windows)) {
            report_.add(windowLine(*window));
            source = capture::ScreenSource::ofWindow(window->id);
            region_ = InputRecorder::Region::window(window->id);
        }
    }
    return source;
}

bool Run::record(const capture::ScreenSource& source) {
    input_ = std::make_unique<InputRecorder>(region_);
    started_ = Clock::now();
    microphones_ = offThread(listMicrophones);
    report_.add("microphones: " + listText(microphones_.names) + ", permission " +
                std::to_string(microphones_.permission));
    const ScreenRecorder::Setup setup{source, true, microphones_.permission == microphoneAuthorised, std::nullopt,
                                      recordFps};
    // The input log starts first, as in a session, so that it covers the first frame however
    // long the capture takes to start; what it logs before that frame is dropped at the stop.
    input_->start();
    inputRunning_ = true;
    try {
        offThread([this, &setup] { screen_->start(setup, recording()); });
        screenRunning_ = true;
    } catch (const std::exception& error) {
        // A start that failed may have begun some of its parts: stop() ends them.
        screenRunning_ = true;
        fail(error.what());
        return false;
    }
    // The four seconds count from the first frame, so that a capture slow to start on a busy
    // machine still gives a recording of four seconds; a capture that never delivers one fails
    // at the stop.
    offThread([this] { screen_->waitForFirstFrame(firstFrameLimit); });
    waitFor(recordTime);
    return true;
}

bool Run::stopRecording() {
    screenRunning_ = false;
    try {
        offThread([this] { screen_->stop(); });
    } catch (const std::exception& error) {
        fail(error.what());
        return false;
    }
    inputRunning_ = false;
    log_ = input_->stop(screen_->firstFrameTime().value_or(0.0));
    // A log that cannot be written leaves the run as it is: the report tells what it held.
    static_cast<void>(platform::writeFileAtomically(folder_ / "input.json", log_.encode()));
    const double recordedSeconds = std::chrono::duration<double>(Clock::now() - started_).count();
    report_.add(formatted("recorded for %.1f s, pointer samples %zu, events %zu", recordedSeconds,
                          log_.cursor().size(), log_.events().size()));
    // Judged over the stretch the log covers, from the first frame to the stop: the time the
    // recorders took to start and stop, long on a busy machine, holds no samples.
    const double loggedSeconds = log_.cursor().empty() ? recordedSeconds : log_.cursor().back().t;
    if (const auto fault = Checks::pointerSamples(log_.cursor().size(), loggedSeconds)) {
        fail(*fault);
        return false;
    }
    const auto live = screen_->activity().samples();
    double busiest = 0;
    for (const auto& sample : live) {
        busiest = std::max(busiest, sample.energy);
    }
    report_.add(formatted("live analysis: %zu samples, busiest %.3f", live.size(), busiest));
    return true;
}

bool Run::checkSound() {
    std::size_t tracks = 0;
    try {
        tracks = offThread([this] { return media::Asset::open(recording()).audioTracks().size(); });
    } catch (const std::exception& error) {
        fail(error.what());
        return false;
    }
    const bool microphone = microphones_.permission == microphoneAuthorised;
    // What the recording was set up to hold, not what was found.
    report_.add("sound tracks in the file: " + std::to_string(tracks) + (microphone ? " (system + microphone)" : " (system)"));
    if (const auto fault = Checks::soundTracks(tracks, microphone ? 2 : 1, screen_->unrecordedInputs(), screen_->lostInputs())) {
        fail(*fault);
        return false;
    }
    return true;
}

std::optional<ActivityAnalyzer::Analysis> Run::analyse() {
    ActivityAnalyzer::Analysis analysis;
    try {
        analysis = offThread([this] { return ActivityAnalyzer::analyze(recording(), analysisFps, analysisCols, analysisRows); });
    } catch (const std::exception& error) {
        fail(error.what());
        return std::nullopt;
    }
    const SourceInfo& info = analysis.info;
    report_.add(formatted("file: %dx%d, %.2f s, audio %s, %ju KB, %zu activity samples", info.width, info.height,
                          info.duration, boolText(info.hasAudio).c_str(), kilobytes(recording()),
                          analysis.samples.size()));
    auto fault = Checks::recordingLength(info.duration);
    if (!fault) {
        fault = Checks::activity(analysis.samples.size());
    }
    if (fault) {
        fail(*fault);
        return std::nullopt;
    }
    return analysis;
}

bool Run::exportEdit(const ActivityAnalyzer::Analysis& analysis) {
    Project project;
    project.showTitle = true;
    project.title = "Self-test";
    // The same window aspect the editor plans with.
    const double aspect = EditorModel::viewportAspect(project, analysis.info);
    const Plan plan = Planner::plan(analysis.info, analysis.samples, log_, project, aspect);
    const ExportOptions options(project, log_, exportFps);
    ExportStats stats;
    try {
        stats = offThread([&] { return Exporter::exportVideo(recording(), plan, options, folder_ / "export.mp4"); });
    } catch (const std::exception& error) {
        fail(error.what());
        return false;
    }
    report_.add(formatted("export: %d frames, %.1f s in %.1f s", stats.frames, stats.outputSeconds, stats.wallSeconds));
    if (const auto fault = Checks::exportedFrames(stats.frames, stats.outputSeconds, exportFps)) {
        fail(*fault);
        return false;
    }
    return true;
}

int Run::fail(const std::string& reason) {
    stopRecorders();
    report_.add("FAIL: " + reason);
    failed_ = report_.finish(Outcome::fail);
    return *failed_;
}

void Run::stopRecorders() {
    if (screenRunning_) {
        screenRunning_ = false;
        try {
            offThread([this] { screen_->stop(); });
        } catch (const std::exception&) {
            // Already failing: the reason reported is the first one.
        }
    }
    if (inputRunning_) {
        inputRunning_ = false;
        static_cast<void>(input_->stop(0));
    }
}

} // namespace

int run(const ToolRequest& request) {
    const bool window = std::find(request.arguments.begin(), request.arguments.end(), "--window") != request.arguments.end();
    return Run(request.paths.at(0), window).go();
}

} // namespace vi::app::SelfTest
