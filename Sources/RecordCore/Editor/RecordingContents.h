#pragma once

#include "Platform/Desktop/SetAside.h"
#include "Platform/Media/Asset.h"
#include "RecordCore/Editor/EditorModel.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The reading half of opening a recording, for a worker thread: activity samples, folder and
// project. Nothing here touches a model.
namespace vi::RecordingContents {

// Thrown when the load was cancelled: no model, no files, no error to show.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

// The samples of an "activity.json", or none when they cannot be used: a missing or unreadable
// file, one that does not decode, an empty list, or samples out of time order. For a file that is
// there but cannot be used, `problem` (when given) gets the log's line that says why.
std::optional<std::vector<ActivitySample>> cachedActivity(const std::filesystem::path& file, std::string* problem = nullptr);

// The folder a recording's project lives in when none is given: the source's name without its
// extension inside the library, followed by " 2", " 3" and so on while that folder belongs to
// another video: it holds a "recording.mp4" that is not this source, or it was made for another
// video (FolderClaim), or it holds something else without naming a video.
std::filesystem::path defaultFolder(const std::filesystem::path& libraryRoot, const std::filesystem::path& source);

// The project of a recording folder, read for a recording of `duration` seconds.
struct ProjectFile {
    Project project;
    // "project.json" is there but cannot be used: it does not load, or it holds more blocks than
    // the recording has room for.
    bool damaged = false;
    bool fromBackup = false; // damaged, and the project is the backup's
    // What reading the project changed that the user must hear of as it opens (trims saved the
    // wrong way round); empty otherwise.
    std::string notice;
    // The damaged file as it was read, to be found again if another copy sets it aside first.
    std::optional<platform::FileIdentity> damagedFile;
};
// Its "project.json"; when that is damaged, the "project.json.bak" of an earlier session if that
// can be used, else the defaults. Values the editor's controls cannot set are brought inside
// their ranges (ProjectRanges), each with a line in `diagnostics`.
ProjectFile projectIn(const std::filesystem::path& folder, double duration, std::vector<std::string>& diagnostics);

// Moves the damaged "project.json" of `contents.folder` out of the way as the editor opens (next
// to it, under the next free "project.json.bad" name), so the user hears of it at once and no save
// can touch it; `contents` gets the notice to show, naming where the old file is. Where it cannot
// be moved, it stays in the way and the first save tries again before writing; where another copy
// opening the same recording moved it first, it is named where that one put it.
void setAsideDamaged(const ProjectFile& file, EditorModel::Contents& contents, std::vector<std::string>& diagnostics);

// What the editor says when the trims of `project`, as read, had their start after their end.
std::string reversedTrimsNotice(const Project& project, double duration);

// Everything a model is made of. Throws RecordError (its message is the one to show) when the
// video cannot be read, Cancelled when `cancel` is set. `diagnostics` collects lines for the log.
// A video without a usable "activity.json" is analysed once: the analysis is kept in its folder
// (KeptAnalysis) and taken from there while the video is unchanged.
// `opened` (when given) receives the recording as opened for its facts, so the first preview
// need not open it again. The project and those facts are read while the activity cache is, and
// when there is a cache to read, `known` (when set) is told them on this thread before the
// activity is at hand. (Without one the activity is analysed, which a cancel may cut short.)
using Known = std::function<void(const Project& project, const SourceInfo& info)>;
EditorModel::Contents read(const EditorModel::LoadRequest& request, std::vector<std::string>& diagnostics,
                           std::optional<media::Asset>* opened = nullptr, const Known& known = {});

} // namespace vi::RecordingContents
