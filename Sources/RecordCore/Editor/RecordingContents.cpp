#include "RecordCore/Editor/RecordingContents.h"

#include "Platform/Desktop/SetAside.h"
#include "Platform/Desktop/TemporaryFiles.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/MediaError.h"
#include "RecordCore/Analysis/ActivityAnalyzer.h"
#include "RecordCore/Composing/Scene.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Documents/RecordError.h"
#include "RecordCore/Editor/FolderClaim.h"
#include "RecordCore/Editor/InterruptedFilm.h"
#include "RecordCore/Editor/KeptAnalysis.h"
#include "RecordCore/History/Autosave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <mutex>

namespace vi::RecordingContents {
namespace {

// The activity cache beside the video.
constexpr const char* kActivityFileName = "activity.json";
constexpr const char* kRecordingFileName = "recording.mp4";
// How the activity is measured when there is no usable cache.
constexpr double kSampleFPS = 15;
constexpr int kGridCols = 64;
constexpr int kGridRows = 40;

bool usable(const ActivitySample& s, double previous) {
    if (!std::isfinite(s.t) || !std::isfinite(s.energy) || s.t < previous) return false;
    return !s.focus || (std::isfinite(s.focus->x) && std::isfinite(s.focus->y) && std::isfinite(s.focus->w) &&
                        std::isfinite(s.focus->h));
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// Why `samples` cannot be used, or empty when they can: at least one, all finite and in time order.
std::string listProblem(const std::vector<ActivitySample>& samples) {
    if (samples.empty()) return "it holds no samples";
    double previous = -INFINITY;
    for (const auto& s : samples) {
        if (!usable(s, previous)) return "its samples are not finite or not in time order";
        previous = s.t;
    }
    return {};
}

// `samples` when they can be used.
std::optional<std::vector<ActivitySample>> usableList(std::vector<ActivitySample> samples) {
    if (!listProblem(samples).empty()) return std::nullopt;
    return samples;
}

// The analysis kept for `source` in the folder the editor owns for it, when still good.
std::optional<std::vector<ActivitySample>> keptAnalysis(const std::filesystem::path& folder,
                                                        const std::filesystem::path& source) {
    auto kept = KeptAnalysis::load(folder, source);
    if (!kept) return std::nullopt;
    return usableList(std::move(*kept));
}

void throwIfCancelled(const EditorModel::LoadRequest& request) {
    if (request.cancel && request.cancel->load()) throw Cancelled();
}

// The media layer's errors as the core library's, whose messages are the ones to show.
[[noreturn]] void rethrowAsRecordError(const media::MediaError& error) {
    if (error.kind() == media::MediaErrorKind::noVideoTrack) throw RecordError::noVideoTrack();
    throw RecordError::unreadable(error.why());
}

// The log's line for a video that cannot be read: why, and the library's own words when they add to it.
std::string readFailureLine(const std::filesystem::path& source, const media::MediaError& error) {
    std::string line = "editor: failed to read " + source.string() + ": " + error.reason();
    if (!error.detail().empty() && error.detail() != source.string()) line += " (" + error.detail() + ")";
    return line;
}

} // namespace

ProjectFile projectIn(const std::filesystem::path& folder, double duration, std::vector<std::string>& diagnostics) {
    ProjectFile read;
    const auto file = folder / Autosave::fileName;
    // A project that could not have come from the editor, refused with its reason.
    const auto usable = [&](const std::filesystem::path& path) -> std::optional<Project> {
        auto project = Project::load(path);
        if (project && ProjectRanges::tooManyBlocks(*project, duration)) {
            diagnostics.push_back("editor: " + path.string() + " holds more blocks than the recording has room for");
            return std::nullopt;
        }
        if (!project) return project;
        const bool reversed = ProjectRanges::trimsReversed(*project);
        for (const auto& line : ProjectRanges::keepInside(*project, duration))
            diagnostics.push_back("editor: " + path.string() + ": " + line);
        read.notice = reversed ? reversedTrimsNotice(*project, duration) : std::string();
        return project;
    };
    // Taken before the read: what is read is then this file, or nothing.
    const auto identity = platform::FileIdentity::of(file);
    if (auto project = usable(file)) {
        read.project = std::move(*project);
        return read;
    }
    std::error_code error;
    read.damaged = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    if (!read.damaged) return read;
    read.damagedFile = identity;
    const auto backup = folder / Autosave::backupName;
    if (auto project = usable(backup)) {
        diagnostics.push_back("editor: " + file.string() + " cannot be used; opened " + backup.string());
        read.project = std::move(*project);
        read.fromBackup = true;
        return read;
    }
    diagnostics.push_back("editor: " + file.string() + " cannot be used; opened with the default settings");
    return read;
}

void setAsideDamaged(const ProjectFile& file, EditorModel::Contents& contents, std::vector<std::string>& diagnostics) {
    const auto damaged = contents.folder / Autosave::fileName;
    std::string notice = file.fromBackup ? EditorModel::damagedFromBackup : EditorModel::damagedFromDefaults;
    if (const auto kept = platform::setAside(damaged)) {
        diagnostics.push_back("editor: set the damaged " + damaged.string() + " aside as " + kept->string());
        notice += EditorModel::damagedKeptAs + kept->string();
    } else if (std::error_code error; !std::filesystem::exists(std::filesystem::symlink_status(damaged, error))) {
        // Gone since it was read: another copy opening this recording set it aside first.
        const auto keptElsewhere = file.damagedFile ? platform::keptAs(damaged, *file.damagedFile) : std::nullopt;
        diagnostics.push_back("editor: the damaged " + damaged.string() + " was " +
                              (keptElsewhere ? "set aside as " + keptElsewhere->string() : "moved or deleted") +
                              " by another program");
        notice += keptElsewhere ? EditorModel::damagedKeptAs + keptElsewhere->string() : EditorModel::damagedGone;
    } else {
        diagnostics.push_back("editor: could not set the damaged " + damaged.string() + " aside");
        contents.damagedProjectFile = true; // the first save moves it, and says where to
        notice += EditorModel::damagedStaysAs + damaged.string() + EditorModel::damagedStaysUntil;
    }
    // After what the opening has said already (a project put back that is damaged itself).
    if (!contents.projectNotice.empty()) contents.projectNotice += " ";
    contents.projectNotice += notice;
}

std::string reversedTrimsNotice(const Project& project, double duration) {
    const double end = project.trimEnd.value_or(duration);
    char kept[32];
    std::snprintf(kept, sizeof kept, "%.1f s", std::max(0.0, end - project.trimStart));
    return EditorModel::reversedTrims + std::string(kept) + " from " + Scene::clock(project.trimStart) + ".";
}

std::optional<std::vector<ActivitySample>> cachedActivity(const std::filesystem::path& file, std::string* problem) {
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, missing))) return std::nullopt;
    std::vector<ActivitySample> samples;
    std::string why;
    try {
        samples = ActivitySample::loadList(file);
        why = listProblem(samples);
    } catch (const std::exception& error) {
        why = error.what();
    }
    if (why.empty()) return samples;
    if (problem) *problem = "editor: " + file.string() + " cannot be used (" + why + ")";
    return std::nullopt;
}

std::filesystem::path defaultFolder(const std::filesystem::path& libraryRoot, const std::filesystem::path& source) {
    const std::string name = source.stem().string();
    for (int number = 1;; ++number) {
        auto candidate = libraryRoot / (number == 1 ? name : name + " " + std::to_string(number));
        const auto video = candidate / kRecordingFileName;
        std::error_code error;
        if (std::filesystem::exists(video, error)) {
            if (sameFile(video, source)) return candidate;
            continue;
        }
        if (FolderClaim::serves(candidate, source)) return candidate;
    }
}

EditorModel::Contents read(const EditorModel::LoadRequest& request, std::vector<std::string>& diagnostics,
                           std::optional<media::Asset>* opened, const Known& known) {
    EditorModel::Contents contents;
    contents.source = request.source;
    contents.log = request.log;
    contents.logUnreadable = request.logUnreadable;
    // Only read here: the default folder is made once the load is sure to go on.
    contents.folder = request.folder ? *request.folder : defaultFolder(request.libraryRoot, request.source);
    // The activity cache, or else the analysis an earlier opening kept in the folder, is the
    // longest read: it goes on beside the rest.
    const auto cacheFile = request.source.parent_path() / kActivityFileName;
    std::error_code missing;
    const bool hasCache = std::filesystem::exists(cacheFile, missing) ||
                          std::filesystem::exists(contents.folder / KeptAnalysis::fileName, missing);
    // Why a cache that is there cannot be used, told in the log as the other files' problems are.
    std::string cacheProblem;
    auto cache = std::async(std::launch::async, [cacheFile, folder = contents.folder, source = request.source, &cacheProblem] {
        auto cached = cachedActivity(cacheFile, &cacheProblem);
        return cached ? cached : keptAnalysis(folder, source);
    });
    std::optional<media::Asset> asset;
    try {
        asset = media::Asset::open(request.source);
        contents.info = ActivityAnalyzer::sourceInfo(*asset);
    } catch (const media::MediaError& error) {
        diagnostics.push_back(readFailureLine(request.source, error));
        rethrowAsRecordError(error);
    }
    std::vector<std::string> projectLines; // told only when the load goes on
    // The user's project, where a film stopped before its end left its own in its place.
    const auto restored = InterruptedFilm::restore(contents.folder, projectLines);
    if (restored) contents.projectNotice = InterruptedFilm::notice(*restored);
    const ProjectFile projectFile = projectIn(contents.folder, contents.info.duration, projectLines);
    contents.project = projectFile.project;
    if (known && hasCache) known(contents.project, contents.info);

    bool analysed = false;
    try {
        if (auto cached = cache.get()) {
            contents.samples = std::move(*cached);
            if (opened) *opened = std::move(asset);
        } else {
            // Progress never goes back and ends at 1, whatever order the frames came in.
            double reported = 0;
            std::mutex progressMutex;
            auto progress = [&](double fraction) {
                if (!request.progress) return;
                std::lock_guard lock(progressMutex);
                if (fraction < reported) return;
                reported = fraction;
                request.progress(fraction);
            };
            auto analysis = ActivityAnalyzer::analyze(request.source, kSampleFPS, kGridCols, kGridRows, progress,
                                                      request.cancel.get());
            progress(1.0);
            contents.info = analysis.info;
            contents.samples = std::move(analysis.samples);
            analysed = true;
        }
    } catch (const ActivityAnalyzer::Cancelled&) {
        throw Cancelled();
    } catch (const media::MediaError& error) {
        diagnostics.push_back(readFailureLine(request.source, error));
        rethrowAsRecordError(error);
    }
    throwIfCancelled(request);
    if (!cacheProblem.empty()) diagnostics.push_back(cacheProblem + (analysed ? "; measured the activity again" : ""));
    diagnostics.insert(diagnostics.end(), projectLines.begin(), projectLines.end());

    if (!request.folder) {
        std::error_code error; // a folder that cannot be made shows as a failed save later
        std::filesystem::create_directories(contents.folder, error);
        // A recording's own folder names its video already; any other is claimed for this one.
        if (!sameFile(contents.folder / kRecordingFileName, request.source)) FolderClaim::claim(contents.folder, request.source);
    }
    if (projectFile.damaged) setAsideDamaged(projectFile, contents, diagnostics);
    if (!projectFile.notice.empty())
        contents.projectNotice += (contents.projectNotice.empty() ? "" : "\n\n") + projectFile.notice;
    // What a killed writer left (a project half replaced, a video half exported) goes now.
    for (const auto& removed : platform::removeStaleTemporaries(contents.folder))
        diagnostics.push_back("editor: removed the leftover " + removed.string());
    if (analysed) KeptAnalysis::save(contents.folder, request.source, contents.samples);
    return contents;
}

} // namespace vi::RecordingContents
