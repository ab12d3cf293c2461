#pragma once

#include <filesystem>
#include <optional>

namespace vi::platform {

// Moves a damaged document (a file, or whatever else stands at its path) out of the way so that
// a fresh one can take its place while the user's old one survives for a look: to "<name>.bad",
// or to "<name>.bad.2", "<name>.bad.3" and on when earlier damaged ones are kept there already.
// Nothing kept earlier is ever replaced, even by another process setting one aside at the same
// moment. Returns where it was kept; none when it could not be moved (it then stays where it was).
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file);

// Renames `from` to `to` only when nothing stands at `to`; the check and the rename are one step
// where the file system can make them one. False with errno set otherwise (EEXIST: `to` is taken).
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace vi::platform
