#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string_view>
#include <vector>

// The temporary files our writers leave beside what they write: ".<name>.<8 hex digits>.tmp" while
// one of our documents is replaced (AtomicFile) and ".<name>.mp4.writing" while a video is written
// (the media writer). A writer holds an advisory lock (flock) on its temporary file from its
// creation until it is renamed into place or removed; the lock goes with the process, so a killed
// writer's file is left unlocked. That is how an opening of the folder tells a temporary that some
// process (this one, another copy of the application, another user's) is still filling from one a
// kill left behind, without any shared bookkeeping.
namespace vi::platform {

// Whether `name` is one of our temporary files' names.
bool isTemporaryName(std::string_view name);

// Takes the writer's lock on `fd`, a temporary file just created at `path`. Returns false when
// `path` no longer names that file: a cleaner removed it between its creation and the lock, and the
// writer must start over with a new one. A file system without locks is written without (true).
bool lockWhileWriting(int fd, const std::filesystem::path& path);

// How a writer waits while another writer holds the temporary file it is to write (another
// copy of the application writing the same file): `waiting` (when set) is told true when the
// wait begins and false when it ends, and the wait is given up once `stop` is requested.
struct OtherWriterWait {
    std::function<void(bool waiting)> waiting;
    std::stop_token stop;
};

// The writer's lock for a temporary file that is written through a handle of its own (the media
// writer opens it by name): creates the file when it is missing and holds its lock until destroyed,
// once the writer that holds it now has let go.
class WritingLock {
public:
    explicit WritingLock(const std::filesystem::path& path, const OtherWriterWait& wait = {});
    ~WritingLock();
    WritingLock(const WritingLock&) = delete;
    WritingLock& operator=(const WritingLock&) = delete;

    // The wait for another writer was given up: nothing is held, and nothing may be written.
    bool stopped() const { return stopped_; }

private:
    int fd_ = -1;
    bool stopped_ = false;
};

// A temporary file no writer holds and nobody has touched for this long is stale. The lock alone
// decides on this computer; the wait covers a writer whose lock it cannot see (another computer
// writing the same folder over a network share): our writers touch their files many times a
// second, or finish within one.
inline constexpr std::chrono::seconds staleAfter{60};

// Removes the stale temporary files of ours directly inside `folder` (never anything else: not
// other names, not folders or links, not a file a writer holds or touched within `untouchedFor`).
// Returns the files removed.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& folder,
                                                          std::chrono::seconds untouchedFor = staleAfter);

} // namespace vi::platform
