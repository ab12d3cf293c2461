/*
 * A single worker takes jobs in order from a mutex-guarded queue, and one condition variable,
 * signalled on every change, wakes both the worker and waitUntilIdle; after quit is set, the
 * worker keeps draining the queue before it returns.
 */
#include "RecordCore/History/SerialWriter.h"

#include <algorithm>
#include <pthread.h>

namespace vi {

SerialWriter& SerialWriter::shared() {
    static SerialWriter writer;
    return writer;
}

SerialWriter::SerialWriter() : thread_([this] { run(); }) {}

SerialWriter::~SerialWriter() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SerialWriter::submit(std::string file, std::function<void()> write) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(file), std::move(write)});
    }
    changed_.notify_all();
}

void SerialWriter::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    // Idle needs both an empty queue and no running job, since a job is already off the queue
    // while it writes.
    changed_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

void SerialWriter::run() {
    pthread_setname_np(pthread_self(), "vi.editor.save");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
        if (waiting_.empty()) return; // quitting with nothing left
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Skipping is decided when a job is popped: with two jobs for one file waiting, the older
        // is dropped and only the later one writes.
        const bool superseded = std::any_of(waiting_.begin(), waiting_.end(),
                                            [&](const Job& later) { return later.file == job.file; });
        if (!superseded) {
            busy_ = true;
            // Unlocked during the write so that submit and waitUntilIdle never wait on the disk.
            lock.unlock();
            job.write();
            job = {}; // what the job holds goes before the writer reports itself idle
            lock.lock();
            busy_ = false;
        }
        changed_.notify_all();
    }
}

} // namespace vi
