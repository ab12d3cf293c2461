#pragma once

#include "Platform/Desktop/Mailbox.h"
#include "RecordCore/Session/ThumbnailCache.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vi {

// Makes the thumbnails and durations of a list of recordings on a few threads of its own, at a
// lower priority than the interface's, so the GUI thread never decodes, never waits for a core
// behind a decoder, and a long list never starts more decoders than there are threads. What the
// cache holds for the video as it is on disk is answered without decoding, and what is made goes
// into the cache. A row that goes away cancels its request: a waiting one is dropped, a running
// one stops decoding early, and neither answers.
class ThumbnailQueue {
public:
    using Preview = VideoPreview;
    using Ticket = std::uint64_t;
    using Done = std::function<void(const Preview&)>;

    // At most four decoders, and no more than the cores the process may use: enough to fill a
    // screen of rows quickly, few enough that a recording or an export keeps its cores.
    static constexpr int mostThreads = 4;
    static int defaultThreads();

    // Runs on a decoder's thread before each video is decoded, when set: tests hold a decode there
    // to keep the one decoder busy for exactly as long as they need. Set before any queue runs.
    static inline std::function<void(const std::filesystem::path&)> beforeDecode;

    explicit ThumbnailQueue(int threads = defaultThreads(), ThumbnailCache& cache = ThumbnailCache::shared());
    // Drops what waits, cancels what runs and waits for the threads.
    ~ThumbnailQueue();
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

    // Asks for one video's preview; `done` runs on the thread that made the queue (with its
    // event loop) unless the request was cancelled first, and never after the queue is gone.
    // Requests start in the order they were made, except those moved ahead by startFirst().
    Ticket request(std::filesystem::path video, Done done);

    // Moves these waiting requests ahead of all others, in the given order (the rows the user
    // sees, top to bottom). Running, finished and unknown tickets are ignored.
    void startFirst(const std::vector<Ticket>& tickets);

    // Withdraws a request; its `done` will not run. Unknown or finished tickets are ignored.
    void cancel(Ticket ticket);

private:
    struct Job {
        Ticket ticket = 0;
        std::filesystem::path video;
        Done done;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void run();
    Preview make(const Job& job);

    ThumbnailCache& cache_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::map<Ticket, std::shared_ptr<std::atomic<bool>>> running_;
    Ticket nextTicket_ = 1;
    bool stopping_ = false;
    platform::Mailbox answers_;
    std::vector<std::thread> threads_;
};

} // namespace vi
