/*
 * Feeds downloaded bytes to a StreamVerifier on a worker thread. update gathers bytes into pieces
 * of about 1 MiB and queues them under a mutex; hashLoop drains the queue. One condition variable
 * wakes both sides, and finish joins the thread before the signature is checked.
 */
#include "Platform/Updates/ParallelVerifier.h"

#include <pthread.h>

namespace vi::platform::updates {

namespace {

// Bytes are handed over in pieces this large, so locking costs nothing beside hashing.
constexpr std::size_t handOverBytes = 1 << 20;
// The hashing may fall this far behind before the download waits for it.
constexpr std::size_t maxPendingBytes = 64ULL << 20;

} // namespace

// thread_ is the last member, so the mutex, queue and verifier it uses exist before hashLoop
// starts.
ParallelVerifier::ParallelVerifier(const PublicKey& key) : verifier_(key), thread_([this] { hashLoop(); }) {}

ParallelVerifier::~ParallelVerifier() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ParallelVerifier::update(std::string_view bytes) {
    gathering_.append(bytes);
    if (gathering_.size() >= handOverBytes) {
        handOver();
    }
}

void ParallelVerifier::handOver() {
    std::unique_lock lock(mutex_);
    // Backpressure: while 64 MiB or more is queued the caller waits. One piece may still push the
    // total past the cap, for example 63 MiB plus 1.5 MiB.
    changed_.wait(lock, [this] { return pendingBytes_ < maxPendingBytes; });
    pendingBytes_ += gathering_.size();
    pending_.push_back(std::move(gathering_));
    gathering_.clear();
    lock.unlock();
    changed_.notify_all();
}

bool ParallelVerifier::finish(const Signature& signature) {
    if (!gathering_.empty()) {
        handOver();
    }
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return verifier_.finish(signature);
}

void ParallelVerifier::hashLoop() {
    pthread_setname_np(pthread_self(), "vi.update.hash");
    while (true) {
        std::string piece;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return ended_ || !pending_.empty(); });
            // After ended_ is set the loop still hashes every queued piece and returns only when
            // the queue is empty.
            if (pending_.empty()) {
                return;
            }
            piece = std::move(pending_.front());
            pending_.pop_front();
        }
        verifier_.update(piece);
        {
            std::lock_guard lock(mutex_);
            pendingBytes_ -= piece.size();
        }
        changed_.notify_all();
    }
}

} // namespace vi::platform::updates
