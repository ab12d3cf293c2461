#pragma once

#include "RecordCore/Documents/ActivitySample.h"

#include <filesystem>
#include <optional>
#include <vector>

// The activity measured for a video that has no "activity.json", kept in the folder the editor
// owns for that video (never beside a file of the user's own), with the video's size and
// modification time: a later opening takes it instead of watching the video again, as long as
// the video is unchanged.
namespace vi::KeptAnalysis {

inline constexpr const char* fileName = "analysis.json";

// The samples kept in `folder` for `source`; none when there are none, they do not read back, or
// `source` changed (size or modification time) since they were measured.
std::optional<std::vector<ActivitySample>> load(const std::filesystem::path& folder, const std::filesystem::path& source);

// Keeps `samples` of `source` in `folder`, replacing older ones whole. A failure to write is
// ignored: the next opening measures again.
void save(const std::filesystem::path& folder, const std::filesystem::path& source, const std::vector<ActivitySample>& samples);

} // namespace vi::KeptAnalysis
