#pragma once

#include "Platform/Capture/Displays.h"
#include "Platform/Capture/Windows.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Recording/CameraRecorder.h"
#include "RecordCore/Recording/InputRecorder.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "RecordCore/Session/KeysAccess.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vi {

class CameraPreview;
class GuiCalls;
class LivePreview;
class Microphones;
struct Recording;
class SerialWorker;
class SessionWindows;

// What the session needs of the rest of the application.
struct SessionServices {
    std::function<void(const std::string& line)> log;    // the diagnostic log
    std::function<std::filesystem::path()> newFolder;    // a new, empty recording folder
    std::function<void()> reloadRecents;                 // the recordings list is to be read again
    // Opens a finished recording in the editor; without it a stop ends on the home screen.
    std::function<void(const std::filesystem::path& video, const InputLog& log, const std::filesystem::path& folder)> open;
    ScreenRecorder::StreamFactory screenStreams; // empty: the screen of $DISPLAY
    CameraRecorder::CameraFactory camera;        // empty: the computer's default camera

    // Opening recordings. Each may be left empty for the application's own.
    std::function<std::filesystem::path()> libraryRoot;                     // Library::root()
    std::function<std::optional<std::filesystem::path>()> chooseVideo;      // the open panel; none: cancelled
    std::function<std::optional<std::filesystem::path>()> sampleVideo;      // the sample in this build, if any
    std::function<bool(const std::filesystem::path& folder)> moveToTrash;   // the desktop's Trash
    EditorModel::Environment editor;                                        // what an opened editor runs on
};

// The recording session: the chosen target, the switches, and the start (guards, countdown,
// recorders), the recording and its stop, save or discard. Lives on the GUI thread; the recorders'
// blocking starts and stops run on its worker ("vi.session") and report back here, one after the
// other, so a second stop or a quit waits for the first.
class AppModel : public QObject {
    Q_OBJECT
public:
    struct Screen {
        enum class Kind { home, working, editor };
        Kind kind = Kind::home;
        QString message; // working: what is being done
        static Screen home() { return {}; }
        static Screen editor() { return {Kind::editor, {}}; }
        static Screen working(QString text) { return {Kind::working, std::move(text)}; }
        friend bool operator==(const Screen&, const Screen&) = default;
    };

    // The countdown shows 3, 2, 1, each this long.
    static constexpr std::chrono::milliseconds countdownStep{800};
    static constexpr int countdownFrom = 3;
    // How often the elapsed time is brought up to date while recording.
    static constexpr std::chrono::milliseconds tickInterval{250};
    static constexpr int framesPerSecond = 60;
    // The live preview takes a picture every this long, and looks again this often while paused.
    static constexpr std::chrono::milliseconds previewInterval{1200};
    static constexpr std::chrono::milliseconds previewIdleInterval{1000};

    AppModel(SessionServices services, SessionWindows& windows, Microphones& microphones, CameraPreview& cameraPreview,
             QObject* parent = nullptr);
    ~AppModel() override;

    const Screen& screen() const { return screen_; }
    bool hasScreenAccess() const { return hasScreenAccess_; }
    const std::vector<capture::DisplayInfo>& displays() const { return displays_; }
    std::optional<std::uint32_t> displayID() const { return displayID_; }
    const std::vector<capture::WindowInfo>& windows() const { return windows_; }
    std::optional<std::uint32_t> windowID() const { return windowID_; }
    bool systemAudio() const { return systemAudio_; }
    bool microphone() const { return microphone_; }
    bool camera() const { return camera_; }
    bool seesKeys() const { return keys_.seesKeys(); }
    // Agent mode's permission, polled after each request.
    KeysAccess& keys() { return keys_; }
    bool isRecording() const { return isRecording_; }
    bool isStarting() const { return starting_; }
    int countdown() const { return countdown_; }
    double elapsed() const { return elapsed_; }
    // The problem the user is to read now: the oldest one not yet answered. A problem set while
    // another waits never replaces it: it waits its turn (the same text waiting twice is told once).
    std::optional<QString> problem() const;
    // The chosen target framed as a recording of it would be; null until the first picture.
    const QImage& livePreview() const { return livePreview_; }
    // The last recording's folder (kept after the stop, until the next recording).
    const std::optional<std::filesystem::path>& folder() const { return folder_; }

    void setSystemAudio(bool on);
    // The user answered the problem shown: the next one waiting, if any, is shown.
    void clearProblem();

    // Targets.
    void refreshDisplays();
    void choose(std::uint32_t display);
    void chooseWindow(std::uint32_t window);
    QString targetName() const;
    // The icon a window declares, scaled to side × side; null when it declares none. Asks the X
    // server: for menus as they open, not for every frame.
    QImage windowIcon(std::uint32_t window, int side) const;
    void requestScreenAccess();
    void requestKeys();
    // (Re)starts the live preview's loop: a picture now, then one every 1.2 s while the home screen
    // shows and nothing records.
    void startLivePreview();
    // Ends the loop (the old picture stays) and lets go of what it grabbed the screen with.
    void stopLivePreview();
    // The size, in device pixels, the view shows the live picture at: pictures are made at that
    // size off this thread, so that showing one scales nothing here. Empty (the start): the whole
    // 1920 x 1080 canvas.
    void setLivePreviewSize(QSize pixels);

    // Switches.
    void toggleCamera();
    void toggleMicrophone();

    // The session.
    void startRecording();
    void stopRecording();
    void discardRecording();
    // Leaves the editor: pauses its player, writes its pending save, shows the home screen and
    // then drops the editing session (editorChanged), so nothing of it plays on over home.
    void backHome();
    // The user's way out of the editor: backHome(), once its edits are saved or the user chose to
    // lose those that cannot be.
    void leaveEditor();
    // Whether the open editor (if any) may go: its edits are on disk now, or they cannot be saved
    // and the user chose to leave them (SessionWindows::confirmLeavingEditor). Every way that
    // drops the editor at the user's word asks this first, quitting included.
    bool mayLeaveEditor();
    // Shows the main windows (opening one when none is left) and logs what was shown.
    void showMain();
    // For the application's quit: waits for work under way, and when a recording runs, stops the
    // three recorders, writes both files and keeps the folder, opening nothing.
    void finishBeforeQuit();
    // Blocks until the session's worker has done what it was given (tests, quit).
    void waitForWorker();

    static QString version();

    // ---- film ----
    // The scripted film pictures the session's views in states it sets by hand: the screen shown,
    // screen access, the live picture, the countdown's number and the recording's elapsed time.
    void filmShow(Screen screen, bool screenAccess);
    void filmSetLivePreview(QImage picture);
    void filmSetCountdown(int value);
    void filmSetElapsed(double seconds);

    // Opening recordings in the editor. Every way in ends in open(video, log, folder): the working
    // screen with the analysis' progress, then the editor, or the home screen with a problem. Of two
    // openings the later one decides; while a recording runs, nothing opens.
    static constexpr const char* sampleFolderName = "Sample \u00B7 4 agents fix a bug";
    static constexpr const char* sampleTitle = "4 agents fixed a bug while I waited";
    static constexpr const char* sampleSubtitle = "Recorded with Vavod Idiriz";
    static QString watchingText(double fraction); // "Watching your recording… 42%"

    const std::shared_ptr<EditorModel>& editor() const { return editor_; }
    // `logUnreadable`: the recording has an "input.json" that could not be used (`log` is none).
    void open(const std::filesystem::path& video, std::optional<InputLog> log,
              std::optional<std::filesystem::path> folder, bool logUnreadable = false);
    void open(const Recording& recording);
    // Any video file (the open panel's, the command line's): the "recording.mp4" of a library
    // recording opens that recording; any other video a folder of its own that the editor chooses.
    void openVideo(const std::filesystem::path& video);
    void openFile();
    void openSample();
    void trash(const Recording& recording);

signals:
    void screenChanged();
    void hasScreenAccessChanged();
    void displaysChanged();
    void displayIDChanged();
    void windowsChanged();
    void windowIDChanged();
    void systemAudioChanged();
    void microphoneChanged();
    void cameraChanged();
    void seesKeysChanged();
    void isRecordingChanged();
    void countdownChanged();
    void elapsedChanged();
    void problemChanged();
    void livePreviewChanged();
    void editorChanged();

private:
    // How long a start waits for the capture's first frame: it follows the start at once, but a
    // busy machine can keep the capture thread waiting a while.
    static constexpr std::chrono::seconds firstFrameWait{2};

    struct Target;
    struct EarlyStart;
    struct Content {
        std::vector<capture::DisplayInfo> displays;
        std::vector<capture::WindowInfo> windows;
    };
    struct Stopped;

    void log(const std::string& line) const;
    void setScreen(Screen screen);
    void setProblem(QString text);
    void setCountdown(int value);
    void setRecording(bool on);
    void setElapsed(double seconds);
    void updateWindows(const std::vector<capture::WindowInfo>& all);
    void applyContent(const Content& content);

    void prepare(const Content& content);
    void getReadyDuringCountdown(Target& target);
    void countDown(Target target, int left);
    void closeCountdown();
    void startRecorders(Target target);
    void beginRecording(Target target);
    void failStart(const std::string& description, const std::string& readable);
    void onCaptureStopped(const std::string& error);
    bool recordingRuns() const;
    void endRecordingPhase();
    // Stops the screen and camera recorders on the worker, then calls `then` here.
    void stopRecorders(std::function<void(std::shared_ptr<Stopped>)> then);
    void finishStop(std::shared_ptr<Stopped> stopped);
    void failStop(std::shared_ptr<Stopped> stopped);
    void restartPreviews();
    void previewPass(unsigned generation);
    std::filesystem::path libraryRoot() const;
    bool opensNothing() const;
    void endOpenings();
    // Opens a library recording in its folder, with its input log; the caller has asked whether
    // the editor may go.
    void openAsked(const Recording& recording);
    void schedulePreview(unsigned generation, std::chrono::milliseconds wait);

    SessionServices services_;
    SessionWindows& sessionWindows_;
    Microphones& microphones_;
    CameraPreview& cameraPreview_;

    Screen screen_;
    bool hasScreenAccess_ = false;
    std::vector<capture::DisplayInfo> displays_;
    std::optional<std::uint32_t> displayID_;
    std::vector<capture::WindowInfo> windows_;
    std::optional<std::uint32_t> windowID_;
    bool systemAudio_ = true;
    bool microphone_ = false;
    bool camera_ = false;
    KeysAccess keys_;
    bool isRecording_ = false;
    int countdown_ = countdownFrom;
    double elapsed_ = 0;
    std::deque<QString> problems_; // oldest first
    std::unique_ptr<GuiCalls> gui_; // before every thread that posts to it
    QImage livePreview_;
    QSize previewSize_;
    std::unique_ptr<LivePreview> preview_;
    unsigned previewGeneration_ = 0; // a new loop makes the old one's pictures and passes void
    bool previewRuns_ = false;       // between startLivePreview and stopLivePreview

    // The running recording. Shared with the worker's jobs, which finish them after a stop.
    std::shared_ptr<ScreenRecorder> recorder_;
    std::shared_ptr<CameraRecorder> cameraRecorder_;
    std::shared_ptr<InputRecorder> input_;
    bool starting_ = false;
    bool countdownShown_ = false;
    bool quitting_ = false;
    std::optional<std::filesystem::path> folder_;
    std::chrono::steady_clock::time_point startedAt_;
    QTimer tick_;
    struct OpenRelay;
    std::shared_ptr<EditorModel> editor_;
    std::shared_ptr<OpenRelay> openRelay_; // the loader's progress reports come back through it
    unsigned openGeneration_ = 0; // a newer opening makes an older one's reports and result void
    std::shared_ptr<std::atomic<bool>> openCancel_;
    // The worker's connection for reading the window list with every picture: one kept, not one
    // opened and closed each time.
    std::unique_ptr<capture::XConnection> windowsConnection_;
    std::unique_ptr<SerialWorker> worker_; // last: its jobs end before the fields above go
};

} // namespace vi
