#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a film run stopped before its end may have left in a recording's folder, and how the
// user's project comes back from it. Films of earlier versions moved the user's "project.json"
// aside as "project.before-film.json" (".2.json" and on when one was there already), saved the
// film's edits in its place and put the user's back only as they ended, so a run that was killed
// left the film's project as the recording's. Films now keep their project in a folder of their
// own, but folders left so remain.
namespace vi::InterruptedFilm {

inline constexpr const char* keptStem = "project.before-film";

struct Restored {
    std::filesystem::path project; // "project.json", the user's again
    // Where the project that stood in its place was kept; none when there was none.
    std::optional<std::filesystem::path> replaced;
    // Where the copies later runs kept (projects of the film's making) were set aside.
    std::vector<std::filesystem::path> laterCopies;
};

// Puts the earliest kept copy in `folder` back as "project.json": first the copies of later runs,
// then whatever stands at "project.json" are set aside under their next free ".bad" names, so
// nothing is removed and a run stopped half way through is finished by the next one. None when
// the folder holds no kept copy, or when a step fails (then `diagnostics` says why, and what is
// left is still whole for the next try).
std::optional<Restored> restore(const std::filesystem::path& folder, std::vector<std::string>& diagnostics);

// What the editor says as the recording opens after a restore.
std::string notice(const Restored& restored);

inline constexpr const char* restoredNotice =
    "This recording's edits were put back as they were before a film run that was stopped.";
inline constexpr const char* replacedNotice = " The edits found in their place were kept as ";

} // namespace vi::InterruptedFilm
