#pragma once

#include "Platform/Media/Player.h"
#include "Platform/Raster/Image.h"
#include "RecordCore/Captions/Transcriber.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Documents/SourceInfo.h"
#include "RecordCore/Editor/EditorFrameSink.h"
#include "RecordCore/Editor/EditorState.h"
#include "RecordCore/History/EditHistory.h"
#include "RecordCore/History/EditorClock.h"
#include "RecordCore/Look/OutputFormat.h"
#include "RecordCore/Planning/Plan.h"
#include "RecordCore/Preview/Preview.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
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
        // Speech to words; tests put a fake in its place.
        std::function<std::vector<CaptionWord>(const std::filesystem::path&, const Transcriber::Options&)>
            transcribe = &Transcriber::words;
    };

    struct LoadRequest {
        std::filesystem::path source;
        std::optional<InputLog> log;
        bool logUnreadable = false; // the recording's "input.json" is there but could not be used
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
        bool logUnreadable = false;
        Project project;
        // "project.json" cannot be used and is still in the way (it could not be set aside).
        bool damagedProjectFile = false;
        std::string projectNotice; // what to tell the user about the project as it opens
        // Why the camera recording cannot be shown, for the user; none when it can or there is none.
        std::optional<std::string> cameraProblem;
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
    // The recording has an input log file that could not be used (left as it was): there is no
    // log, so no pointer to redraw, although the recording was made to have one.
    bool logUnreadable() const { return logUnreadable_; }
    media::Player& player() { return *player_; }
    // The view that shows the player's frames (null detaches it); it must stay until detached.
    void attachView(media::FrameSink* view) { sink_.attach(view); }
    // The camera recording to show: "camera.mp4" beside the source, when the log has a camera
    // offset and the file exists, and it was not found unusable when the recording opened.
    std::optional<std::filesystem::path> cameraURL() const;
    // Why the camera recording is left out of the preview and the exports, as a sentence for the
    // user ("The video is cut short or damaged."); none when it can be shown or there is none.
    const std::optional<std::string>& cameraProblem() const { return cameraProblem_; }

    // ---- published state ----
    const Project& project() const { return project_; }
    // The plan of the project as last planned. An edit is planned off the GUI thread and its
    // plan arrives a moment later (planChanged); while it is on its way, the previous plan and
    // the playhead on it stay in place together.
    const Plan& plan() const { return plan_; }
    // Whether the project has changed since the plan in `plan()` was made.
    bool planPending() const { return planPublished_ != planRequested_; }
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
    // A format of the last run that failed, with the reason shown to the user.
    struct ExportFailure {
        std::string format; // the format's label
        std::string message;
        bool operator==(const ExportFailure&) const = default;
    };
    // The failures of the last run (emptied when a run starts), so none is hidden by the next
    // format's label.
    const std::vector<ExportFailure>& exportFailures() const { return exportFailures_; }
    // The name of the file the running export waits to write while another export of that file
    // (another copy of the application) writes it; empty while it waits for none.
    const std::string& exportWaitingFor() const { return exportWaitingFor_; }
    double timelineZoom() const { return timelineZoom_; }
    double volume() const { return volume_; }
    const CaptionState& captionState() const { return captionState_; }
    // The still laid over the player while a new preview item loads; null otherwise.
    const raster::Image& frozenFrame() const { return frozenFrame_; }
    // "Your edits can't be saved: " and the reason, until a save succeeds; empty otherwise.
    const std::string& saveProblem() const { return saveProblem_; }
    // What the user is to hear as the recording opens: of its damaged project, naming where the old
    // file is (and again when the first save moves the old file out of the way, projectNoticeChanged),
    // of a project put back from where an interrupted film kept it, of trims saved the wrong way
    // round; empty while there is nothing to tell.
    const std::string& projectNotice() const { return projectNotice_; }
    // The notice's first sentence, by where the project it opens with comes from.
    static constexpr const char* damagedFromDefaults =
        "This recording's edits could not be read, so it starts from the automatic edit.";
    static constexpr const char* damagedFromBackup =
        "This recording's latest edits could not be read, so it starts from the edits saved before them.";
    // Then where the old file is: set aside (by this copy or another one opening it too), or gone.
    static constexpr const char* damagedKeptAs = " The old file was kept as ";
    static constexpr const char* damagedGone = " The old file was moved or deleted while the recording opened.";
    // Or, when it could not be moved, still in its place until a save moves it, and then that.
    static constexpr const char* damagedStaysAs = " The old file stays as ";
    static constexpr const char* damagedStaysUntil = " until your edits can be saved.";
    static constexpr const char* damagedNowKeptAs = "The edits that could not be read are now kept as ";
    static inline const std::string damagedProjectFromDefaults = std::string(damagedFromDefaults) + damagedKeptAs;
    static inline const std::string damagedProjectFromBackup = std::string(damagedFromBackup) + damagedKeptAs;
    // Followed by the length kept and where it starts ("0.5 s from 0:05.").
    static constexpr const char* reversedTrims =
        "This recording's trims were saved with the start after the end, so it opens keeping only ";

    // Writes one line where problems go (a refused edit, a failed build).
    void diagnose(const std::string& line) const;

    void setSelection(Selection selection);
    void setExportFormats(std::vector<OutputFormat> formats);
    void setExportScale(double scale);
    void setExportFPS(double fps);
    void setTimelineZoom(double zoom);
    // Stored as given; the player clamps what it plays to 0..1.
    void setVolume(double volume);
    // The pixels of the view showing the frames: from now on frames are composed at the canvas
    // scaled down to fit inside them (never up), the frame on screen included, and every later
    // preview keeps it. A size with a side not above 0 (a view not laid out) is ignored.
    void setRenderSize(int width, int height);
    // The size the player's frames are composed at now: the canvas until a render size is set.
    Preview::RenderSize renderSize() const;

    // ---- edits ----
    // The one way to change the project: `body` edits a copy. A result equal to the project
    // does nothing; one holding a number that is not finite is refused. Otherwise it becomes an
    // undo step (or joins the last one: same label, less than 0.8 s later), clears redo and is
    // applied. `label` is the coalescing key of a continuous control, none for a discrete one.
    void update(const std::optional<std::string>& label, const std::function<void(Project&)>& body);
    void undo();
    void redo();

    // ---- timeline edits (times in source seconds) ----
    // The blocks in effect: the project's own list, or while it is absent the automatic one
    // (none while its smart edit is off). Automatic blocks keep their ids from one read to the
    // next; the list read stays valid until the next edit or read. Automatic blocks for new
    // inputs (another cap, format or crop) are made with the plan, off the GUI thread: until
    // that plan arrives, the blocks of the plan in place are read.
    const std::vector<SpeedBlock>& speedBlocks() const;
    const std::vector<ZoomBlock>& zoomBlocks() const;
    std::optional<SpeedBlock> speedBlock(const Uuid& id) const;
    std::optional<ZoomBlock> zoomBlock(const Uuid& id) const;

    // Plays `range` at `speed` (1: in real time), trimming the blocks it overlaps. Neither this
    // nor addZoom puts more blocks in a lane than it holds (ProjectRanges::mostBlocks): such an
    // edit is refused with a line in the log.
    void setSpeed(TimeRange range, double speed);
    // Changes the block with `id` through `change`, then keeps it inside the source and at least
    // `shortestSpeedBlock` long. An id not in effect changes nothing.
    void editSpeed(const Uuid& id, const std::optional<std::string>& label,
                   const std::function<void(SpeedBlock&)>& change);
    void deleteSpeed(const Uuid& id);
    // Adds a zoom over `range` (at least `shortestAddedZoom` long) aimed at the busiest focus
    // in it, and selects it. Near the end of the recording the block ends at the end and starts
    // `shortestAddedZoom` before it, or at the start of a recording shorter than that.
    void addZoom(TimeRange range);
    // The centre of the focus of the most energetic sample in `range`; the frame's centre
    // without one.
    std::pair<double, double> activityCenter(TimeRange range) const;
    void editZoom(const Uuid& id, const std::optional<std::string>& label,
                  const std::function<void(ZoomBlock&)>& change);
    void deleteZoom(const Uuid& id);
    // Removes `range` from the video, with the split points inside it.
    void cut(TimeRange range);
    // Brings back every cut that overlaps or touches `range`.
    void restoreCuts(TimeRange range);
    // The merged cuts that lie inside the trimmed clip without reaching its edges.
    std::vector<TimeRange> interiorCuts() const;
    // Splits the clip at the playhead when it is well inside a piece.
    void split();
    // Cuts the selected range or deletes the selected block, and clears the selection.
    void deleteSelection();
    // Select from the playhead to the end of the selected range or of the clip, and back.
    void markStart();
    void markEnd();
    // How many stretches of the plan play fast.
    int skippedCount() const;
    // Back to the automatic speed-ups and zooms, with their smart edits on.
    void resetSpeed();
    void resetZoom();

    // A block is never made shorter than these by an edit.
    static constexpr double shortestSpeedBlock = 0.2;
    static constexpr double shortestZoomBlock = 0.3;
    // The side of a trimmed block left over must be longer than this to be kept.
    static constexpr double shortestSidePiece = 0.2;
    // Added zooms last at least this long, so they can be seen and grabbed.
    static constexpr double shortestAddedZoom = 1.0;
    static constexpr double addedZoom = 2.0;
    static constexpr double smallestZoom = ProjectRanges::blockZoom.low;
    static constexpr double largestZoom = ProjectRanges::blockZoom.high;
    // A split needs this much of the piece on either side of it.
    static constexpr double splitPieceMargin = 0.05;
    // Cuts this close to a trim count as reaching the clip's edge.
    static constexpr double interiorCutMargin = 0.01;
    // Cuts this close to a restored range count as touching it.
    static constexpr double restoreTolerance = 0.000001;
    // The shortest range the marks make (one frame and a bit at 30 fps).
    static constexpr double shortestMark = 0.04;

    // ---- export ----
    // Writes one video per chosen format into the recording's folder, in format order, one
    // after another on a worker thread, from the project as it is now; lists the written files
    // in `exported` and shows them in the file manager. Nothing while a run goes on or when no
    // format is chosen. A failed format keeps any earlier file of its name.
    void exportVideos();
    // An edit that leaves nothing of the recording (everything trimmed or cut) exports nothing: the
    // label says so, and `exported` and the failures are emptied. The label goes with the first
    // edit (an undo included) that leaves something to export.
    static constexpr const char* nothingToExport = "Nothing to export";
    // Ends the running export, a wait for another export of its file too: the format being
    // written is left off (an earlier file of its name is kept) and those after it do not start;
    // what was written stays listed. Nothing when no run goes on.
    void cancelExport();
    // Puts the files of `exported` on the clipboard; nothing when there are none.
    void copyExported();
    // "<title> – <format label>[ 4K].mp4", the title without leading dots (they would hide the
    // file) or blanks, "Recording" when that leaves nothing, and shortened at a character
    // boundary when the name, or the temporary name the file is written under first, would not
    // fit in a file system's name.
    static std::string exportFileName(const std::string& title, OutputFormat format, double scale);
    // The longest file name, in bytes, that common Linux file systems take.
    static constexpr std::size_t longestFileName = 255;

    // ---- transport ----
    void togglePlay();
    // Moves the playhead to an output time, clamped to the edited video, exactly.
    void seek(double output);
    // Pauses and moves by `frames` source frames plus `seconds` source seconds.
    void step(int frames, double seconds);

    // ---- captions ----
    // Recognises the recording's speech in the background ("en", "en-GB"; none: the system's
    // language); progress and outcome arrive in captionState, words replace the captions as one
    // undo step and turn them on. Does nothing while a run is working or in film mode.
    void generateCaptions(std::optional<std::string> language);
    static const char* const kNoSpeechFound;

    // ---- preview ----
    // Asks for the preview to follow the current plan and project; requests during a build
    // give exactly one more build.
    void rebuild(double delay = 0);
    // Writes a pending save now (the application does so when it quits).
    void flushSave();
    // Writes what is not on disk yet (a pending save, or again the edit whose save failed) and
    // waits for it, at most `saveNowWait`: whether the project on disk is the one in the editor.
    // Asked before the editing session ends, so edits that cannot be saved are known while the
    // user can still act. A save still being written then counts as failing.
    bool saveNow();
    // Long enough for a sound disk under load, short enough that a window never seems frozen.
    static constexpr std::chrono::milliseconds saveNowWait{2000};

    // ---- film ----
    // The scripted film shows the editor by hand, with no player behind what it pictures: from
    // the first call on, the playhead and the still over the player are the film's alone (the
    // model's own preview builds no longer move or clear them).
    void filmShow(double time, raster::Image still);
    // What the export control shows, set without an export: the label, the progress (none: no
    // run) and the files written.
    void filmShowExport(std::string label, std::optional<double> progress,
                        std::vector<std::filesystem::path> exported);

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
    void exportFailuresChanged();
    void exportWaitingForChanged();
    void timelineZoomChanged();
    void volumeChanged();
    void captionStateChanged();
    void frozenFrameChanged();
    void saveProblemChanged();
    void projectNoticeChanged();
    // A new preview item is in the player (a change of timing or of the camera recording).
    void previewItemChanged();

private:
    // `plan`: the plan of the contents' project when the loader made it already.
    EditorModel(Contents contents, Environment environment, std::optional<Plan> plan);
    static std::shared_ptr<EditorModel> makePlanned(Contents contents, Environment environment, std::optional<Plan> plan);
    // The camera recording beside `source` that `log` asks for, when it exists.
    static std::optional<std::filesystem::path> cameraFile(const std::filesystem::path& source,
                                                           const std::optional<InputLog>& log);

    template <typename T>
    void publish(T& field, T value, void (EditorModel::*changed)()) {
        if (field == value) return;
        field = std::move(value);
        emit(this->*changed)();
    }
    void setTime(double time);
    void setPlaying(bool playing);
    // Every pause the model asks for (Space, a step, an export) goes through here, so a build
    // begun while playing can tell whether the user has paused since.
    void pausePlayback();
    void setFrozenFrame(raster::Image frame);
    // Tells where a save set the damaged project aside, once it has.
    void tellSetAside();

    // `range` clamped into the source and put in order; none (and a diagnostic line) when a bound
    // is not finite or nothing is left.
    std::optional<TimeRange> sourceRange(TimeRange range, const char* operation) const;
    // Stores a whole list of blocks in the project as one edit.
    void storeSpeedBlocks(const std::optional<std::string>& label, std::vector<SpeedBlock> blocks);
    void storeZoomBlocks(const std::optional<std::string>& label, std::vector<ZoomBlock> blocks);

    // The ends of an export run's steps, on the GUI thread; calls of an older run are dropped.
    void exportProgressed(uint64_t run, double fraction);
    void exportFormatStarted(uint64_t run, std::string label);
    void exportFormatFailed(uint64_t run, ExportFailure failure);
    void exportFinished(uint64_t run, std::vector<std::filesystem::path> written);
    // "Nothing to export" was said of the project as it was: an edit that gives it something of
    // the recording again takes it back.
    void withdrawNothingToExport();
    void exportWaited(uint64_t run, std::string file);

    void finishCaptions(uint64_t run, const std::optional<std::vector<CaptionWord>>& words,
                        const std::string& failure);

    // The common tail of update, undo and redo.
    void apply(Project project);
    Plan planFor(const Project& project) const;

    // Planning off the GUI thread: one job at a time; requests made meanwhile give one more job,
    // for the newest project, and only the plan of the newest request is taken.
    struct Planned;
    void requestPlan();
    void startPlanning();
    void planArrived(uint64_t request, Planned planned);
    // The blocks in effect for the project as it is now, made on the GUI thread when they are
    // not at hand: what the edits of blocks work from.
    const std::vector<SpeedBlock>& currentSpeedBlocks() const { return speedBlocksOf(project_); }
    const std::vector<ZoomBlock>& currentZoomBlocks() const { return zoomBlocksOf(project_); }
    // The same for any project, through the caches of automatic blocks.
    const std::vector<SpeedBlock>& speedBlocksOf(const Project& project) const;
    const std::vector<ZoomBlock>& zoomBlocksOf(const Project& project) const;
    // What the automatic zooms of a project are kept under: the inputs they depend on.
    static std::string autoZoomKey(const Project& project);

    // Preview pipeline.
    void loadPreview(std::function<void()> done);
    void reusePreview(std::function<void()> done);
    void rebuildPreview(bool wasPlaying, bool hasCamera, std::function<void()> done);
    // Puts a built item in the player, on the source moment shown until now; `firstFrame` (when
    // set) runs once the item's first frame is drawn.
    void installItem(Preview::Built built, Plan plan, bool hasCamera, std::function<void()> firstFrame);
    void freeze();
    // How the item in the player composes its frames at the render size: in the format of the
    // look the renderer holds now.
    media::VideoComposition composing() const;
    void makeFilmstrip();
    // The source moment the player shows now, read through the plan of its item.
    double sourceMomentShown() const;
    // The player plays its item's timeline, which lags behind `plan_` while a new item is built:
    // these convert between the two through the source moment, so `time` is always on `plan_`.
    double publishedTime(double itemSeconds) const;
    double itemTime(double output) const;
    bool itemOnPlan() const { return !built_ || itemPlan_.segments == plan_.segments; }

    // Constants.
    std::filesystem::path source_;
    std::filesystem::path folder_;
    std::string title_;
    SourceInfo info_;
    std::vector<ActivitySample> samples_;
    std::optional<InputLog> log_;
    bool logUnreadable_ = false;
    std::optional<std::string> cameraProblem_;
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
    std::vector<ExportFailure> exportFailures_;
    std::string exportWaitingFor_;
    double timelineZoom_ = 1;
    double volume_ = 1;
    CaptionState captionState_;
    raster::Image frozenFrame_;
    bool filmDriven_ = false; // the film sets the playhead and the still
    std::string saveProblem_;
    std::string projectNotice_;
    std::optional<Preview::RenderSize> renderBound_; // the view's pixels; none: the canvas

    // Working state.
    // The automatic blocks last made, kept so their ids stay the same between reads: the speed
    // blocks for one cap, the zoom blocks for every look they were made for.
    mutable std::optional<std::pair<double, std::vector<SpeedBlock>>> autoSpeedCache_;
    mutable std::unordered_map<std::string, std::vector<ZoomBlock>> autoZoomCache_;
    // The blocks of the plan in place, read while the plan of newer inputs is being made.
    std::vector<SpeedBlock> shownSpeedBlocks_;
    std::vector<ZoomBlock> shownZoomBlocks_;
    uint64_t planRequested_ = 0; // one per change of the project
    uint64_t planPublished_ = 0; // the request whose plan is in `plan_`
    bool planning_ = false;      // a planning job is out
    EditHistory history_;
    uint64_t captionRun_ = 0; // one per caption run, so a late call of an earlier run changes nothing
    std::unique_ptr<Autosave> autosave_;
    std::optional<Preview::Built> built_;
    std::shared_ptr<PreviewRenderer> renderer_;
    Plan itemPlan_; // the plan the item in the player was built from
    bool itemHasCamera_ = false;
    bool rendering_ = false;
    bool renderAgain_ = false;
    uint64_t stillGeneration_ = 0; // one per still, so an old clearing call leaves a newer still alone
    uint64_t pauses_ = 0;          // one per pause the model asked for
    std::unique_ptr<EditorClock::Timer> rebuildDelay_;
    std::unique_ptr<EditorClock::Timer> stillTimer_; // a newer still replaces it

    EditorFrameSink sink_;
    std::unique_ptr<media::Player> player_; // after the sink: stops before it goes
    uint64_t exportRun_ = 0; // the run whose calls are taken
    // Last: asked to stop and joined first when the model goes, so a quit ends a run between
    // frames and its calls still find the model.
    std::jthread exportThread_;
    int observer_ = 0;
};

} // namespace vi
