#pragma once

#include "RecordCore/Session/ThumbnailQueue.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace vi::test {

// A "video" whose decode a thumbnail queue holds up until released; from then on it reads as an
// empty file. Keeps a decoding thread busy for exactly as long as a test needs. (The queue reads
// only regular files, without waiting, so the hold is the queue's own hook, not the file.)
class HeldVideo {
public:
    explicit HeldVideo(std::filesystem::path path) : path_(std::move(path)) {
        made_ = std::ofstream(path_).good();
        waiting() = false;
        ThumbnailQueue::beforeDecode = [this](const std::filesystem::path& video) {
            if (video != path_) return;
            std::unique_lock lock(mutex_);
            waiting() = true;
            released_.wait(lock, [this] { return let_; });
            waiting() = false;
        };
    }
    ~HeldVideo() {
        release();
        ThumbnailQueue::beforeDecode = nullptr;
    }
    HeldVideo(const HeldVideo&) = delete;
    HeldVideo& operator=(const HeldVideo&) = delete;

    bool made() const { return made_; }
    const std::filesystem::path& path() const { return path_; }

    // Whether a decoder waits at the held video: a test waits for it before it relies on the
    // decoder being held.
    static bool readerWaiting() { return waiting(); }

    void release() {
        {
            std::lock_guard lock(mutex_);
            let_ = true;
        }
        released_.notify_all();
    }

private:
    static std::atomic<bool>& waiting() {
        static std::atomic<bool> flag{false};
        return flag;
    }

    std::filesystem::path path_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable released_;
    bool let_ = false;
};

} // namespace vi::test
