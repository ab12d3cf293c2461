// Opening recordings in the editor: a library recording, any video file, the sample; and moving a
// recording to the Trash.
#include "RecordCore/Session/AppModel.h"

#include "Platform/Desktop/ResourcesFolder.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Session/GuiCalls.h"
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/Recording.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

#include <cmath>
#include <functional>
#include <mutex>
#include <system_error>

namespace vi {

namespace {

namespace fs = std::filesystem;

const QString watching = QStringLiteral("Watching your recording\u2026");

// What a recording's input log file gave.
struct ReadLog {
    std::optional<InputLog> log; // none when it is missing or cannot be used
    bool unreadable = false;     // it is there but cannot be used
};

// The input log in `file`; the file stays as it is whatever it holds. A log that is there but
// cannot be used is told to `log` with why: the edit then lacks the pointer, the clicks and the
// typing, and that must be traceable (and the editor says so where the pointer is set).
ReadLog readLog(const fs::path& file, const std::function<void(const std::string&)>& log) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return {};
    try {
        return {InputLog::load(file), false};
    } catch (const std::exception& failure) {
        log("editor: input log " + file.string() + " not used: " + failure.what());
        return {std::nullopt, true};
    }
}

// The sample made by the build (in its resources), else the installed one beside the program.
std::optional<fs::path> bundledSample() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    for (const fs::path& sample : {platform::resourcesFolder() / "sample.mp4",
                                   program.parent_path().parent_path() / "share" / "vavod-idiriz" / "sample.mp4"}) {
        if (fs::is_regular_file(sample, error)) return sample;
    }
    return std::nullopt;
}

// Copies `sample` to `video` under another name in the same folder and renames it once complete:
// a copy cut short (a full disk) must leave no "recording.mp4", which would count as installed and
// never be copied again. A failure leaves nothing behind.
std::error_code installWhole(const fs::path& sample, const fs::path& video) {
    const fs::path partial = fs::path(video) += ".partial";
    std::error_code error;
    fs::copy_file(sample, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, video, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    return error;
}

} // namespace

// The loader reports progress from its own threads, possibly after this model is gone: the relay
// outlives it and stops passing reports on once the model ends.
struct AppModel::OpenRelay {
    std::mutex mutex;
    GuiCalls* gui = nullptr;

    void post(std::function<void()> call) {
        const std::lock_guard lock(mutex);
        if (gui != nullptr) gui->post(std::move(call));
    }
};

void AppModel::endOpenings() {
    if (openCancel_) openCancel_->store(true);
    if (openRelay_) {
        const std::lock_guard lock(openRelay_->mutex);
        openRelay_->gui = nullptr;
    }
}

QString AppModel::watchingText(double fraction) {
    // A report that is not a number has nothing to show but the words.
    if (!std::isfinite(fraction)) return watching;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    return watching + QStringLiteral(" %1%").arg(static_cast<int>(std::floor(clamped * 100)));
}

fs::path AppModel::libraryRoot() const { return services_.libraryRoot ? services_.libraryRoot() : Library::root(); }

bool AppModel::opensNothing() const {
    // The stop opens its own recording; an opening now would race it.
    return isRecording_ || starting_;
}

void AppModel::open(const fs::path& video, std::optional<InputLog> log, std::optional<fs::path> folder,
                    bool logUnreadable) {
    const unsigned generation = ++openGeneration_;
    if (openCancel_) openCancel_->store(true);
    openCancel_ = std::make_shared<std::atomic<bool>>(false);
    setScreen(Screen::working(watching));
    // The file name alone is "recording.mp4" for every recording: its folder tells them apart.
    this->log("editor: loading " + video.filename().string() + " from " + video.parent_path().string());

    EditorModel::LoadRequest request;
    request.source = video;
    request.log = std::move(log);
    request.logUnreadable = logUnreadable;
    request.folder = std::move(folder);
    request.libraryRoot = libraryRoot();
    request.cancel = openCancel_;
    request.environment = services_.editor;
    if (!openRelay_) {
        openRelay_ = std::make_shared<OpenRelay>();
        openRelay_->gui = gui_.get();
    }
    QPointer<AppModel> self(this);
    request.progress = [self, generation, relay = openRelay_](double fraction) {
        // Any thread: only a call to the GUI thread, where the model is looked at.
        relay->post([self, generation, fraction] {
            // A report of a superseded or finished opening changes nothing.
            if (!self || generation != self->openGeneration_ || self->screen_.kind != Screen::Kind::working) return;
            self->setScreen(Screen::working(watchingText(fraction)));
        });
    };
    EditorModel::load(std::move(request), [self, generation](EditorModel::LoadResult result) {
        if (!self || generation != self->openGeneration_) return;
        self->openCancel_.reset();
        ++self->openGeneration_; // its late progress reports are void now
        if (result.cancelled) return;
        if (!result.model) {
            self->log("editor: failed: " + result.error);
            self->setProblem(QStringLiteral("Couldn't open that video: ") + QString::fromStdString(result.error));
            self->backHome();
            return;
        }
        self->editor_ = std::move(result.model);
        emit self->editorChanged();
        self->setScreen(Screen::editor());
        self->showMain();
        self->log("editor: open");
        // Heard as the editor opens: its project was damaged and is kept aside; and again when a
        // save moves it out of the way, to say where it is then.
        EditorModel* editor = self->editor_.get();
        if (const auto& notice = editor->projectNotice(); !notice.empty()) self->setProblem(QString::fromStdString(notice));
        QObject::connect(editor, &EditorModel::projectNoticeChanged, self.data(), [model = self.data(), editor] {
            model->setProblem(QString::fromStdString(editor->projectNotice()));
        });
    });
}

void AppModel::open(const Recording& recording) {
    if (opensNothing() || !mayLeaveEditor()) return;
    openAsked(recording);
}

void AppModel::openAsked(const Recording& recording) {
    ReadLog input;
    if (const auto file = recording.log()) input = readLog(*file, [this](const std::string& line) { log(line); });
    open(recording.video, std::move(input.log), recording.folder, input.unreadable);
}

void AppModel::openVideo(const fs::path& video) {
    if (opensNothing() || !mayLeaveEditor()) return;
    if (editor_ && editor_->playing()) editor_->togglePlay();
    // A library recording's video opens that recording, as its row does: in its own folder,
    // with the edits saved there, not as a new video of its own.
    if (const auto recording = Library::recordingOf(libraryRoot(), video)) {
        openAsked(*recording);
        return;
    }
    // A folder's input log belongs to its recording, not to an export saved beside it.
    ReadLog input;
    if (video.filename() == "recording.mp4") {
        input = readLog(video.parent_path() / "input.json", [this](const std::string& line) { log(line); });
    }
    open(video, std::move(input.log), std::nullopt, input.unreadable);
}

void AppModel::openFile() {
    if (!services_.chooseVideo) return;
    const auto chosen = services_.chooseVideo();
    if (chosen) openVideo(*chosen);
}

void AppModel::openSample() {
    if (opensNothing() || !mayLeaveEditor()) return;
    const auto sample = services_.sampleVideo ? services_.sampleVideo() : bundledSample();
    if (!sample) {
        setProblem(QStringLiteral("The sample isn't in this build."));
        return;
    }
    const fs::path folder = libraryRoot() / sampleFolderName;
    const fs::path video = folder / "recording.mp4";
    std::error_code error;
    // Installed once: the user's edits of the sample's project are theirs from then on.
    if (!fs::exists(video, error)) {
        fs::create_directories(folder, error);
        if (const auto failed = installWhole(*sample, video)) log("sample: copy failed " + failed.message());
        Project project;
        project.showTitle = true;
        project.title = sampleTitle;
        project.subtitle = sampleSubtitle;
        project.showEnd = true;
        project.showClock = true;
        if (!project.save(folder / "project.json")) log("sample: project not saved");
    }
    if (services_.reloadRecents) services_.reloadRecents();
    open(video, std::nullopt, folder);
}

void AppModel::trash(const Recording& recording) {
    if (editor_ && editor_->folder() == recording.folder) backHome();
    const bool moved = services_.moveToTrash
                           ? services_.moveToTrash(recording.folder)
                           : QFile::moveToTrash(QString::fromStdString(recording.folder.string()));
    if (!moved) {
        log("trash: failed " + recording.folder.string());
        setProblem(QStringLiteral("Couldn't move that recording to the Trash."));
    }
    if (services_.reloadRecents) services_.reloadRecents();
}

} // namespace vi
