/*
 * Queues time-stamped lines under one mutex and drains them on a writer thread that the
 * constructor starts. queued_ counts lines pushed by log(). written_ counts lines the writer has
 * finished, whether appended or dropped. flush() waits until written_ reaches the count it saw on
 * entry. The destructor sets stopping_ and joins, and the writer returns only once the queue is
 * empty, so lines logged before destruction are still written.
 */
#include "Platform/Desktop/DiagnosticLog.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <ctime>
#include <system_error>

namespace vi::platform {

namespace {

// Read and write permission for the user only: the log may name files and windows.
constexpr mode_t logFileMode = 0600;

} // namespace

DiagnosticLog::DiagnosticLog(std::filesystem::path file, Clock clock)
    : file_(std::move(file)), clock_(std::move(clock)) {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // The thread starts last, after file_ and clock_ hold their values; the mutex, queue and
    // counters it uses are declared before writer_, so they are already built.
    writer_ = std::thread([this] { run(); });
}

DiagnosticLog::~DiagnosticLog() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

std::string DiagnosticLog::line(std::chrono::system_clock::time_point time, const std::string& message) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // The buffer is sized from a sample stamp of the same shape: 20 characters plus the
    // terminator.
    char stamp[sizeof "2026-12-08T05:54:08Z"];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string text;
    text.reserve(sizeof stamp + message.size() + 1);
    text.append(stamp).append(1, ' ').append(message).append(1, '\n');
    return text;
}

void DiagnosticLog::log(const std::string& message) {
    std::string text = line(clock_(), message);
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(text));
        ++queued_;
    }
    changed_.notify_all();
}

void DiagnosticLog::flush() {
    std::unique_lock lock(mutex_);
    // Only lines logged before this call are waited for: with queued_ 5 and written_ 3 it returns
    // after two more lines, even if others arrive meanwhile.
    const std::uint64_t target = queued_;
    changed_.wait(lock, [&] { return written_ >= target; });
}

void DiagnosticLog::removeIfLargerThan(std::uintmax_t limit) const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file_, error);
    if (!error && size > limit) {
        std::filesystem::remove(file_, error);
    }
}

void DiagnosticLog::append(const std::string& text) const {
    const int descriptor = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, logFileMode);
    if (descriptor < 0) {
        return;
    }
    [[maybe_unused]] const ssize_t written = ::write(descriptor, text.data(), text.size());
    ::close(descriptor);
}

void DiagnosticLog::run() {
    pthread_setname_np(pthread_self(), "vi.diag");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        // Once stopping_ is set, pending lines are still drained one per round; the loop ends only
        // on an empty queue.
        if (pending_.empty()) {
            return; // stopping, and everything is written
        }
        std::string text = std::move(pending_.front());
        pending_.pop_front();
        // The lock is dropped during the file write, so log() and flush() callers never wait on a
        // slow file system.
        lock.unlock();
        append(text);
        lock.lock();
        // This counts even when append() dropped the line, so flush() never waits on a failed
        // open.
        ++written_;
        changed_.notify_all();
    }
}

} // namespace vi::platform
