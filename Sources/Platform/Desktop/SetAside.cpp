#include "Platform/Desktop/SetAside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace vi::platform {

namespace fs = std::filesystem;

namespace {

// Far more damaged copies than anyone keeps: past this the folder is not ours to fill.
constexpr int mostKeptCopies = 1000;

fs::path keptName(const fs::path& file, int number) {
    fs::path kept = file;
    kept += number == 1 ? std::string(".bad") : ".bad." + std::to_string(number);
    return kept;
}

} // namespace

bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: look first, then rename.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::optional<FileIdentity> FileIdentity::of(const fs::path& path) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) return std::nullopt;
    return FileIdentity{facts.st_dev, facts.st_ino};
}

std::optional<fs::path> keptAs(const fs::path& file, const FileIdentity& identity) {
    // Kept names are taken in order, but the user may have removed earlier ones: every one is looked at.
    for (int number = 1; number <= mostKeptCopies; ++number) {
        const fs::path kept = keptName(file, number);
        if (FileIdentity::of(kept) == identity) return kept;
    }
    return std::nullopt;
}

std::optional<fs::path> setAside(const fs::path& file) {
    for (int number = 1; number <= mostKeptCopies; ++number) {
        const fs::path kept = keptName(file, number);
        if (renameWithoutReplacing(file, kept)) return kept;
        if (errno != EEXIST && errno != ENOTEMPTY) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vi::platform
