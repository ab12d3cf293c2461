#pragma once

#include <filesystem>

// Which video a folder the editor made for a video opened by itself serves: the folder keeps a
// small file naming the video by its path and its identity on disk, so that two videos of the
// same name never share one project (and its edits).
namespace vi::FolderClaim {

// The file in the folder that names its video.
inline constexpr const char* fileName = "source.json";

// Whether `folder` may hold the project of `source`: it is not there yet, it is empty, or it names
// `source` (by its path, or by its identity when the video was moved). A folder that names another
// video, or that holds anything else without naming one, is another's.
bool serves(const std::filesystem::path& folder, const std::filesystem::path& source);

// Names `source` in `folder` (which must exist), replacing an older naming of it. A failure to
// write is ignored: the folder then serves no video, and the next opening takes another.
void claim(const std::filesystem::path& folder, const std::filesystem::path& source);

} // namespace vi::FolderClaim
