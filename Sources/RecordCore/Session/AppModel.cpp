/*
 * Holds the state a Qt interface reads for a recording session: the screen shown, the chosen
 * display or window, the camera and microphone switches, a queue of problems, the countdown and
 * the elapsed time, each change followed by its signal. Display and window lists are read on the
 * serial worker over a fresh X connection and handed back through gui_ to applyContent, which
 * keeps the display choice valid and starts the live preview again. Choosing a target clears the
 * old preview picture before a new preview starts. Leaving the editor pauses and flushes it, asks
 * the user only when its edits cannot be saved, then returns home and restarts the camera and
 * meter previews. The film* methods set the same state directly for the film, and while the film
 * is active the constructor skips loading recents and displays.
 */
#include "RecordCore/Session/AppModel.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/ScreenAccess.h"
#include "Platform/Capture/V4l2Camera.h"
#include "Platform/Capture/WindowIcon.h"
#include "Platform/Capture/XConnection.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/Film.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/LivePreview.h"
#include "RecordCore/Session/Microphones.h"
#include "RecordCore/Session/GuiCalls.h"
#include "RecordCore/Session/SerialWorker.h"
#include "RecordCore/Session/SessionWindows.h"
#include "RecordCore/Session/Targets.h"

#include <QCoreApplication>

#include <algorithm>

#include <unistd.h>

namespace vi {

AppModel::AppModel(SessionServices services, SessionWindows& windows, Microphones& microphones,
                   CameraPreview& cameraPreview, QObject* parent)
    : QObject(parent), services_(std::move(services)), sessionWindows_(windows), microphones_(microphones),
      cameraPreview_(cameraPreview), gui_(std::make_unique<GuiCalls>()), preview_(std::make_unique<LivePreview>()),
      worker_(std::make_unique<SerialWorker>("vi.session")) {
    hasScreenAccess_ = capture::canCaptureScreen();
    connect(&keys_, &KeysAccess::seesKeysChanged, this, &AppModel::seesKeysChanged);
    // Each tick recomputes the elapsed time from startedAt_ on the steady clock rather than adding
    // intervals up, so a late or skipped tick never makes it drift.
    tick_.setInterval(tickInterval);
    connect(&tick_, &QTimer::timeout, this, [this] {
        setElapsed(std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count());
    });
    // The film shows the session as it sets it: no library, no displays, no live grabs.
    if (Film::active) return;
    // Recents are loaded only when the services supply a loader.
    if (services_.reloadRecents) services_.reloadRecents();
    refreshDisplays();
}

void AppModel::filmShow(Screen screen, bool screenAccess) {
    // Unlike refreshDisplays, this signals only when the access value actually changes.
    if (hasScreenAccess_ != screenAccess) {
        hasScreenAccess_ = screenAccess;
        emit hasScreenAccessChanged();
    }
    setScreen(std::move(screen));
}

void AppModel::filmSetLivePreview(QImage picture) {
    livePreview_ = std::move(picture);
    emit livePreviewChanged();
}

void AppModel::filmSetCountdown(int value) { setCountdown(value); }

void AppModel::filmSetElapsed(double seconds) { setElapsed(seconds); }

AppModel::~AppModel() {
    endOpenings();
    worker_.reset();
    preview_.reset(); // its last picture may still be on its way here; the generation drops it
}

void AppModel::log(const std::string& line) const {
    if (services_.log) services_.log(line);
}

void AppModel::setScreen(Screen screen) {
    screen_ = std::move(screen);
    emit screenChanged();
}

std::optional<QString> AppModel::problem() const {
    if (problems_.empty()) return std::nullopt;
    return problems_.front();
}

void AppModel::setProblem(QString text) {
    // Each text is queued once: the same text given twice while it waits shows only once, and
    // problem() shows the oldest until clearProblem removes it and reveals the next.
    if (std::find(problems_.begin(), problems_.end(), text) != problems_.end()) return;
    problems_.push_back(std::move(text));
    emit problemChanged();
}

void AppModel::clearProblem() {
    if (problems_.empty()) return;
    problems_.pop_front();
    emit problemChanged();
}

void AppModel::setCountdown(int value) {
    countdown_ = value;
    emit countdownChanged();
}

void AppModel::setRecording(bool on) {
    isRecording_ = on;
    emit isRecordingChanged();
}

void AppModel::setElapsed(double seconds) {
    elapsed_ = seconds;
    emit elapsedChanged();
}

void AppModel::setSystemAudio(bool on) {
    systemAudio_ = on;
    emit systemAudioChanged();
}

// Targets ----------------------------------------------------------------------------------------

void AppModel::refreshDisplays() {
    // Access is read again on every refresh and its signal always fires; without access the lists
    // keep their old values.
    hasScreenAccess_ = capture::canCaptureScreen();
    emit hasScreenAccessChanged();
    if (!hasScreenAccess_) return;
    // The X connection and the listing run on the worker; only the result goes back through gui_,
    // so applyContent changes the model's state on the GUI thread.
    worker_->post([this] {
        try {
            capture::XConnection connection;
            Content content{capture::listDisplays(connection), capture::listWindows(connection)};
            gui_->post([this, content = std::move(content)] { applyContent(content); });
        } catch (const capture::CaptureError&) {
            // The lists keep their values until the next refresh.
        }
    });
}

void AppModel::applyContent(const Content& content) {
    displays_ = content.displays;
    emit displaysChanged();
    updateWindows(content.windows);
    // keptDisplay picks the display to keep from the new list; displayIDChanged fires only when
    // that differs from the current choice.
    const auto kept = targets::keptDisplay(displays_, displayID_);
    if (kept != displayID_) {
        displayID_ = kept;
        emit displayIDChanged();
    }
    startLivePreview();
}

void AppModel::updateWindows(const std::vector<capture::WindowInfo>& all) {
    // recordableWindows is given this process's id along with the list; windows_ and its signal
    // change only when the result differs.
    auto recordable = targets::recordableWindows(all, static_cast<std::uint32_t>(getpid()));
    if (!targets::sameWindows(recordable, windows_)) {
        windows_ = std::move(recordable);
        emit windowsChanged();
    }
    // A chosen window that is gone from the new list is unchosen, with its own signal.
    if (windowID_ && std::none_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w.id == *windowID_; })) {
        windowID_.reset();
        emit windowIDChanged();
    }
}

void AppModel::choose(std::uint32_t display) {
    // A display choice undoes any window choice, and the old picture is cleared so the preview
    // never shows the previous target while the new one starts.
    displayID_ = display;
    emit displayIDChanged();
    windowID_.reset();
    emit windowIDChanged();
    livePreview_ = {};
    emit livePreviewChanged();
    startLivePreview();
}

void AppModel::chooseWindow(std::uint32_t window) {
    // A window choice leaves the display choice as it is, and targetName falls back to that
    // display when the window is not in the list.
    windowID_ = window;
    emit windowIDChanged();
    livePreview_ = {};
    emit livePreviewChanged();
    startLivePreview();
}

QString AppModel::targetName() const {
    // A chosen window names the target before the display does; an id missing from its list falls
    // through to the next case, and then to the prompt.
    if (windowID_) {
        for (const auto& window : windows_) {
            if (window.id == *windowID_) return QString::fromStdString(targets::windowName(window));
        }
    }
    if (displayID_) {
        for (const auto& display : displays_) {
            if (display.id == *displayID_) return QString::fromStdString(targets::displayName(display));
        }
    }
    return QStringLiteral("Choose a screen");
}

QImage AppModel::windowIcon(std::uint32_t window, int side) const {
    if (!hasScreenAccess_) return {};
    std::optional<capture::WindowIcon> icon;
    try {
        capture::XConnection connection;
        icon = capture::windowIcon(connection, window, side);
    } catch (const capture::CaptureError&) {
        return {};
    }
    if (!icon) return {};
    // The image points into icon->argb without owning it, four bytes a pixel, each row width times
    // four bytes long.
    const QImage picture(reinterpret_cast<const uchar*>(icon->argb.data()), icon->width, icon->height,
                         icon->width * 4, QImage::Format_ARGB32);
    // Scaling makes a copy, so the picture never outlives the pixels it points at.
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void AppModel::requestScreenAccess() {
    // Nobody to ask on X11: look again, and refresh what can be recorded.
    refreshDisplays();
}

void AppModel::requestKeys() { keys_.request(); }

// Switches ---------------------------------------------------------------------------------------

void AppModel::toggleCamera() {
    // Turning the camera off always succeeds and stops its preview at once; turning it on may be
    // refused below.
    if (camera_) {
        camera_ = false;
        emit cameraChanged();
        cameraPreview_.stop();
        return;
    }
    // Access is refused only for a camera this user may not open; without any camera the switch
    // turns on and the bubble says there is none.
    const bool anyCamera = !capture::V4l2Camera::list().empty();
    if (anyCamera && !CameraRecorder::requestAccess()) {
        setProblem(QStringLiteral("Vavod Idiriz can't use the camera. Check that a camera is connected and that your "
                                  "user may open it (group \"video\")."));
        return;
    }
    camera_ = true;
    emit cameraChanged();
    cameraPreview_.start();
}

void AppModel::toggleMicrophone() {
    if (microphone_) {
        microphone_ = false;
        emit microphoneChanged();
        microphones_.stopMeter();
        return;
    }
    // A refusal leaves the switch off and queues the problem; on success the device list is
    // refreshed before the meter starts.
    if (!Microphones::requestAccess()) {
        setProblem(QStringLiteral("Vavod Idiriz can't use the microphone. Check that the sound server is running and "
                                  "has an input."));
        return;
    }
    microphones_.refresh();
    microphone_ = true;
    emit microphoneChanged();
    microphones_.startMeter();
}

// Windows ----------------------------------------------------------------------------------------

void AppModel::showMain() {
    const auto shown = sessionWindows_.showMainWindows();
    log("window: shown " + std::to_string(shown.shown) + ", visible " + std::to_string(shown.visible));
}

void AppModel::backHome() {
    // Taking the editor out first leaves editor_ empty before the screen changes; playback stops
    // before the last save is flushed, and editorChanged fires only when there was an editor.
    std::shared_ptr<EditorModel> leaving = std::move(editor_);
    if (leaving) {
        if (leaving->playing()) leaving->togglePlay();
        leaving->flushSave();
    }
    if (services_.reloadRecents) services_.reloadRecents();
    setScreen(Screen::home());
    if (leaving) {
        emit editorChanged();
    }
    restartPreviews();
}

bool AppModel::mayLeaveEditor() {
    // With no editor, or when saving now succeeds, the editor is left without asking; only edits
    // that cannot be saved reach the dialog, and its answer is logged.
    if (!editor_ || editor_->saveNow()) return true;
    log("editor: asked before leaving edits that cannot be saved");
    const bool leave = sessionWindows_.confirmLeavingEditor(editor_->saveProblem());
    log(leave ? "editor: left with edits that cannot be saved" : "editor: kept editing");
    return leave;
}

void AppModel::leaveEditor() {
    if (mayLeaveEditor()) backHome();
}

void AppModel::restartPreviews() {
    // Only the previews whose switch is on start again.
    if (camera_) cameraPreview_.start();
    if (microphone_) microphones_.startMeter();
}

QString AppModel::version() {
    const QString version = QCoreApplication::applicationVersion();
    // An empty application version reads as 0.0.0.
    return version.isEmpty() ? QStringLiteral("0.0.0") : version;
}

} // namespace vi
