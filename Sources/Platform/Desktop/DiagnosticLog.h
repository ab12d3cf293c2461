#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vi::platform {

// A plain text file of time-stamped lines. log() returns at once: the caller's thread takes the
// time stamp and builds the line, and one writer thread ("vi.diag") appends the lines in the
// order they arrived, each with one write() on a descriptor opened with O_APPEND, so a line is
// never split by another. Every file-system failure is silent and drops the line.
class DiagnosticLog {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Creates the file's folder (and any missing parent) at once; a failure is ignored.
    explicit DiagnosticLog(std::filesystem::path file, Clock clock = std::chrono::system_clock::now);
    // Writes every line still waiting, then ends the writer thread.
    ~DiagnosticLog();
    DiagnosticLog(const DiagnosticLog&) = delete;
    DiagnosticLog& operator=(const DiagnosticLog&) = delete;

    // Appends "<UTC time stamp> <message>\n". The message is written as given: a message with
    // line feeds continues over several lines, of which only the first has a time stamp.
    void log(const std::string& message);

    // Returns once every line logged before the call is in the file (or was dropped).
    void flush();

    // Removes the file when it holds more than `limit` bytes, so it starts afresh.
    void removeIfLargerThan(std::uintmax_t limit) const;

    const std::filesystem::path& file() const { return file_; }

    // "2026-12-08T05:54:08Z <message>\n": whole seconds, UTC.
    static std::string line(std::chrono::system_clock::time_point time, const std::string& message);

private:
    void run();
    void append(const std::string& text) const;

    const std::filesystem::path file_;
    const Clock clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pending_;
    std::uint64_t queued_ = 0;
    std::uint64_t written_ = 0;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace vi::platform
