#include "RecordCore/Editor/EditorModel.h"

#include "Platform/Desktop/GuiThread.h"
#include "Platform/Desktop/WriteFailure.h"
#include "RecordCore/History/Autosave.h"
#include "RecordCore/Planning/Planner.h"

#include <QCoreApplication>
#include <QThread>

#include <cerrno>
#include <cmath>

namespace vi {
namespace {

// The usual name of the video in a recording folder (the title then comes from the folder).
constexpr const char* kRecordingFileName = "recording.mp4";
constexpr const char* kCameraFileName = "camera.mp4";

// A model is a QObject of the GUI thread: the last owner may be a worker's finished job, so the
// model is deleted on the GUI thread whichever thread lets it go. The call owns it: a call that
// the process's end lets go without running deletes it all the same, its player stopped before
// anything its threads use is torn down.
void deleteOnGuiThread(EditorModel* model) {
    if (QThread::currentThread() == model->thread()) {
        delete model;
        return;
    }
    // Held as the QObject it is (its destructor is virtual), so this second owner does not take
    // over the model's link to the owners that have just let it go.
    platform::runOnGuiThread([owned = std::shared_ptr<QObject>(model)] {});
}

std::string titleOf(const std::filesystem::path& source, const std::filesystem::path& folder) {
    if (source.filename() == kRecordingFileName) return folder.filename().string();
    return source.stem().string();
}

} // namespace

std::shared_ptr<EditorModel> EditorModel::make(Contents contents, Environment environment) {
    return makePlanned(std::move(contents), std::move(environment), std::nullopt);
}

std::shared_ptr<EditorModel> EditorModel::makePlanned(Contents contents, Environment environment,
                                                      std::optional<Plan> plan) {
    return std::shared_ptr<EditorModel>(new EditorModel(std::move(contents), std::move(environment), std::move(plan)),
                                        deleteOnGuiThread);
}

EditorModel::EditorModel(Contents contents, Environment environment, std::optional<Plan> plan)
    : source_(std::move(contents.source)), folder_(std::move(contents.folder)), info_(contents.info),
      samples_(std::move(contents.samples)), log_(std::move(contents.log)), logUnreadable_(contents.logUnreadable),
      cameraProblem_(std::move(contents.cameraProblem)), environment_(std::move(environment)),
      project_(std::move(contents.project)), projectNotice_(std::move(contents.projectNotice)) {
    if (!environment_.clock) environment_.clock = EditorClock::system();
    title_ = titleOf(source_, folder_);
    plan_ = plan ? std::move(*plan) : planFor(project_);
    autosave_ = std::make_unique<Autosave>(
        folder_, environment_.clock, contents.damagedProjectFile,
        [this](const std::optional<std::string>& problem, const std::string& detail) {
            if (problem) diagnose("editor: " + *problem + " (" + detail + ")");
            // The outcome of the latest write, whatever order the reports come in.
            publish(saveProblem_, autosave_->lastProblem().value_or(std::string()), &EditorModel::saveProblemChanged);
            tellSetAside();
        });
    // The player pauses on the last frame at the end of its item by itself.
    player_ = std::make_unique<media::Player>(sink_, environment_.player);
    observer_ = player_->addPeriodicTimeObserver([this](double seconds) {
        // The item's time: while a newer plan waits for its item, the moment on the newer timeline.
        if (!filmDriven_) setTime(publishedTime(seconds));
        setPlaying(player_->isPlaying());
    });
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &EditorModel::flushSave);
}

EditorModel::~EditorModel() {
    // What the player's threads may still hand over goes before the rest of the model.
    player_.reset();
    autosave_.reset(); // writes a pending save
}

Plan EditorModel::planFor(const Project& project) const {
    return Planner::plan(info_, samples_, log_, project, viewportAspect(project, info_));
}

double EditorModel::viewportAspect(const Project& project, const SourceInfo& info) {
    double aspect = double(info.width) / double(info.height);
    if (project.crop && project.crop->w > 0 && project.crop->h > 0) aspect = aspect * project.crop->w / project.crop->h;
    const CanvasRect window = outputFormat(project).window(aspect, project.padding);
    return window.width / window.height;
}

std::optional<std::filesystem::path> EditorModel::cameraURL() const {
    if (cameraProblem_) return std::nullopt;
    return cameraFile(source_, log_);
}

std::optional<std::filesystem::path> EditorModel::cameraFile(const std::filesystem::path& source,
                                                             const std::optional<InputLog>& log) {
    if (!log || !log->cameraOffset) return std::nullopt;
    auto camera = source.parent_path() / kCameraFileName;
    std::error_code error;
    if (!std::filesystem::exists(camera, error)) return std::nullopt;
    return camera;
}

void EditorModel::diagnose(const std::string& line) const {
    if (environment_.diagnostics) environment_.diagnostics(line);
}

void EditorModel::setTime(double time) { publish(time_, time, &EditorModel::timeChanged); }
void EditorModel::setPlaying(bool playing) { publish(playing_, playing, &EditorModel::playingChanged); }

void EditorModel::setFrozenFrame(raster::Image frame) {
    if (filmDriven_) return;
    if (frame.isNull() && frozenFrame_.isNull()) return;
    frozenFrame_ = std::move(frame);
    emit frozenFrameChanged();
}

void EditorModel::setSelection(Selection selection) {
    publish(selection_, std::move(selection), &EditorModel::selectionChanged);
}
void EditorModel::setExportFormats(std::vector<OutputFormat> formats) {
    publish(exportFormats_, std::move(formats), &EditorModel::exportFormatsChanged);
}
void EditorModel::setExportScale(double scale) { publish(exportScale_, scale, &EditorModel::exportScaleChanged); }
void EditorModel::setExportFPS(double fps) { publish(exportFPS_, fps, &EditorModel::exportFPSChanged); }
void EditorModel::setTimelineZoom(double zoom) {
    publish(timelineZoom_, zoom, &EditorModel::timelineZoomChanged);
}

void EditorModel::setVolume(double volume) {
    // Stored as given, a NaN included (it never equals the old value, so it is always told).
    volume_ = volume;
    player_->setVolume(float(volume));
    emit volumeChanged();
}

void EditorModel::flushSave() { autosave_->flush(); }

bool EditorModel::saveNow() {
    // The edit whose save failed is tried again: the folder may be writable by now.
    if (!saveProblem_.empty() && !autosave_->hasPending()) autosave_->schedule(project_);
    autosave_->flush();
    if (!autosave_->waitForOwnWrites(saveNowWait)) {
        // A write stuck in the kernel (a mount that no longer answers) may never end: it counts
        // as failing, so the user is asked instead of the window freezing. Its own report
        // follows whenever it ends.
        diagnose("editor: the save is still being written after " + std::to_string(saveNowWait.count()) + " ms");
        publish(saveProblem_, std::string(Autosave::problemPrefix) + platform::plainWriteFailure(ETIMEDOUT),
                &EditorModel::saveProblemChanged);
        return false;
    }
    // The writer's report is on its way to this thread; its outcome is taken now.
    publish(saveProblem_, autosave_->lastProblem().value_or(std::string()), &EditorModel::saveProblemChanged);
    tellSetAside();
    return saveProblem_.empty();
}

void EditorModel::tellSetAside() {
    // The notice named the damaged file where it stood; it is somewhere else now.
    if (const auto kept = autosave_->takeSetAside())
        publish(projectNotice_, damagedNowKeptAs + kept->string(), &EditorModel::projectNoticeChanged);
}

} // namespace vi
