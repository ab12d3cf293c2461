#include "RecordCore/Session/AppModel.h"

#include "Platform/Desktop/AtomicFile.h"
#include "RecordCore/Composing/Scene.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Documents/RecordError.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/ErrorText.h"
#include "RecordCore/Session/Microphones.h"
#include "RecordCore/Session/GuiCalls.h"
#include "RecordCore/Session/SerialWorker.h"
#include "RecordCore/Session/SessionWindows.h"

#include <QCoreApplication>

namespace vi {

// What the worker found when it stopped the recorders of one recording.
struct AppModel::Stopped {
    std::shared_ptr<ScreenRecorder> recorder;
    std::shared_ptr<CameraRecorder> camera;
    std::filesystem::path folder;
    std::optional<std::string> failure; // the screen recorder's stop failed: its description
    std::string readableFailure;
    bool nothingRecorded = false;
    std::vector<std::string> writeProblems; // lines for the log: files that could not be written
};

namespace {

const std::string finishingText = "Finishing the recording…";
// The screen recorder's words when no frame reached the file: then there is nothing to keep.
const std::string noFrames = "no frames were captured";

// A stop passes between the worker and this thread three times (stop, write, done); a start whose
// recorders are starting once more before that.
constexpr int finishingRounds = 4;

std::string wholeSeconds(double seconds) { return std::to_string(static_cast<long long>(seconds)); }

// Writes "input.json" and "activity.json", each atomically; what fails is noted for the log.
void writeDocuments(const std::filesystem::path& folder, const InputLog& log,
                                          const std::vector<ActivitySample>& samples, std::vector<std::string>& problems) {
    const auto input = platform::writeFileAtomically(folder / "input.json", log.encode());
    if (!input) problems.push_back("record: input.json not written: " + input.error);
    const auto activity = platform::writeFileAtomically(folder / "activity.json", ActivitySample::encodeList(samples));
    if (!activity) problems.push_back("record: activity.json not written: " + activity.error);
}

// What the recorders noted of how the recording went (the encoder, the pictures lost, sound or
// camera trouble), for the log; read once they have stopped.
void logRecorderNotes(const ScreenRecorder& screen, const CameraRecorder* camera,
                      const std::function<void(const std::string&)>& log) {
    for (const auto& line : screen.diagnostics()) log("record: " + line);
    if (camera == nullptr) return;
    for (const auto& line : camera->diagnostics()) log("record: " + line);
}

} // namespace

bool AppModel::recordingRuns() const { return isRecording_ && recorder_ && input_ && folder_; }

void AppModel::endRecordingPhase() {
    setRecording(false);
    tick_.stop();
    sessionWindows_.closeRecordingPanel();
}

void AppModel::stopRecorders(std::function<void(std::shared_ptr<Stopped>)> then) {
    auto stopped = std::make_shared<Stopped>();
    stopped->recorder = recorder_;
    stopped->camera = cameraRecorder_;
    stopped->folder = *folder_;
    worker_->post([this, stopped, then = std::move(then)] {
        try {
            stopped->recorder->stop();
        } catch (const std::exception& error) {
            stopped->failure = errorDescription(error);
            stopped->readableFailure = readableError(error);
            const auto* record = dynamic_cast<const RecordError*>(&error);
            stopped->nothingRecorded = record && record->message() == noFrames;
        }
        // The camera is let go on every path, so no device stays busy.
        if (stopped->camera) stopped->camera->stop();
        gui_->post([stopped, then] { then(stopped); });
    });
}

void AppModel::stopRecording() {
    if (!recordingRuns()) return;
    log("record: stop after " + wholeSeconds(elapsed_) + " s");
    endRecordingPhase();
    setScreen(Screen::working(QString::fromStdString(finishingText)));
    showMain();
    stopRecorders([this](std::shared_ptr<Stopped> stopped) {
        logRecorderNotes(*stopped->recorder, stopped->camera.get(), [this](const std::string& line) { log(line); });
        if (stopped->failure) return failStop(std::move(stopped));
        finishStop(std::move(stopped));
    });
}

void AppModel::finishStop(std::shared_ptr<Stopped> stopped) {
    const double origin = stopped->recorder->firstFrameTime().value_or(0.0);
    InputLog inputLog = input_->stop(origin);
    if (stopped->camera) {
        const auto cameraStart = stopped->camera->firstFrameTime();
        const auto screenStart = stopped->recorder->firstFrameTime();
        if (cameraStart && screenStart) inputLog.cameraOffset = *cameraStart - *screenStart;
        cameraRecorder_.reset();
    }
    worker_->post([this, stopped, inputLog] {
        writeDocuments(stopped->folder, inputLog, stopped->recorder->activity().samples(), stopped->writeProblems);
        gui_->post([this, stopped, inputLog] {
            for (const auto& line : stopped->writeProblems) log(line);
            for (const auto& lost : stopped->recorder->lostInputs()) {
                if (lost.which != "Microphone") continue;
                setProblem(QStringLiteral("The microphone stopped at ") + QString::fromStdString(Scene::clock(lost.at)) +
                           QStringLiteral(", so the rest of this recording has no microphone sound."));
            }
            log("record: saved, opening the editor");
            if (services_.reloadRecents) services_.reloadRecents();
            if (services_.open && !quitting_) {
                services_.open(stopped->folder / "recording.mp4", inputLog, stopped->folder);
            } else {
                setScreen(Screen::home());
                restartPreviews();
            }
            recorder_.reset();
            input_.reset();
        });
    });
}

void AppModel::failStop(std::shared_ptr<Stopped> stopped) {
    log("record: save failed " + *stopped->failure);
    input_->stop(0);
    cameraRecorder_.reset();
    // Only an empty recording goes: anything that reached the disk is the user's and stays listed.
    if (stopped->nothingRecorded) {
        std::error_code ignored;
        std::filesystem::remove_all(stopped->folder, ignored);
    }
    if (services_.reloadRecents) services_.reloadRecents();
    setProblem(QStringLiteral("The recording couldn't be saved: ") + QString::fromStdString(stopped->readableFailure));
    setScreen(Screen::home());
    recorder_.reset();
    input_.reset();
    restartPreviews();
}

void AppModel::discardRecording() {
    if (!recordingRuns()) return;
    if (!sessionWindows_.confirmDiscard(elapsed_)) return;
    if (!isRecording_) return; // stopped while the question was open
    log("record: discarded after " + wholeSeconds(elapsed_) + " s");
    endRecordingPhase();
    stopRecorders([this](std::shared_ptr<Stopped> stopped) {
        logRecorderNotes(*stopped->recorder, stopped->camera.get(), [this](const std::string& line) { log(line); });
        // A failed stop does not matter: the recording is thrown away.
        input_->stop(0);
        cameraRecorder_.reset();
        recorder_.reset();
        input_.reset();
        worker_->post([stopped] {
            std::error_code ignored;
            std::filesystem::remove_all(stopped->folder, ignored);
        });
        restartPreviews();
        showMain();
    });
}

void AppModel::waitForWorker() { worker_->waitIdle(); }

void AppModel::finishBeforeQuit() {
    // Work under way ends first: recorders that are starting become a recording (stopped below),
    // and a stop that is finishing gets its files written. Both go back and forth between the
    // worker and this thread, whose event loop has ended: its calls are delivered here.
    quitting_ = true; // a stop that finishes now opens nothing
    const auto underWay = [this] { return (recorder_ && !isRecording_) || (starting_ && !countdownShown_); };
    for (int round = 0; round < finishingRounds && underWay(); ++round) {
        worker_->waitIdle();
        QCoreApplication::sendPostedEvents(gui_.get());
    }
    worker_->waitIdle();
    if (!recordingRuns()) return;
    log("record: stop for quit after " + wholeSeconds(elapsed_) + " s");
    endRecordingPhase();
    bool saved = true;
    try {
        recorder_->stop();
    } catch (const std::exception& error) {
        saved = false;
        log("record: save failed " + errorDescription(error));
    }
    if (cameraRecorder_) cameraRecorder_->stop();
    logRecorderNotes(*recorder_, cameraRecorder_.get(), [this](const std::string& line) { log(line); });
    InputLog inputLog = input_->stop(recorder_->firstFrameTime().value_or(0.0));
    if (cameraRecorder_ && cameraRecorder_->firstFrameTime() && recorder_->firstFrameTime()) {
        inputLog.cameraOffset = *cameraRecorder_->firstFrameTime() - *recorder_->firstFrameTime();
    }
    if (saved) {
        std::vector<std::string> problems;
        writeDocuments(*folder_, inputLog, recorder_->activity().samples(), problems);
        for (const auto& line : problems) log(line);
    }
    cameraRecorder_.reset();
    recorder_.reset();
    input_.reset();
}

} // namespace vi
