#include "Platform/Desktop/BackgroundWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace vi::platform {
namespace {

// The threads start with the first job: a process that never has one (most tools, many tests)
// starts none, and its end does not start them only to stop them.
class Workers {
public:
    ~Workers() { finish(); }

    void add(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (quit_) return; // dropped, with what it holds, on the caller's thread
            waiting_.push_back(std::move(job));
            if (threads_.empty()) {
                for (unsigned i = 0; i < backgroundWorkers; ++i) threads_.emplace_back([this] { run(); });
            }
        }
        wake_.notify_one();
    }

    void finish() {
        std::deque<std::function<void()>> dropped;
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            dropped.swap(waiting_);
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (auto& thread : threads)
            if (thread.joinable()) thread.join();
    }

    bool stopping() const { return quit_.load(); }

private:
    void run() {
        pthread_setname_np(pthread_self(), "vi.background");
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
            if (quit_) return;
            auto job = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what it holds goes before the next is taken
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> waiting_;
    // Set under the lock, so a waiting worker never misses it; read bare by `stopping`.
    std::atomic<bool> quit_{false};
    std::vector<std::thread> threads_; // started under the lock, with the first job
};

Workers& workers() {
    static Workers shared;
    return shared;
}

} // namespace

void runInBackground(std::function<void()> job) { workers().add(std::move(job)); }

void finishBackgroundWork() { workers().finish(); }

bool backgroundWorkStopping() { return workers().stopping(); }

} // namespace vi::platform
