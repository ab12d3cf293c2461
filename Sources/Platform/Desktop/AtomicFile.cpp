#include "Platform/Desktop/AtomicFile.h"

#include "Platform/Desktop/TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vi::platform {
namespace {

// New files get the usual document permissions; the kernel narrows them by the process umask.
constexpr mode_t documentMode = 0666;
// Attempts at finding an unused temporary name before giving up.
constexpr int temporaryNameAttempts = 16;

WriteResult failure(const char* step) { return {false, std::string(step) + ": " + std::strerror(errno), errno}; }

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename durable: the folder's entry must reach the disk too.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr int kNamelessFileUnavailable = -2;

// Makes the temporary file at `temp` already locked: made without a name in `folder`, locked, then
// named. A file made by name is unlocked until the lock comes, and an opening of the folder in
// between takes it for one a killed writer left. Returns the descriptor, -1 with errno set when
// the name cannot be given (EEXIST: taken), or kNamelessFileUnavailable where the file system
// makes no nameless files or /proc is missing: the caller then makes it by name.
int createLockedTemporary(const std::filesystem::path& folder, const std::string& temp) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, documentMode);
    if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? kNamelessFileUnavailable : -1;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    } // a file system without locks is written without
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return error == EEXIST ? -1 : kNamelessFileUnavailable;
}

} // namespace

WriteResult writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder = file.parent_path();
    // A hidden name in the same folder (so the rename stays on one file system), unique per
    // attempt so that concurrent writers never share a temporary.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < temporaryNameAttempts && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(engine()));
        std::string name = file.filename().string();
        name.insert(0, 1, '.');
        name += suffix;
        temp = (folder / name).string();
        fd = createLockedTemporary(folder, temp);
        if (fd == kNamelessFileUnavailable) {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, documentMode);
            // Held until the rename, so an opening of the folder meanwhile leaves it alone.
            if (fd >= 0 && !lockWhileWriting(fd, temp)) {
                ::close(fd);
                fd = -1;
                errno = EEXIST; // removed before the lock came: another name
            }
        }
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failure("create a temporary file");

    WriteResult result{true, {}};
    // A replaced file keeps its permissions; a new one has the ordinary ones.
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        result = failure("keep permissions");
    } else if (!writeAll(fd, bytes)) {
        result = failure("write");
    } else if (::fsync(fd) != 0) {
        result = failure("flush to disk");
    }
    // The lock belongs to the open file, not to this descriptor: a second descriptor keeps it
    // until the file has its name, while the first is closed (and its errors heard) before.
    const int lock = ::dup(fd);
    if (::close(fd) != 0 && result) result = failure("close");
    if (result && ::rename(temp.c_str(), file.c_str()) != 0) result = failure("rename into place");
    if (!result) ::unlink(temp.c_str());
    if (lock >= 0) ::close(lock);
    if (!result) return result;
    syncFolder(folder);
    return {true, {}};
}

} // namespace vi::platform
