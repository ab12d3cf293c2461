#include "RecordCore/Session/AppModel.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/XConnection.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/ErrorText.h"
#include "RecordCore/Session/Microphones.h"
#include "RecordCore/Session/GuiCalls.h"
#include "RecordCore/Session/SerialWorker.h"
#include "RecordCore/Session/SessionWindows.h"

#include <QTimer>

#include <chrono>
#include <future>

#include <unistd.h>

namespace vi {

// What the worker makes ready while the countdown runs. Written and read on the worker only.
struct AppModel::EarlyStart {
    std::shared_ptr<InputRecorder> input;
    std::optional<std::pair<std::string, std::string>> failure; // description, readable text
};

struct AppModel::Target {
    ScreenRecorder::Source source;
    InputRecorder::Region region;
    std::optional<capture::PixelRect> area; // where the panels go
    std::shared_ptr<EarlyStart> early;
};

namespace {
const char* yesNo(bool value) { return value ? "true" : "false"; }

bool hasRecording(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::exists(folder / "recording.mp4", error);
}
} // namespace

void AppModel::startRecording() {
    if (isRecording_ || starting_) return;
    if (screen_.kind == Screen::Kind::working) return;
    if (!mayLeaveEditor()) return;
    if (screen_.kind == Screen::Kind::editor) backHome();
    if (!hasScreenAccess_) {
        log("record: no screen access");
        requestScreenAccess();
        return;
    }
    log(std::string("record: start (window ") + (windowID_ ? std::to_string(*windowID_) : std::string("none")) +
        ", camera " + yesNo(camera_) + ", mic " + yesNo(microphone_) + ", sound " + yesNo(systemAudio_) + ")");
    starting_ = true;
    const auto window = windowID_;
    worker_->post([this, window] {
        try {
            capture::XConnection connection;
            Content content{capture::listDisplays(connection), capture::listWindows(connection)};
            // The recorded window's application comes forward before the countdown.
            for (const auto& info : content.windows) {
                if (window && info.id == *window) capture::activateWindow(connection, info.id);
            }
            gui_->post([this, content = std::move(content)] { prepare(content); });
        } catch (const capture::CaptureError& error) {
            gui_->post([this, description = errorDescription(error), readable = readableError(error)] {
                failStart(description, readable);
            });
        }
    });
}

void AppModel::prepare(const Content& content) {
    const capture::DisplayInfo* display = nullptr;
    for (const auto& candidate : content.displays) {
        if (displayID_ && candidate.id == *displayID_) display = &candidate;
    }
    if (!display && !content.displays.empty()) display = &content.displays.front();
    if (!display) {
        setProblem(QStringLiteral("No display to record."));
        starting_ = false;
        return;
    }
    if (screen_.kind != Screen::Kind::home) {
        starting_ = false;
        return;
    }
    Target target;
    if (!windowID_) {
        target.source = ScreenRecorder::Source::display(display->frame, {static_cast<std::uint32_t>(getpid())});
        target.region = InputRecorder::Region::display(display->id);
        target.area = display->frame;
    } else {
        const capture::WindowInfo* window = nullptr;
        for (const auto& candidate : content.windows) {
            if (candidate.id == *windowID_) window = &candidate;
        }
        if (!window) {
            setProblem(QStringLiteral("That window has closed. Pick another one, or a whole screen."));
            windowID_.reset();
            emit windowIDChanged();
            starting_ = false;
            return;
        }
        target.source = ScreenRecorder::Source::ofWindow(window->id);
        target.region = InputRecorder::Region::window(window->id);
        target.area = window->bounds;
    }
    sessionWindows_.hideMainWindows();
    setCountdown(countdownFrom);
    sessionWindows_.showCountdown(target.area);
    countdownShown_ = true;
    getReadyDuringCountdown(target);
    countDown(std::move(target), countdownFrom);
}

void AppModel::getReadyDuringCountdown(Target& target) {
    // The home screen is hidden now: its meter and camera bubble let go of their devices while the
    // countdown runs, rather than at its end, when the camera must be free for the recording.
    if (microphone_) microphones_.stopMeter();
    if (camera_) cameraPreview_.stop();
    // The input log starts now, on the worker, so that the end of the countdown has only the
    // recorders to start. Its entries before the video's first frame are dropped at the stop.
    target.early = std::make_shared<EarlyStart>();
    worker_->post([early = target.early, region = target.region] {
        try {
            auto input = std::make_shared<InputRecorder>(region);
            input->start();
            early->input = std::move(input);
        } catch (const std::exception& error) {
            early->failure = std::make_pair(errorDescription(error), readableError(error));
        }
    });
}

void AppModel::countDown(Target target, int left) {
    QTimer::singleShot(countdownStep, this, [this, target = std::move(target), left]() mutable {
        if (left > 1) {
            setCountdown(left - 1);
            countDown(std::move(target), left - 1);
            return;
        }
        closeCountdown();
        startRecorders(std::move(target));
    });
}

void AppModel::startRecorders(Target target) {
    std::filesystem::path folder;
    try {
        folder = services_.newFolder();
    } catch (const std::exception& error) {
        return failStart(errorDescription(error), readableError(error));
    }
    log("record: countdown done, folder " + folder.filename().string());

    std::optional<std::string> microphoneID;
    if (microphone_) {
        microphones_.stopMeter(); // switched on during the countdown: the recording takes the device
        const auto active = microphones_.active();
        if (active) microphoneID = active->id.toStdString();
        log("record: microphone " + (active ? active->name.toStdString() : std::string("No microphone")));
    }
    // A microphone switched on with no device records none rather than the server's fallback.
    const bool withMicrophone = microphone_ && microphoneID.has_value();
    const bool withCamera = camera_;
    if (withCamera) cameraPreview_.stop();

    ScreenRecorder::Setup setup{target.source, systemAudio_, withMicrophone, microphoneID, framesPerSecond};
    worker_->post([this, setup, folder, withCamera, target = std::move(target)]() mutable {
        // The camera opens beside the screen's start rather than before it: neither waits for the
        // other, and its offset to the screen comes from both first frames all the same.
        std::future<std::shared_ptr<CameraRecorder>> cameraStart;
        std::optional<std::string> cameraError;
        if (withCamera) {
            cameraStart = std::async(std::launch::async, [this, folder, &cameraError]() -> std::shared_ptr<CameraRecorder> {
                cameraPreview_.waitClosed(); // the device serves one reader at a time
                auto camera = services_.camera ? std::make_shared<CameraRecorder>(services_.camera)
                                               : std::make_shared<CameraRecorder>();
                try {
                    camera->start(folder / "camera.mp4");
                    return camera;
                } catch (const std::exception& error) {
                    cameraError = readableError(error);
                    return nullptr;
                }
            });
        }
        std::optional<std::pair<std::string, std::string>> failure = target.early->failure;
        std::shared_ptr<InputRecorder> input = target.early->input;
        auto recorder = services_.screenStreams ? std::make_unique<ScreenRecorder>(services_.screenStreams)
                                                : std::make_unique<ScreenRecorder>();
        recorder->onStop = [this](const std::string& error) {
            gui_->post([this, error] { onCaptureStopped(error); });
        };
        if (!failure) {
            try {
                recorder->start(setup, folder / "recording.mp4");
            } catch (const std::exception& error) {
                failure = std::make_pair(errorDescription(error), readableError(error));
            }
        }
        // The recording runs from its first frame: the time shown counts from there, as the file
        // does, and a stop or a quit at once still finds a frame to keep.
        if (!failure) recorder->waitForFirstFrame(firstFrameWait);
        std::shared_ptr<CameraRecorder> camera = cameraStart.valid() ? cameraStart.get() : nullptr;
        if (failure) {
            if (input) input->stop(0);
            input.reset();
            try {
                if (recorder) recorder->stop();
            } catch (const std::exception&) {
                // Started or not, it is given up.
            }
            recorder.reset();
            if (camera) camera->stop();
            camera.reset();
            // A start that failed leaves nothing worth keeping unless a recording began.
            if (!hasRecording(folder)) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        }
        target.early.reset();
        gui_->post([this, camera, cameraError, failure, folder, input, target = std::move(target),
                                         recorder = std::shared_ptr<ScreenRecorder>(std::move(recorder))]() mutable {
            if (cameraError) {
                setProblem(QStringLiteral("The camera couldn't start, so this recording has no camera: ") +
                           QString::fromStdString(*cameraError));
            }
            if (failure) return failStart(failure->first, failure->second);
            cameraRecorder_ = camera;
            folder_ = folder;
            recorder_ = std::move(recorder);
            input_ = input;
            beginRecording(std::move(target));
        });
    });
}

void AppModel::beginRecording(Target target) {
    log("record: capturing");
    startedAt_ = std::chrono::steady_clock::now();
    setElapsed(0);
    setRecording(true);
    tick_.start();
    sessionWindows_.showRecordingPanel(target.area);
    starting_ = false;
}

void AppModel::failStart(const std::string& description, const std::string& readable) {
    log("record: failed " + description);
    closeCountdown();
    restartPreviews();
    setProblem(QStringLiteral("Couldn't start recording: ") + QString::fromStdString(readable));
    showMain();
    starting_ = false;
}

void AppModel::closeCountdown() {
    if (!countdownShown_) return;
    countdownShown_ = false;
    sessionWindows_.closeCountdown();
}

void AppModel::onCaptureStopped(const std::string& error) {
    if (!isRecording_ || error.empty()) return;
    setProblem(QStringLiteral("Recording stopped: ") + QString::fromStdString(readableError(error)));
    stopRecording();
}

} // namespace vi
