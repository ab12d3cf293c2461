#pragma once

#include <filesystem>
#include <optional>

#include <sys/types.h>

namespace vi::platform {

// What a file is whatever its name: a rename keeps it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;

    // Of what stands at `path` (a link itself, not what it names); none when nothing does.
    static std::optional<FileIdentity> of(const std::filesystem::path& path);
};

// Moves a damaged document (a file, or whatever else stands at its path) out of the way so that
// a fresh one can take its place while the user's old one survives for a look: to "<name>.bad",
// or to "<name>.bad.2", "<name>.bad.3" and on when earlier damaged ones are kept there already.
// Nothing kept earlier is ever replaced, even by another process setting one aside at the same
// moment. Returns where it was kept; none when it could not be moved (it then stays where it was).
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file);

// Renames `from` to `to` only when nothing stands at `to`; the check and the rename are one step
// where the file system can make them one. False with errno set otherwise (EEXIST: `to` is taken).
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Where the file `identity` that stood at `file` was set aside (by any process): the kept name
// that holds it now; none when none does (it was moved elsewhere or deleted).
std::optional<std::filesystem::path> keptAs(const std::filesystem::path& file, const FileIdentity& identity);

} // namespace vi::platform
