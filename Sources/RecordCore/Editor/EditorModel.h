#pragma once

#include "Platform/Media/Player.h"
#include "Platform/Raster/Image.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Editor/EditHistory.h"
#include "RecordCore/Editor/EditorClock.h"
#include "RecordCore/Editor/EditorFrameSink.h"
#include "RecordCore/Editor/EditorState.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Look/OutputFormat.h"
#include "RecordCore/Planning/Plan.h"
#include "RecordCore/Preview/Preview.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Documents/SourceInfo.h"

#include <QObject>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vi {

class Autosave;

// The editing state of one open recording: what identifies it (source, folder, title, facts,
// activity samples, input log), the project and its plan, the preview player, and everything
// the editor's views observe. The editor window, the timeline, the inspector and the headless
// tools all drive this one object.
//
// Lives on the GUI thread and is only used there; it is held by shared pointers, and work that
// must finish (a preview build, the filmstrip) keeps it alive. Each published property has a
// change signal of its own. Work off the GUI thread (analysis, scene preparation, preview
// builds, thumbnails, file writes) runs on value copies and comes back as queued calls.
class EditorModel final : public QObject, public std::enable_shared_from_this<EditorModel> {
    Q_OBJECT

public:
    using Selection = EditorSelection;
    using CaptionState = vi::CaptionState;
    // Where problems go (a failed preview build, a failed save, a refused edit): one line each.
    using Diagnostics = std::function<void(const std::string& line)>;
    using Progress = std::function<void(double fraction)>;

    // What a model runs on besides its recording.
    struct Environment {
        std::shared_ptr<EditorClock> clock = EditorClock::system();
        media::PlayerOptions player;
        Diagnostics diagnostics;
    };

    struct LoadRequest {
        std::filesystem::path source;
        std::optional<InputLog> log;
        std::optional<std::filesystem::path> folder; // none: a folder named after the source in `libraryRoot`
        std::filesystem::path libraryRoot;
        Progress progress; // fractions 0 to 1 while the activity is analysed; any thread
        std::shared_ptr<std::atomic<bool>> cancel; // set to stop the load
        media::FrameSink* view = nullptr;           // shows the player's frames from the first on
        Environment environment;
    };
    struct LoadResult {
        std::shared_ptr<EditorModel> model; // none when the load failed or was cancelled
        std::string error;                  // the message to show; empty when cancelled
        bool cancelled = false;
    };

    // Opens a recording: its activity samples ("activity.json" beside the source, or an
    // analysis), its folder and project, the plan, and the first preview in a paused player;
    // the filmstrip follows later. `done` runs on the GUI thread. Call on the GUI thread.
    static void load(LoadRequest request, std::function<void(LoadResult)> done);

    // What a model is made of once its inputs are read.
    struct Contents {
        std::filesystem::path source;
        std::filesystem::path folder;
        SourceInfo info;
        std::vector<ActivitySample> samples;
        std::optional<InputLog> log;
        Project project;
        bool damagedProjectFile = false; // "project.json" exists but did not load
    };
    // A model of those contents, with no preview yet (the loader's own step, also used by the
    // headless tools and tests that bring their own contents).
    static std::shared_ptr<EditorModel> make(Contents contents, Environment environment);
    ~EditorModel() override;

    // Width over height of the video window that the project's format gives the (cropped) source.
    static double viewportAspect(const Project& project, const SourceInfo& info);

    // ---- constants ----
    const std::filesystem::path& source() const { return source_; }
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& title() const { return title_; }
    const SourceInfo& info() const { return info_; }
    const std::vector<ActivitySample>& samples() const { return samples_; }
    const std::optional<InputLog>& log() const { return log_; }
    media::Player& player() { return *player_; }
    // The view that shows the player's frames (null detaches it); it must stay until detached.
    void attachView(media::FrameSink* view) { sink_.attach(view); }
    // The camera recording to show: "camera.mp4" beside the source, when the log has a camera
    // offset and the file exists.
    std::optional<std::filesystem::path> cameraURL() const;

    // ---- published state ----
    const Project& project() const { return project_; }
    const Plan& plan() const { return plan_; }
    double time() const { return time_; }
    bool playing() const { return playing_; }
    const Selection& selection() const { return selection_; }
    const std::vector<raster::Image>& filmstrip() const { return filmstrip_; }
    bool canUndo() const { return canUndo_; }
    bool canRedo() const { return canRedo_; }
    const std::vector<OutputFormat>& exportFormats() const { return exportFormats_; }
    double exportScale() const { return exportScale_; }
    double exportFPS() const { return exportFPS_; }
    std::optional<double> exportProgress() const { return exportProgress_; }
    const std::string& exportLabel() const { return exportLabel_; }
    const std::vector<std::filesystem::path>& exported() const { return exported_; }
    double timelineZoom() const { return timelineZoom_; }
    double volume() const { return volume_; }
    const CaptionState& captionState() const { return captionState_; }
    // The still laid over the player while a new preview item loads; null otherwise.
    const raster::Image& frozenFrame() const { return frozenFrame_; }
    // "Couldn't save your edits: " and the reason, until a save succeeds; empty otherwise.
    const std::string& saveProblem() const { return saveProblem_; }

    void setSelection(Selection selection);
    void setExportFormats(std::vector<OutputFormat> formats);
    void setExportScale(double scale);
    void setExportFPS(double fps);
    void setTimelineZoom(double zoom);
    // Stored as given; the player clamps what it plays to 0..1.
    void setVolume(double volume);

    // ---- edits ----
    // The one way to change the project: `body` edits a copy. A result equal to the project
    // does nothing; one holding a number that is not finite is refused. Otherwise it becomes an
    // undo step (or joins the last one: same label, less than 0.8 s later), clears redo and is
    // applied. `label` is the coalescing key of a continuous control, none for a discrete one.
    void update(const std::optional<std::string>& label, const std::function<void(Project&)>& body);
    void undo();
    void redo();

    // ---- transport ----
    void togglePlay();
    // Moves the playhead to an output time, clamped to the edited video, exactly.
    void seek(double output);
    // Pauses and moves by `frames` source frames plus `seconds` source seconds.
    void step(int frames, double seconds);

    // ---- preview ----
    // Asks for the preview to follow the current plan and project; requests during a build
    // give exactly one more build.
    void rebuild(double delay = 0);
    // Writes a pending save now (the application does so when it quits).
    void flushSave();

    // The margin before the end at which play starts over from the beginning.
    static constexpr double endMargin = 0.05;
    // How long a still may cover the player when no new frame comes.
    static constexpr double stillTimeout = 2.0;

signals:
    void projectChanged();
    void planChanged();
    void timeChanged();
    void playingChanged();
    void selectionChanged();
    void filmstripChanged();
    void canUndoChanged();
    void canRedoChanged();
    void exportFormatsChanged();
    void exportScaleChanged();
    void exportFPSChanged();
    void exportProgressChanged();
    void exportLabelChanged();
    void exportedChanged();
    void timelineZoomChanged();
    void volumeChanged();
    void captionStateChanged();
    void frozenFrameChanged();
    void saveProblemChanged();
    // A new preview item is in the player (a change of timing or of the camera recording).
    void previewItemChanged();

private:
    EditorModel(Contents contents, Environment environment);

    template <typename T>
    void publish(T& field, T value, void (EditorModel::*changed)()) {
        if (field == value) return;
        field = std::move(value);
        emit(this->*changed)();
    }
    void setTime(double time);
    void setPlaying(bool playing);
    void setFrozenFrame(raster::Image frame);
    void diagnose(const std::string& line) const;

    // The common tail of update, undo and redo.
    void apply(Project project);
    Plan planFor(const Project& project) const;

    // Preview pipeline.
    void loadPreview(std::function<void()> done);
    void reusePreview(std::function<void()> done);
    void rebuildPreview(double sourceMoment, bool wasPlaying, bool hasCamera, std::function<void()> done);
    void freeze();
    void makeFilmstrip();
    // The source moment the player shows now, read through the plan of its item.
    double sourceMomentShown() const;

    // Constants.
    std::filesystem::path source_;
    std::filesystem::path folder_;
    std::string title_;
    SourceInfo info_;
    std::vector<ActivitySample> samples_;
    std::optional<InputLog> log_;
    Environment environment_;

    // Published.
    Project project_;
    Plan plan_;
    double time_ = 0;
    bool playing_ = false;
    Selection selection_;
    std::vector<raster::Image> filmstrip_;
    bool canUndo_ = false;
    bool canRedo_ = false;
    std::vector<OutputFormat> exportFormats_{OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts};
    double exportScale_ = 1;
    double exportFPS_ = 60;
    std::optional<double> exportProgress_;
    std::string exportLabel_;
    std::vector<std::filesystem::path> exported_;
    double timelineZoom_ = 1;
    double volume_ = 1;
    CaptionState captionState_;
    raster::Image frozenFrame_;
    std::string saveProblem_;

    // Working state.
    EditHistory history_;
    std::unique_ptr<Autosave> autosave_;
    std::optional<Preview::Built> built_;
    std::shared_ptr<PreviewRenderer> renderer_;
    Plan itemPlan_; // the plan the item in the player was built from
    bool itemHasCamera_ = false;
    bool rendering_ = false;
    bool renderAgain_ = false;
    uint64_t stillGeneration_ = 0; // one per still, so an old clearing call leaves a newer still alone
    std::unique_ptr<EditorClock::Timer> rebuildDelay_;
    std::unique_ptr<EditorClock::Timer> stillTimer_; // a newer still replaces it

    EditorFrameSink sink_;
    std::unique_ptr<media::Player> player_; // after the sink: stops before it goes
    int observer_ = 0;
};

} // namespace vi
