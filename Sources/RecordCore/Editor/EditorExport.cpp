// The export driver: one worker thread writes the chosen formats one after another.
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Desktop/GuiThread.h"
#include "Platform/Desktop/ThreadPriority.h"
#include "Platform/Media/WriterSettings.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Export/ExportActivity.h"
#include "RecordCore/Export/ExportLog.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Planning/Planner.h"

#include <algorithm>
#include <exception>

#include <pthread.h>

namespace vi {
namespace {

// The thread that drives a run, as the process's thread list shows it.
constexpr const char* exportThreadName = "vi.export";

// Between the title and the format's label.
constexpr std::string_view nameSeparator = " \u2013 ";
// What a title may not begin a file name with: a dot hides the file from file managers, and a
// blank makes a name that seems to begin with nothing.
constexpr std::string_view hiddenOrBlankStart = ". ";
// The title of a file whose own title leaves nothing to show: what recordings are called anyway.
constexpr std::string_view untitledName = "Recording";

// Bytes of `text` to keep so that at most `limit` remain and no UTF-8 character is cut.
std::size_t characterBoundary(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end; // a continuation byte
    return end;
}

// What one run works from: copies taken when it starts, so later edits leave it alone.
struct ExportRun {
    uint64_t id = 0;
    std::filesystem::path source;
    std::filesystem::path folder;
    std::string title;
    SourceInfo info;
    std::vector<ActivitySample> samples;
    std::optional<InputLog> log;
    Project project;
    double fps = 60;
    double scale = 1;
    std::optional<std::filesystem::path> camera;
    std::vector<OutputFormat> formats;
};

} // namespace

std::string EditorModel::exportFileName(const std::string& title, OutputFormat format, double scale) {
    std::string suffix = std::string(nameSeparator) + std::string(format.label()) + (scale > 1.0 ? " 4K" : "") + ".mp4";
    // A title taken from a hidden folder's name loses its leading dots; one of only dots and
    // blanks would leave a name that starts with the separator and names nothing.
    std::string shown = title.substr(std::min(title.find_first_not_of(hiddenOrBlankStart), title.size()));
    if (shown.empty()) shown = untitledName;
    // The file is written under a longer temporary name first: that one must fit too.
    const std::size_t room = longestFileName - media::temporaryNameExtra - suffix.size();
    return shown.substr(0, characterBoundary(shown, room)) + suffix;
}

void EditorModel::exportVideos() {
    if (exportProgress_ || exportFormats_.empty()) return;
    pausePlayback();
    setPlaying(false);
    // Each file would be a single still frame without sound.
    if (project_.kept(info_.duration).empty()) {
        diagnose("export: nothing to export: the edit leaves nothing of the recording");
        publish(exported_, std::vector<std::filesystem::path>{}, &EditorModel::exportedChanged);
        publish(exportFailures_, std::vector<ExportFailure>{}, &EditorModel::exportFailuresChanged);
        publish(exportLabel_, std::string(nothingToExport), &EditorModel::exportLabelChanged);
        return;
    }

    ExportRun run;
    run.id = ++exportRun_;
    for (OutputFormat format : OutputFormat::allCases())
        if (std::find(exportFormats_.begin(), exportFormats_.end(), format) != exportFormats_.end())
            run.formats.push_back(format);
    publish(exportProgress_, std::optional<double>(0), &EditorModel::exportProgressChanged);
    publish(exported_, std::vector<std::filesystem::path>{}, &EditorModel::exportedChanged);
    publish(exportFailures_, std::vector<ExportFailure>{}, &EditorModel::exportFailuresChanged);
    run.source = source_;
    run.folder = folder_;
    run.title = title_;
    run.info = info_;
    run.samples = samples_;
    run.log = log_;
    run.project = project_;
    run.fps = exportFPS_;
    run.scale = exportScale_;
    run.camera = cameraURL();

    diagnose(ExportLog::started(run.formats, run.scale, run.fps, run.folder));

    if (exportThread_.joinable()) exportThread_.join(); // the last run has ended: its thread is done
    // A run cancelled as the model goes has no GUI thread to come back to: its line is written
    // from here, while the model's thread waits for this one.
    exportThread_ = std::jthread([this, run = std::move(run), log = environment_.diagnostics](std::stop_token stop) {
        // Every thread of the run gives way to the interface: the decoder's, the encoder's, the
        // composers' and the sound's threads are all started from this one below, and take its
        // priority as they start, so this comes before anything is opened.
        pthread_setname_np(pthread_self(), exportThreadName);
        platform::yieldToInterface();
        // Held for the whole run, so waiting work does not start between its formats.
        const ExportActivity::Running running;
        // Calls come back to the GUI thread in order; the model outlives this thread.
        const auto back = [this](std::function<void()> call) { platform::runOnGuiThread(std::move(call), this); };
        const double n = static_cast<double>(run.formats.size());
        std::vector<std::filesystem::path> written;
        for (std::size_t i = 0; i < run.formats.size() && !stop.stop_requested(); ++i) {
            const OutputFormat format = run.formats[i];
            const std::string label(format.label());
            back([this, id = run.id, text = label + " " + std::string(format.rawValue())] { exportFormatStarted(id, text); });
            Project project = run.project;
            project.format = std::string(format.rawValue());
            const auto target = run.folder / exportFileName(run.title, format, run.scale);
            try {
                const Plan plan = Planner::plan(run.info, run.samples, run.log, project, viewportAspect(project, run.info));
                ExportOptions options(project, run.log, run.fps, run.scale, std::nullopt, run.camera);
                options.waitingForOtherExport = [&, name = target.filename().string()](bool waiting) {
                    back([this, id = run.id, file = waiting ? name : std::string()] { exportWaited(id, file); });
                };
                const auto progress = [&, i](double p) {
                    const double fraction = (static_cast<double>(i) + std::clamp(p, 0.0, 1.0)) / n;
                    back([this, id = run.id, fraction] { exportProgressed(id, fraction); });
                };
                const ExportStats stats = Exporter::exportVideo(run.source, plan, options, target, progress, stop);
                written.push_back(target);
                std::error_code unknown;
                const std::uintmax_t bytes = std::filesystem::file_size(target, unknown);
                back([this, line = ExportLog::wrote(target, stats, unknown ? 0 : bytes)] { diagnose(line); });
            } catch (const ExportStopped&) {
                break;
            } catch (const std::exception& error) {
                back([this, id = run.id, failure = ExportFailure{label, error.what()}] { exportFormatFailed(id, failure); });
            }
        }
        if (stop.stop_requested() && written.size() < run.formats.size() && log)
            log(ExportLog::cancelled(written.size(), run.formats.size()));
        back([this, id = run.id, written = std::move(written)]() mutable { exportFinished(id, std::move(written)); });
    });
}

void EditorModel::cancelExport() {
    if (exportProgress_ && exportThread_.joinable()) exportThread_.request_stop();
}

void EditorModel::exportWaited(uint64_t run, std::string file) {
    if (run != exportRun_ || !exportProgress_) return;
    if (!file.empty()) diagnose("export: waiting for another export of " + (folder_ / file).string());
    publish(exportWaitingFor_, std::move(file), &EditorModel::exportWaitingForChanged);
}

void EditorModel::exportFormatStarted(uint64_t run, std::string label) {
    if (run == exportRun_ && exportProgress_) publish(exportLabel_, std::move(label), &EditorModel::exportLabelChanged);
}

void EditorModel::exportProgressed(uint64_t run, double fraction) {
    // A value that arrives after its run has ended is dropped.
    if (run == exportRun_ && exportProgress_)
        publish(exportProgress_, std::optional(std::max(*exportProgress_, fraction)), &EditorModel::exportProgressChanged);
}

void EditorModel::exportFormatFailed(uint64_t run, ExportFailure failure) {
    if (run != exportRun_ || !exportProgress_) return;
    diagnose("export: " + failure.format + " failed: " + failure.message);
    publish(exportLabel_, failure.format + " failed: " + failure.message, &EditorModel::exportLabelChanged);
    auto failures = exportFailures_;
    failures.push_back(std::move(failure));
    publish(exportFailures_, std::move(failures), &EditorModel::exportFailuresChanged);
}

void EditorModel::exportFinished(uint64_t run, std::vector<std::filesystem::path> written) {
    if (run != exportRun_ || !exportProgress_) return;
    publish(exportWaitingFor_, std::string(), &EditorModel::exportWaitingForChanged);
    publish(exportProgress_, std::optional<double>(), &EditorModel::exportProgressChanged);
    publish(exported_, std::move(written), &EditorModel::exportedChanged);
    // Unasked for, so a desktop that cannot show them only has it logged: the control's "Show in
    // Files" says where they are.
    if (!exported_.empty())
        platform::FileManager::showItems(
            exported_, [log = environment_.diagnostics](const platform::FileManager::NotShownReason& reason) {
                if (log) log("export: the written files could not be shown: " + reason.log);
            });
}

void EditorModel::withdrawNothingToExport() {
    if (exportProgress_ || exportLabel_ != nothingToExport || project_.kept(info_.duration).empty()) return;
    publish(exportLabel_, std::string(), &EditorModel::exportLabelChanged);
}

void EditorModel::copyExported() {
    if (!exported_.empty()) platform::Clipboard::setFiles(exported_);
}

} // namespace vi
