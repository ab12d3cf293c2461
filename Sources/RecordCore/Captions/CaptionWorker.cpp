/*
 * Runs caption jobs one at a time on a thread started by the first post. run takes jobs in order
 * and hands each a stop check that reads stopping_ under the mutex. stop sets that flag, drops the
 * waiting jobs and joins the thread.
 */
#include "RecordCore/Captions/CaptionWorker.h"

#include <pthread.h>

namespace vi {

CaptionWorker& CaptionWorker::shared() {
    static CaptionWorker worker;
    return worker;
}

CaptionWorker::~CaptionWorker() { stop(); }

void CaptionWorker::post(Job job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void CaptionWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        wake_.notify_one();
    }
    // Joining from the worker thread itself would throw, so a stop called from inside a job only
    // sets the flag.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CaptionWorker::run() {
    pthread_setname_np(pthread_self(), "vi.captions");
    const std::function<bool()> shouldStop = [this] {
        std::lock_guard lock(mutex_);
        return stopping_;
    };
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Checked before the queue, so a running stop ends the loop even if a post raced in.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(shouldStop);
    }
}

} // namespace vi
