/*
 * Counts presented frames and keeps the last one's time under one mutex. waitBeyond() takes the
 * count a test last saw and blocks until a later frame raises it, so frames that arrive before the
 * wait starts are not missed.
 */
#pragma once

#include "Platform/Media/FrameSink.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vi::test {

// A frame sink that only counts, and lets a waiter know when a new frame came.
class CountingSink final : public media::FrameSink {
public:
    void present(const media::PixelBuffer&, media::MediaTime time) override {
        {
            std::lock_guard lock(mutex_);
            ++count_;
            lastTime_ = time.seconds();
        }
        // The notify comes after the lock is released, so a woken waiter can take the mutex at
        // once.
        arrived_.notify_all();
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    double lastTime() {
        std::lock_guard lock(mutex_);
        return lastTime_;
    }
    // False when the timeout passes with the count still at or below `seen`.
    bool waitBeyond(int seen, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return count_ > seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int count_ = 0;
    double lastTime_ = -1;
};

} // namespace vi::test
