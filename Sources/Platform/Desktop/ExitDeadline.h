#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vi::platform {

// Bounds the process's last steps. A worker blocked in the kernel (a file on a network mount
// that no longer answers) keeps the thread that joins it waiting for good, and with it a process
// whose window is gone, which then holds everything it held. While armed, this watches the
// process's threads: once none of them has run for `quietLimit` (each one asleep or blocked), or
// after `longest` however busy they are, it ends the process with `status`, after a log line that
// names our threads ("vi." names) left in a file operation. Nothing is destroyed under a thread
// that still runs. Work that keeps running (a picture being drawn) is waited for. Destroyed
// before that, it does nothing.
class ExitDeadline {
public:
    static constexpr std::chrono::milliseconds longestWait{60000};

    ExitDeadline(std::chrono::milliseconds quietLimit, int status, std::chrono::milliseconds longest = longestWait);
    ~ExitDeadline();
    ExitDeadline(const ExitDeadline&) = delete;
    ExitDeadline& operator=(const ExitDeadline&) = delete;

    // "quit: vi.thumbs did not end (nothing ran for 2 s); the process ends without waiting for
    // it", from the names of the threads left behind and why they were.
    static std::string lateLine(const std::vector<std::string>& threads, const std::string& why);

private:
    void watch(std::chrono::milliseconds quietLimit, int status, std::chrono::milliseconds longest);

    std::mutex mutex_;
    std::condition_variable done_;
    bool disarmed_ = false;
    std::thread watch_;
};

} // namespace vi::platform
