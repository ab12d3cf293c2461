/*
 * Runs posted jobs on one thread in posting order: a mutex-guarded deque and one condition
 * variable that wakes the thread on a new job or a stop, and wakes waitIdle when a job ends.
 */
#include "RecordCore/Session/SerialWorker.h"

#include <pthread.h>

namespace vi {

SerialWorker::SerialWorker(std::string name) : name_(std::move(name)), thread_([this] { run(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SerialWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void SerialWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::run() {
    // Linux thread names hold at most 15 characters plus the terminator.
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // The queue is only empty here on a stop, so the destructor returns only after every
        // queued job has run.
        if (jobs_.empty()) return; // stopping, and nothing left to run
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // busy_ covers the time after the pop, so waitIdle cannot see an empty queue while a job
        // is still running.
        busy_ = true;
        lock.unlock();
        job();
        job = nullptr; // what the job holds goes before the worker counts as idle
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace vi
