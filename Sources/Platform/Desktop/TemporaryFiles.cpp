#include "Platform/Desktop/TemporaryFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vi::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view writingSuffix = ".writing";
// The only files written under a temporary name and renamed when whole are the exported videos.
constexpr std::string_view videoSuffix = ".mp4";
constexpr std::string_view documentSuffix = ".tmp";
// The documents our writers replace whole in a recording's folder: the editor's project and the
// copy it keeps of the one it replaces, the claim of the video it serves, the analysis it keeps,
// and the recorder's pointer and activity logs. A user's own hidden files of such a shape are
// none of ours, so a document written there through AtomicFile must be named here too.
constexpr std::array<std::string_view, 6> replacedDocuments = {
    "project.json", "project.json.bak", "source.json", "analysis.json", "input.json", "activity.json",
};
// The document writer's random part: a dot and eight lower-case hexadecimal digits.
constexpr std::size_t randomDigits = 8;
// New files get the usual document permissions; the kernel narrows them by the process umask.
constexpr mode_t fileMode = 0666;
// Attempts at a lock before the writer goes on without one: only a cleaner removing the file at
// each attempt could use them up.
constexpr int lockAttempts = 16;
// How often a writer that waits for another looks whether that one has let go (a stop is seen
// at once).
constexpr auto otherWriterLook = std::chrono::milliseconds(100);

bool hexDigits(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Seconds since `st` was last written, by the wall clock its time stamps use.
double secondsSinceWritten(const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec - st.st_mtim.tv_sec) + double(now.tv_nsec - st.st_mtim.tv_nsec) * 1e-9;
}

// Removes `path` when it is a stale temporary file of ours.
bool removeIfStale(const fs::path& path, std::chrono::seconds untouchedFor) {
    // Never through a link, and without waiting on a pipe that happens to carry such a name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat held {};
    struct stat named {};
    // A lock that is held, or a file system that has no locks: left alone.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstat(fd, &held) == 0 && secondsSinceWritten(held) >= double(untouchedFor.count()) &&
        ::lstat(path.c_str(), &named) == 0 && sameFile(held, named)) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

// Whether `path` still names the file open at `fd` (a cleaner may have removed it meanwhile).
bool stillNamed(int fd, const fs::path& path) {
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0) return true;
    return ::lstat(path.c_str(), &named) == 0 && sameFile(held, named);
}

// Takes the lock on `fd`, waiting while another writer holds it, and says so; false when a stop
// was asked before the lock came. A file system without locks is written without.
bool lockUnlessStopped(int fd, const OtherWriterWait& wait) {
    bool told = false;
    const auto tell = [&](bool waiting) {
        if (wait.waiting && told != waiting) wait.waiting(waiting);
        told = waiting;
    };
    std::mutex quiet;
    std::condition_variable_any stopped;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) break;
        if (errno == EINTR) continue;
        tell(true);
        std::unique_lock lock(quiet);
        stopped.wait_for(lock, wait.stop, otherWriterLook, [] { return false; });
        if (wait.stop.stop_requested()) {
            tell(false);
            return false;
        }
    }
    tell(false);
    return true;
}

} // namespace

bool isTemporaryName(std::string_view name) {
    if (!name.starts_with('.')) return false;
    name.remove_prefix(1);
    // "." + the video's name + ".writing"
    if (name.ends_with(writingSuffix)) {
        name.remove_suffix(writingSuffix.size());
        return name.size() > videoSuffix.size() && name.ends_with(videoSuffix);
    }
    // "." + the document's name + "." + the random digits + ".tmp"
    if (!name.ends_with(documentSuffix)) return false;
    name.remove_suffix(documentSuffix.size());
    if (name.size() <= randomDigits || name[name.size() - randomDigits - 1] != '.') return false;
    const std::string_view document = name.substr(0, name.size() - randomDigits - 1);
    return hexDigits(name.substr(name.size() - randomDigits)) &&
           std::ranges::find(replacedDocuments, document) != replacedDocuments.end();
}

bool lockWhileWriting(int fd, const fs::path& path) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return true; // no locks on this file system
    }
    return stillNamed(fd, path);
}

WritingLock::WritingLock(const fs::path& path, const OtherWriterWait& wait) {
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, fileMode);
        // The writer's own opening will tell why the file cannot be made.
        if (fd_ < 0) return;
        stopped_ = !lockUnlessStopped(fd_, wait);
        if (stopped_ || stillNamed(fd_, path)) break;
        ::close(fd_);
        fd_ = -1;
    }
    if (stopped_) {
        ::close(fd_); // the other writer's file, left to it
        fd_ = -1;
    }
}

WritingLock::~WritingLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<fs::path> removeStaleTemporaries(const fs::path& folder, std::chrono::seconds untouchedFor) {
    std::vector<fs::path> removed;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path path = it->path();
        if (isTemporaryName(path.filename().string()) && removeIfStale(path, untouchedFor)) removed.push_back(path);
    }
    return removed;
}

} // namespace vi::platform
