/*
 * A fixed pool of threads that make previews. Requests wait in a deque in order, each with a
 * ticket and a shared cancel flag. A thread takes the front job, tries the cache, decodes on a
 * miss, and posts the answer to answers_, which calls the callback unless the job was cancelled.
 * Tickets let the requester reorder waiting jobs or cancel jobs that wait or run.
 */
#include "RecordCore/Session/ThumbnailQueue.h"

#include "Platform/Desktop/ThreadPriority.h"
#include "RecordCore/Session/Library.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>

namespace vi {

int ThumbnailQueue::defaultThreads() {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    // Counts the cores this process may run on; when the affinity cannot be read, one.
    const int cores = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
    return std::clamp(cores, 1, mostThreads);
}

ThumbnailQueue::ThumbnailQueue(int threads, ThumbnailCache& cache) : cache_(cache) {
    for (int index = 0; index < std::clamp(threads, 1, mostThreads); ++index) {
        threads_.emplace_back([this] { run(); });
    }
}

ThumbnailQueue::~ThumbnailQueue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // Waiting jobs are dropped unrun, so their callbacks never happen; running ones get their
        // flags set, and each decode is given its flag to check.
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

void ThumbnailQueue::startFirst(const std::vector<Ticket>& tickets) {
    const std::lock_guard lock(mutex_);
    std::deque<Job> first;
    for (const Ticket ticket : tickets) {
        // A ticket that is no longer waiting (running, done or cancelled) is passed over.
        const auto found = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& job) { return job.ticket == ticket; });
        if (found != waiting_.end()) {
            first.push_back(std::move(*found));
            waiting_.erase(found);
        }
    }
    // Example: waiting A B C D with tickets for D then B becomes D B A C.
    waiting_.insert(waiting_.begin(), std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()));
}

void ThumbnailQueue::cancel(Ticket ticket) {
    const std::lock_guard lock(mutex_);
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& job) { return job.ticket == ticket; });
    if (waiting != waiting_.end()) {
        waiting_.erase(waiting);
        return;
    }
    if (const auto running = running_.find(ticket); running != running_.end()) {
        // A running job cannot be taken back. The flag is checked during the decode, before the
        // answer is posted and again where it arrives.
        running->second->store(true);
    }
}

ThumbnailQueue::Preview ThumbnailQueue::make(const Job& job) {
    // Read before decoding: a file changed meanwhile gets a key of its own next time.
    const auto key = ThumbnailCache::keyOf(job.video);
    if (key) {
        if (auto cached = cache_.find(*key)) {
            return std::move(*cached);
        }
    }
    const auto cancelled = job.cancelled;
    // When it is set, beforeDecode sees each video about to be decoded; cache hits skip it.
    if (beforeDecode) beforeDecode(job.video);
    Preview preview;
    preview.thumbnail = Library::thumbnail(job.video, [cancelled] { return cancelled->load(); });
    if (!cancelled->load()) {
        // A cancelled decode skips reading the duration too.
        preview.duration = Library::duration(job.video);
    }
    // A cancelled decode may have stopped short: it is no answer for the file.
    if (key && !cancelled->load()) {
        cache_.store(*key, preview);
    }
    return preview;
}

void ThumbnailQueue::run() {
    pthread_setname_np(pthread_self(), "vi.thumbs");
    platform::yieldToInterface();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // A stop leaves whatever still waits unrun.
        if (stopping_) {
            return;
        }
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Registered before the lock is released, so a cancel that comes during the decode finds
        // the flag.
        running_.emplace(job.ticket, job.cancelled);
        lock.unlock();

        Preview preview = make(job);
        const auto cancelled = job.cancelled;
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
        // Removed only after the answer is posted, so a cancel that comes meanwhile still sets the
        // flag the posted call checks.
        running_.erase(job.ticket);
    }
}

} // namespace vi
