#include "RecordCore/Session/ThumbnailQueue.h"

#include "RecordCore/Session/Library.h"

#include <pthread.h>

#include <algorithm>

namespace vi {

ThumbnailQueue::ThumbnailQueue(int threads) {
    for (int index = 0; index < std::max(1, threads); ++index) {
        threads_.emplace_back([this] { run(); });
    }
}

ThumbnailQueue::~ThumbnailQueue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
        for (auto& [ticket, cancelled] : running_) {
            cancelled->store(true);
        }
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

ThumbnailQueue::Ticket ThumbnailQueue::request(std::filesystem::path video, Done done) {
    Ticket ticket = 0;
    {
        const std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        waiting_.push_back(
            {ticket, std::move(video), std::move(done), std::make_shared<std::atomic<bool>>(false)});
    }
    wake_.notify_one();
    return ticket;
}

void ThumbnailQueue::cancel(Ticket ticket) {
    const std::lock_guard lock(mutex_);
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& job) { return job.ticket == ticket; });
    if (waiting != waiting_.end()) {
        waiting_.erase(waiting);
        return;
    }
    if (const auto running = running_.find(ticket); running != running_.end()) {
        running->second->store(true);
    }
}

void ThumbnailQueue::run() {
    pthread_setname_np(pthread_self(), "vi.thumbs");
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        running_.emplace(job.ticket, job.cancelled);
        lock.unlock();

        const auto cancelled = job.cancelled;
        Preview preview;
        preview.thumbnail = Library::thumbnail(job.video, [cancelled] { return cancelled->load(); });
        if (!cancelled->load()) {
            preview.duration = Library::duration(job.video);
        }
        if (!cancelled->load()) {
            // Asked again on the receiving thread: a cancel that comes while the answer travels
            // still holds.
            answers_.post([cancelled, done = std::move(job.done), preview = std::move(preview)] {
                if (!cancelled->load()) {
                    done(preview);
                }
            });
        }

        lock.lock();
        running_.erase(job.ticket);
    }
}

} // namespace vi
