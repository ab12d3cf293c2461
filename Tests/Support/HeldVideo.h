#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>

namespace vi::test {

// A "video" that holds up whoever opens it (a named pipe) until released; from then on every
// opening reads an empty file at once. Keeps a decoding thread busy for exactly as long as a
// test needs.
class HeldVideo {
public:
    explicit HeldVideo(std::filesystem::path path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0600) == 0; }
    ~HeldVideo() {
        stop_ = true;
        if (writer_.joinable()) writer_.join();
    }
    HeldVideo(const HeldVideo&) = delete;
    HeldVideo& operator=(const HeldVideo&) = delete;

    bool made() const { return made_; }
    const std::filesystem::path& path() const { return path_; }

    // Whether a thread of this process is blocked opening a file, which in these tests is a reader
    // waiting at this pipe: a test waits for it before it relies on the reader being held. Read from
    // the kernel's view of each thread, since opening the pipe to ask would let the reader go.
    static bool readerWaiting() {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream call(task.path() / "syscall");
            long number = -1;
            if (call >> number && number == SYS_openat) return true;
        }
        return false;
    }

    void release() {
        writer_ = std::thread([this] {
            while (!stop_) {
                // Succeeds only while a reader waits in its open, which then goes on to an empty file.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

private:
    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

} // namespace vi::test
